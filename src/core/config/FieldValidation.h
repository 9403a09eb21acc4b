#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/StringId.h"

namespace tarvik {

class CLocalization;

// What a validated entry field checks in its text.
struct SFieldValidation {
  std::string pattern;              // matched against the whole text; empty: no pattern
  SStringId patternMessage{"", 0};  // shown when the pattern does not match
  double lower = 0.0;               // bounds; equal bounds mean no bounds check
  double upper = 0.0;
  int decimals = 0;         // decimals of the bounds in the message
  bool digitsOnly = false;  // typed characters other than digits are ignored
};

// Why a text is invalid.
enum class EFieldError { kNone, kPattern, kBounds };

// The balloon an invalid text gets: its title and its text.
struct SFieldMessage {
  std::string title;
  std::string text;

  friend bool operator==(const SFieldMessage&, const SFieldMessage&) = default;
};

// Checks the text: first the pattern, then the bounds. The number is read as
// far as it goes from the start of the text (nothing readable is 0) and rounded
// to single precision before it is compared.
EFieldError CheckFieldText(const SFieldValidation& field, std::string_view text);

// The balloon of an error other than kNone. The bounds message (and a pattern
// message that is the bounds message) gets both bounds printed with the
// field's decimals; any other message is shown as it is.
SFieldMessage FieldErrorMessage(const SFieldValidation& field, EFieldError error, const CLocalization& localization);

// Both at once: none when the text is valid.
std::optional<SFieldMessage> ValidateFieldText(const SFieldValidation& field, std::string_view text,
                                               const CLocalization& localization);

// The validated fields of the configuration pages.
// Global archiving parameters:
SFieldValidation PollingPeriodField();      // 2..65535
SFieldValidation ArchivingPeriodField();    // 1..65535
SFieldValidation ClockCorrectionField();    // a signed whole number, -10000..10000
SFieldValidation Rs2AddressField();         // 1..247
SFieldValidation Rs2ResponseDelayField();   // 0..50
SFieldValidation SwitchTimeoutField();      // 1..65535
SFieldValidation LastCorrectValuesField();  // 1..100
// Connection:
SFieldValidation DeviceAddressField();     // 1..247
SFieldValidation ResponseDelayField();     // 0..50
SFieldValidation PhoneNumberField();       // one or more dial characters (CModemLink::IsDialText)
SFieldValidation ModemDelayField();        // 0..10000
SFieldValidation ModemRepeatCountField();  // 4..99
// Live values:
SFieldValidation LiveValuesIntervalField();  // 200..65535 (milliseconds)

// The balloon of the phone field when it refused a typed or pasted character
// that the dial command does not take: which characters it takes.
SFieldMessage PhoneCharacterRefusedMessage(const CLocalization& localization);

}  // namespace tarvik
