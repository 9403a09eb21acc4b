#include "core/config/FieldValidation.h"

#include <regex>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/devicelink/LiveValueText.h"

namespace tarvik {

namespace {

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
    const double value = static_cast<float>(ParseLeadingReal(text));
    if (value < field.lower || value > field.upper) return EFieldError::kBounds;
  }
  return EFieldError::kNone;
}

SFieldMessage FieldErrorMessage(const SFieldValidation& field, EFieldError error, const CLocalization& localization) {
  SFieldMessage message;
  message.title = localization.GetString(IDS_FORMAT_ERROR_TITLE);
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

SFieldValidation PollingPeriodField() { return Bounded(2, 65535); }
SFieldValidation ArchivingPeriodField() { return Bounded(1, 65535); }

SFieldValidation ClockCorrectionField() {
  SFieldValidation field = Bounded(-10000, 10000);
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
  SFieldValidation field;
  field.pattern = R"(^\+?\d+$)";
  field.patternMessage = IDS_FORMAT_ERROR_PHONE;
  return field;
}

SFieldValidation ModemDelayField() { return Bounded(0, 10000); }
SFieldValidation ModemRepeatCountField() { return Bounded(4, 99); }
SFieldValidation LiveValuesIntervalField() { return Bounded(kLeastLiveValuesInterval, 65535); }

}  // namespace tarvik
