#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/archive/RangeBounds.h"

namespace tarvik {

class CLocalization;

// The four fields of the range dialog and what OK makes of them.

// A field takes at most this many typed characters; it starts empty.
inline constexpr int kRangeFieldLimit = 10;

// The fields, in the order of the texts below.
enum class ERangeField : int {
  kWarningUpper = 0,
  kWarningLower,
  kFailureUpper,
  kFailureLower,
};
inline constexpr int kRangeFieldCount = 4;
using TRangeFieldTexts = std::array<std::string, kRangeFieldCount>;

// A field's number: the longest decimal number at the start of the text
// (white space, sign, digits, point, exponent; a comma ends it), as a 32-bit
// float; 0 when nothing is readable (an empty field too).
float RangeFieldValue(std::string_view text);

// What a field shows once it has lost the focus: its number as "%f" with the
// trailing zeros after the point removed, and the point when nothing is left
// after it ("12,5" becomes "12", "1.25" stays, "" becomes "0").
std::string RangeFieldText(std::string_view text);

// The balloon OK shows on a lower-bound field that exceeds its upper bound.
struct SRangeFieldsError {
  ERangeField field = ERangeField::kWarningLower;
  std::string title;  // "Неверные введенные данные"
  std::string text;  // "Значение нижней границы не должно превышать значение верхней"

  friend bool operator==(const SRangeFieldsError&, const SRangeFieldsError&) = default;
};

// OK: the four bounds, or the balloon that keeps the dialog open. The
// warning range is checked first; equal bounds are allowed.
struct SRangeFieldsCheck {
  SRangeBounds bounds;
  std::optional<SRangeFieldsError> error;
};
SRangeFieldsCheck CheckRangeFields(const TRangeFieldTexts& texts, const CLocalization& localization);

}  // namespace tarvik
