#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/StringId.h"

namespace tarvik {

// How a cell of a configuration table is edited.
enum class ECellEditor : int {
  kNone,    // not edited in place (a click toggles it, or it is fixed)
  kText,    // free text with an input limit
  kDigits,  // digits and a leading minus sign, with an input limit
  kList,    // a drop-down list of coded entries
  kHex,     // "0x" and four hexadecimal digits (the mask field)
  kHash,    // a Ravlen parameter name or "0x" hash (the hash field)
};

// One column of a configuration table.
struct SColumnSpec {
  SStringId header;
  int width = 0;
  ECellEditor editor = ECellEditor::kNone;
  int inputLimit = 0;
  SStringId tooltip;
  bool leftAligned = false;
};

// One entry of a list editor: the code the field stores and its text.
struct SListEntry {
  std::int32_t code = 0;
  std::string text;

  friend bool operator==(const SListEntry&, const SListEntry&) = default;
};

// What an editor hands back when the edit ends: the text in it, and for a
// list editor the code of the chosen entry (none when nothing is chosen).
struct SCellInput {
  std::string text;
  std::optional<std::int32_t> code;
};

// The entry of `entries` whose code is `code`, as its text; empty when none is.
std::string ListEntryText(const std::vector<SListEntry>& entries, std::int32_t code);

// Whether a digits cell takes the text that a key typed into it would make:
// digits, with at most one minus sign, before them. The cell's column clamps
// what a minus makes of its number (-3 as an address is 247).
bool IsDigitsCellText(std::string_view text);

// Numbers as the tables read them: an optional leading minus, then digits up to
// the first other character; text without leading digits reads as 0. Values
// beyond 32 bits saturate.
std::int64_t ParseLeadingInteger(const std::string& text);
// A decimal floating-point number with "." as the decimal point, read as far as
// it goes ("12,5" reads 12), in single precision; 0 when nothing is a number.
float ParseDecimalFloat(const std::string& text);

}  // namespace tarvik
