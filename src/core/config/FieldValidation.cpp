/*
 * Builds the rules of the validated entry fields, checks a text against them and words the balloon
 * for one that fails. Each rule is a plain value made afresh by its function, so fields share no
 * state. ValidateFieldText runs CheckFieldText and, on an error, FieldErrorMessage. The pattern is
 * judged before the bounds, so a text that breaks both gets the pattern's message.
 */
#include "core/config/FieldValidation.h"

#include <regex>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/devicelink/LiveValueText.h"
#include "core/devicelink/ModemLink.h"

namespace tarvik {

namespace {

// The whole text has to match, whether or not the pattern has ^ and $. An error thrown while
// matching, not just while compiling, also lets the text pass.
bool MatchesWhole(const std::string& pattern, std::string_view text) {
  try {
    const std::regex re(pattern, std::regex::ECMAScript);
    return std::regex_match(text.begin(), text.end(), re);
  } catch (const std::regex_error&) {
    return true;  // a pattern that does not compile checks nothing
  }
}

std::string PrintBound(double bound, int decimals) {
  return FormatText("%." + std::to_string(decimals < 0 ? 0 : decimals) + "lf", bound);
}

// With no pattern set, an empty text reads as 0: it fails 1..247 but passes 0..50.
SFieldValidation Bounded(double lower, double upper) {
  SFieldValidation field;
  field.lower = lower;
  field.upper = upper;
  field.digitsOnly = true;
  return field;
}

}  // namespace

EFieldError CheckFieldText(const SFieldValidation& field, std::string_view text) {
  if (!field.pattern.empty() && !MatchesWhole(field.pattern, text)) return EFieldError::kPattern;
  if (field.lower != field.upper) {
    // Rounding to float forgives tiny excesses: 247.000001 becomes 247 and passes an upper bound
    // of 247.
    const double value = static_cast<float>(ParseLeadingReal(text));
    if (value < field.lower || value > field.upper) return EFieldError::kBounds;
  }
  return EFieldError::kNone;
}

SFieldMessage FieldErrorMessage(const SFieldValidation& field, EFieldError error, const CLocalization& localization) {
  SFieldMessage message;
  message.title = localization.GetString(IDS_FORMAT_ERROR_TITLE);
  // Anything but kPattern gets the bounds message, even kNone, so callers must rule out kNone
  // first, as ValidateFieldText does.
  const SStringId id = error == EFieldError::kPattern ? field.patternMessage : IDS_FORMAT_ERROR_NUMBER_BOUNDS;
  message.text = localization.GetString(id);
  if (id.number == IDS_FORMAT_ERROR_NUMBER_BOUNDS.number) {
    message.text =
        FormatText(message.text, PrintBound(field.lower, field.decimals), PrintBound(field.upper, field.decimals));
  }
  return message;
}

std::optional<SFieldMessage> ValidateFieldText(const SFieldValidation& field, std::string_view text,
                                               const CLocalization& localization) {
  const EFieldError error = CheckFieldText(field, text);
  if (error == EFieldError::kNone) return std::nullopt;
  return FieldErrorMessage(field, error, localization);
}

// GlobalFieldLimits holds the same bounds for the page's edits and for loaded settings; change
// both together.
SFieldValidation PollingPeriodField() { return Bounded(2, 65535); }
SFieldValidation ArchivingPeriodField() { return Bounded(1, 65535); }

SFieldValidation ClockCorrectionField() {
  SFieldValidation field = Bounded(-10000, 10000);
  // Without the pattern, "-" or an empty text would read as 0, and "12a" as 12, and pass the
  // bounds.
  field.pattern = R"(^-?\d+$)";
  field.patternMessage = IDS_FORMAT_ERROR_NUMBER_BOUNDS;
  field.digitsOnly = false;  // the minus sign is typed too
  return field;
}

SFieldValidation Rs2AddressField() { return Bounded(1, 247); }
SFieldValidation Rs2ResponseDelayField() { return Bounded(0, 50); }
SFieldValidation SwitchTimeoutField() { return Bounded(1, 65535); }
SFieldValidation LastCorrectValuesField() { return Bounded(1, 100); }
SFieldValidation DeviceAddressField() { return Bounded(1, 247); }
SFieldValidation ResponseDelayField() { return Bounded(0, 50); }

SFieldValidation PhoneNumberField() {
  // One or more of the characters the modem's dial command takes, a "+"
  // first only (CModemLink::IsDialText); "-" goes last in the class, where
  // it stands for itself.
  std::string characters;
  for (const char c : CModemLink::kDialCharacters) {
    if (c != '-' && c != '+') characters.push_back(c);
  }
  if (CModemLink::kDialCharacters.find('-') != std::string_view::npos) characters.push_back('-');
  SFieldValidation field;
  // If the dial characters were 1, 2 and -, this would be ^\+?[12-]+$, which takes "+1-2" but
  // neither "+" alone nor "1+2". The characters go in unescaped, so none may have a meaning of its
  // own inside a class. The bounds stay equal, so the number itself is not checked.
  field.pattern = "^\\+?[" + characters + "]+$";
  field.patternMessage = IDS_FORMAT_ERROR_PHONE;
  return field;
}

SFieldMessage PhoneCharacterRefusedMessage(const CLocalization& localization) {
  return {localization.GetString(IDS_FORMAT_ERROR_TITLE), localization.GetString(IDS_FORMAT_ERROR_PHONE_DIAL)};
}

SFieldValidation ModemDelayField() { return Bounded(0, 10000); }
SFieldValidation ModemRepeatCountField() { return Bounded(4, 99); }
SFieldValidation LiveValuesIntervalField() { return Bounded(kLeastLiveValuesInterval, 65535); }

}  // namespace tarvik
