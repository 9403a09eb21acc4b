/*
 * Turns the texts of the range dialog into float bounds and checks their order. Both the rewriting
 * of a field and the final check read the number through RangeFieldValue, so what a field shows
 * and what is compared come from the same conversion.
 */
#include "core/processing/RangeInput.h"

#include <cmath>
#include <limits>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

namespace {

std::string_view Text(const TRangeFieldTexts& texts, ERangeField field) {
  // The enumerators double as array indexes, so their values must stay 0 to 3.
  return texts[static_cast<std::size_t>(field)];
}

}  // namespace

float RangeFieldValue(std::string_view text) {
  // Parsed as a double first, so an overflow can be seen before narrowing: "1e39" is finite here
  // but above the float maximum of about 3.4e38, and becomes positive infinity.
  const double value = ParseLeadingReal(text);
  // A finite number beyond the float range becomes an infinity of its sign,
  // as the conversion does on the hardware (the language leaves it undefined).
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
    return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

std::string RangeFieldText(std::string_view text) {
  // Going through the 32-bit float shows its rounding to the user: "16777217" turns into
  // "16777216".
  return FormatFloatTrimmed(static_cast<double>(RangeFieldValue(text)));
}

SRangeFieldsCheck CheckRangeFields(const TRangeFieldTexts& texts, const CLocalization& localization) {
  // The bounds are filled in before the check and stay filled when it fails, so a caller must look
  // at the error first.
  SRangeFieldsCheck check;
  check.bounds.warningUpper = RangeFieldValue(Text(texts, ERangeField::kWarningUpper));
  check.bounds.warningLower = RangeFieldValue(Text(texts, ERangeField::kWarningLower));
  check.bounds.failureUpper = RangeFieldValue(Text(texts, ERangeField::kFailureUpper));
  check.bounds.failureLower = RangeFieldValue(Text(texts, ERangeField::kFailureLower));
  const auto error = [&](ERangeField field) {
    return SRangeFieldsError{field, localization.GetString(IDS_FORMAT_ERROR_TITLE),
                             localization.GetString(IDS_RANGE_MIN_MAX_ERROR)};
  };
  if (check.bounds.warningUpper < check.bounds.warningLower)
    check.error = error(ERangeField::kWarningLower);
  else if (check.bounds.failureUpper < check.bounds.failureLower)
    check.error = error(ERangeField::kFailureLower);
  return check;
}

}  // namespace tarvik
