/*
 * Describes the columns of the current inputs table and converts its cells in both directions.
 * CurrentInputCellText turns a stored value into text; CommitCurrentInputCell turns an edit back
 * into a value, limits filters and physical values to what their fields can hold, and passes the
 * result to Store, which reports whether anything changed. The channel records belong to the
 * caller.
 */
#include "core/config/CurrentInputsRules.h"

#include <array>
#include <cmath>
#include <limits>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

namespace {

using C = ECurrentColumn;

// The rows must stay in the order of ECurrentColumn, because a column's number is used as the
// index into this table.
constexpr std::array<SColumnSpec, kCurrentColumnCount> kColumns{{
    {IDS_NUMBER_SIGN, 30, ECellEditor::kNone, 0, IDS_CURRENT_PARAMS_TOOLTIP_NUMBER},
    {IDS_METER_MODE, 65, ECellEditor::kList, 0, IDS_CURRENT_PARAMS_TOOLTIP_RANGE},
    {IDS_FILTER, 55, ECellEditor::kText, 5, IDS_CURRENT_PARAMS_TOOLTIP_FILTER},
    {IDS_MIN_PHYSICAL_VALUE, 200, ECellEditor::kText, 10, IDS_CURRENT_PARAMS_TOOLTIP_MIN_PHYSICAL_VALUE},
    {IDS_MAX_PHYSICAL_VALUE, 200, ECellEditor::kText, 10, IDS_CURRENT_PARAMS_TOOLTIP_MAX_PHYSICAL_VALUE},
}};

constexpr std::uint32_t kLowestFilter = 100;
constexpr std::uint32_t kHighestFilter = 65535;

// Entering the value already stored returns false, so the caller can skip its follow-up work.
template <typename T>
bool Store(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

std::span<const SColumnSpec> CurrentInputColumns() { return kColumns; }

std::vector<SListEntry> MeterRangeEntries(const CLocalization& localization) {
  return {{0, localization.GetString(IDS_4_20_mA)},
          {1, localization.GetString(IDS_0_20_mA)},
          {2, localization.GetString(IDS_0_5_mA)}};
}

std::string CurrentInputCellText(const CCurrentChannelData& data, int input, ECurrentColumn column,
                                 const CLocalization& localization) {
  switch (column) {
    case C::kNumber:
      return FormatText("%d", input + 1);
    case C::kRange:
      return ListEntryText(MeterRangeEntries(localization), data.meter_range);
    case C::kFilter:
      return FormatText("%d", data.filter);
    case C::kMinimum:
      return FormatFixed(data.min_phisical);
    case C::kMaximum:
      return FormatFixed(data.max_phisical);
    case C::kCount:
      break;
  }
  return {};
}

// Saturates before narrowing to 32 bits; otherwise 4294967396 would wrap round to 100 and pass as
// a valid filter. Examples: 50 gives 100, 5000 stays 5000, and -1 becomes 4294967295 and then
// 65535.
std::uint16_t CurrentInputFilterValue(std::int64_t number) {
  // Unsigned: a negative entry counts as a very large number.
  std::uint32_t value = number > static_cast<std::int64_t>(UINT32_MAX) ? UINT32_MAX
                        : number < INT32_MIN ? static_cast<std::uint32_t>(INT32_MIN)
                                             : static_cast<std::uint32_t>(static_cast<std::int32_t>(number));
  if (value > kHighestFilter) value = kHighestFilter;
  if (value < kLowestFilter) value = kLowestFilter;
  return static_cast<std::uint16_t>(value);
}

float CurrentInputPhysicalValue(double number) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  // NaN needs its own test, since it fails both comparisons below. Stored as it is, it would never
  // equal itself, and the row would never match the settings.
  if (std::isnan(number)) return 0.0f;
  // The limits come before the cast because converting a double outside the range of float is
  // undefined. 1e39 and infinity both give the largest float.
  if (number > kLargest) return std::numeric_limits<float>::max();
  if (number < -kLargest) return std::numeric_limits<float>::lowest();
  return static_cast<float>(number);
}

// Searches the same list the editor offers, so a range added there is accepted here as well.
bool IsMeterRangeCode(std::int32_t code) {
  static const CLocalization builtin;  // only the codes count, not their texts
  for (const SListEntry& entry : MeterRangeEntries(builtin)) {
    if (entry.code == code) return true;
  }
  return false;
}

bool CommitCurrentInputCell(CCurrentChannelData& data, ECurrentColumn column, const SCellInput& input) {
  switch (column) {
    case C::kRange:
      // An input without a code keeps the range and reports no change.
      return input.code && Store(data.meter_range, *input.code);
    case C::kFilter:
      return Store(data.filter, CurrentInputFilterValue(ParseLeadingInteger(input.text)));
    case C::kMinimum:
      return Store(data.min_phisical, CurrentInputPhysicalValue(ParseLeadingReal(input.text)));
    case C::kMaximum:
      return Store(data.max_phisical, CurrentInputPhysicalValue(ParseLeadingReal(input.text)));
    // The number column shows the position of the input and has no stored value to change.
    case C::kNumber:
    case C::kCount:
      break;
  }
  return false;
}

SAdjustWarningTexts AdjustWarningTexts(const CLocalization& localization) {
  SAdjustWarningTexts texts;
  texts.caption = localization.GetString(IDS_WARNING_TITLE);
  // Built from the caption, which therefore has to be set first.
  texts.title = FormatText("%s!", texts.caption);
  texts.text = localization.GetString(IDS_ADJUST_WARNING_TEXT);
  texts.confirm = localization.GetString(IDS_ADJUST_CONFIRM_TEXT);
  texts.ok = localization.GetString(IDS_OK);
  texts.cancel = localization.GetString(IDS_CANCEL);
  return texts;
}

}  // namespace tarvik
