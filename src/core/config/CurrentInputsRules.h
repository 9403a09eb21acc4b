#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/base/CurrentChannelData.h"
#include "core/config/CellInput.h"

namespace tarvik {

class CLocalization;

// The columns of the current inputs table, in order.
enum class ECurrentColumn : int { kNumber, kRange, kFilter, kMinimum, kMaximum, kCount };
inline constexpr int kCurrentColumnCount = static_cast<int>(ECurrentColumn::kCount);

std::span<const SColumnSpec> CurrentInputColumns();

// The three measuring ranges (codes 0, 1, 2).
std::vector<SListEntry> MeterRangeEntries(const CLocalization& localization);

// The text of a cell of input `input` (0-based): the number "%d" from 1, the
// range text, the filter "%d", the physical values "%f".
std::string CurrentInputCellText(const CCurrentChannelData& data, int input, ECurrentColumn column,
                                 const CLocalization& localization);

// The filter a number gives: clamped to 100..65535 as an unsigned number (a
// negative one counts as very large, one beyond 32 bits saturates).
std::uint16_t CurrentInputFilterValue(std::int64_t number);
// A physical value a number gives: any finite number, NaN as 0 and beyond
// single precision the largest number of its sign.
float CurrentInputPhysicalValue(double number);
// Whether the measuring range list has an entry with `code`.
bool IsMeterRangeCode(std::int32_t code);

// Commits an edited cell: the range code of the chosen entry (none keeps it),
// the filter clamped to 100..65535 as an unsigned number, the physical values
// as typed numbers. Returns whether a stored value changed.
bool CommitCurrentInputCell(CCurrentChannelData& data, ECurrentColumn column, const SCellInput& input);

// The adjustment warning's texts: caption, the red title ("Внимание!"), the
// warning, the confirmation box, OK and Cancel.
struct SAdjustWarningTexts {
  std::string caption;
  std::string title;
  std::string text;
  std::string confirm;
  std::string ok;
  std::string cancel;
};
SAdjustWarningTexts AdjustWarningTexts(const CLocalization& localization);

}  // namespace tarvik
