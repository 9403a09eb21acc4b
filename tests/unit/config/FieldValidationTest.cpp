/*
 * Checks the rules for texts typed into numeric and phone fields. CheckFieldText classes a text as
 * valid, failing its pattern or out of bounds, and ValidateFieldText turns the same verdict into a
 * title and a message, or into nothing for a valid text. One table sends single texts through both
 * functions, and a second probes the limits of the field factories it lists. The remaining tests
 * cover the balloon for a refused phone character and a message in another language.
 */
#include <gtest/gtest.h>

#include "StringIds.h"
#include "TempDir.h"
#include "core/base/Localization.h"
#include "core/config/FieldValidation.h"

using namespace tarvik;

namespace {

const std::string kTitle = "Неверные введенные данные";
const std::string kPhoneText = "Должен быть номер телефона: только цифры и, возможно, знак «+» вначале";

// Takes the bounds as texts, so each case decides how many decimals it expects to see in the
// message.
std::string BoundsText(const std::string& lower, const std::string& upper) {
  return "Должно быть число в пределах от " + lower + " до " + upper;
}

// One text and the verdict expected for it. The message is compared only when error is not kNone,
// so the two must be filled in to agree.
struct SCase {
  const char* name;
  SFieldValidation field;
  const char* text;
  EFieldError error;
  std::string message;  // the balloon text; empty when valid
};

TEST(FieldValidationTest, ChecksPatternThenBoundsAndSaysWhy) {
  SFieldValidation noCheck;
  noCheck.lower = noCheck.upper = 5;  // equal bounds check nothing
  // The decimals setting shapes the printed bounds: 0.5 and 2 appear as 0.50 and 2.00.
  SFieldValidation twoDecimals;
  twoDecimals.lower = 0.5;
  twoDecimals.upper = 2;
  twoDecimals.decimals = 2;
  const std::string address = BoundsText("1", "247");
  const std::string clock = BoundsText("-10000", "10000");
  // The pattern is tried before the bounds. The clock text 12a3 would read as 12, well inside
  // -10000 to 10000, yet it fails on the pattern, while the device address reads the same text as
  // 12 and takes it. Single-precision values near 247 lie about 0.000015 apart, so 247.000001
  // becomes exactly 247 and passes, but 247.001 stays above the bound.
  const SCase cases[] = {
      {"address above", DeviceAddressField(), "300", EFieldError::kBounds, address},
      {"address upper bound", DeviceAddressField(), "247", EFieldError::kNone, ""},
      {"address lower bound", DeviceAddressField(), "1", EFieldError::kNone, ""},
      {"address below", DeviceAddressField(), "0", EFieldError::kBounds, address},
      {"no number reads 0", DeviceAddressField(), "abc", EFieldError::kBounds, address},
      {"empty reads 0", DeviceAddressField(), "", EFieldError::kBounds, address},
      {"number read as far as it goes", DeviceAddressField(), "12a3", EFieldError::kNone, ""},
      {"single precision rounds onto the bound", DeviceAddressField(), "247.000001", EFieldError::kNone, ""},
      {"single precision keeps a visible excess", DeviceAddressField(), "247.001", EFieldError::kBounds, address},
      {"clock pattern fails with the bounds message", ClockCorrectionField(), "12a3", EFieldError::kPattern, clock},
      {"clock empty fails the pattern", ClockCorrectionField(), "", EFieldError::kPattern, clock},
      {"clock negative", ClockCorrectionField(), "-10000", EFieldError::kNone, ""},
      {"clock beyond", ClockCorrectionField(), "10001", EFieldError::kBounds, clock},
      {"phone with leading plus", PhoneNumberField(), "+79001234567", EFieldError::kNone, ""},
      {"phone plus inside", PhoneNumberField(), "12+3", EFieldError::kPattern, kPhoneText},
      {"phone empty", PhoneNumberField(), "", EFieldError::kPattern, kPhoneText},
      {"phone has no bounds", PhoneNumberField(), "999999999999999", EFieldError::kNone, ""},
      {"phone with every dial character", PhoneNumberField(), "+7 495-123,45*#W9P1T2", EFieldError::kNone, ""},
      {"phone with a CR and commands", PhoneNumberField(), "5551234\rATS0=1\rAT&W", EFieldError::kPattern, kPhoneText},
      {"phone with a line feed", PhoneNumberField(), "5551234\n", EFieldError::kPattern, kPhoneText},
      {"phone with a letter", PhoneNumberField(), "555a1234", EFieldError::kPattern, kPhoneText},
      {"phone with a lower-case wait", PhoneNumberField(), "9w5551234", EFieldError::kPattern, kPhoneText},
      {"phone with a semicolon", PhoneNumberField(), "5551234;", EFieldError::kPattern, kPhoneText},
      {"equal bounds", noCheck, "100", EFieldError::kNone, ""},
      {"bounds printed with decimals", twoDecimals, "3", EFieldError::kBounds, BoundsText("0.50", "2.00")},
      {"fraction inside", twoDecimals, "1.5", EFieldError::kNone, ""},
  };
  const CLocalization localization;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both functions get the same field and text, so a verdict and its message cannot drift apart
    // unnoticed.
    EXPECT_EQ(CheckFieldText(c.field, c.text), c.error);
    const auto message = ValidateFieldText(c.field, c.text, localization);
    if (c.error == EFieldError::kNone) {
      EXPECT_FALSE(message.has_value());
    } else {
      // Stops the test before an empty optional is dereferenced; the cases after a failing one are
      // then not run.
      ASSERT_TRUE(message.has_value());
      EXPECT_EQ(*message, (SFieldMessage{kTitle, c.message}));
    }
  }
}

TEST(FieldValidationTest, EveryBoundedFieldTakesItsBoundsAndRefusesOneBeyond) {
  // Holds the factory itself rather than a finished field, so the loop builds each field while its
  // trace name is active.
  struct SBounded {
    const char* name;
    SFieldValidation (*field)();
    int lower;
    int upper;
  };
  const SBounded fields[] = {
      {"polling period", PollingPeriodField, 2, 65535},
      {"archiving period", ArchivingPeriodField, 1, 65535},
      {"clock correction", ClockCorrectionField, -10000, 10000},
      {"RS2 address", Rs2AddressField, 1, 247},
      {"RS2 response delay", Rs2ResponseDelayField, 0, 50},
      {"switch time-out", SwitchTimeoutField, 1, 65535},
      {"last correct values", LastCorrectValuesField, 1, 100},
      {"device address", DeviceAddressField, 1, 247},
      {"response delay", ResponseDelayField, 0, 50},
      {"modem delay", ModemDelayField, 0, 10000},
      {"modem repeat count", ModemRepeatCountField, 4, 99},
      {"live values interval", LiveValuesIntervalField, 200, 65535},
  };
  const CLocalization localization;
  for (const SBounded& f : fields) {
    SCOPED_TRACE(f.name);
    const SFieldValidation field = f.field();
    // Both bounds belong to the valid range, so the check has to be inclusive at either end.
    EXPECT_EQ(CheckFieldText(field, std::to_string(f.lower)), EFieldError::kNone);
    EXPECT_EQ(CheckFieldText(field, std::to_string(f.upper)), EFieldError::kNone);
    // Any refusal will do here. For a lower bound of 0 the text is -1, and for the clock
    // correction it is -10001.
    EXPECT_NE(CheckFieldText(field, std::to_string(f.lower - 1)), EFieldError::kNone);
    // The bounds are kept as int, so an upper bound of 65535 gives the text 65536 instead of
    // wrapping to 0.
    const auto message = ValidateFieldText(field, std::to_string(f.upper + 1), localization);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->text, BoundsText(std::to_string(f.lower), std::to_string(f.upper)));
    // Only the fields whose pattern admits a sign take other characters than digits.
    EXPECT_EQ(field.digitsOnly, field.pattern.empty());
  }
  // The phone field has to let through a plus, spaces and dial signs, so it cannot be limited to
  // digits.
  EXPECT_FALSE(PhoneNumberField().digitsOnly);
}

// A character the phone field refuses as it is typed gets its own balloon:
// which characters the dial command takes.
TEST(FieldValidationTest, RefusedPhoneCharacterSaysWhatTheFieldTakes) {
  // Shares its title with the other field errors, but its text lists the accepted characters,
  // unlike the shorter text for a phone number that fails the pattern.
  EXPECT_EQ(PhoneCharacterRefusedMessage(CLocalization()),
            (SFieldMessage{kTitle,
                           "Номер телефона: только цифры, пробелы, знаки * # , - W P T и, возможно, знак «+» вначале"}));
}

TEST(FieldValidationTest, MessagesFollowTheActiveLanguage) {
  TempDir dir;
  // The file's base name is the language name given to SetLanguage below. The two %s places take
  // the lower bound first, then the upper.
  dir.Write("English.xml",
            "<l><resource><key>IDS_FORMAT_ERROR_TITLE</key><value>Invalid input</value></resource>"
            "<resource><key>IDS_FORMAT_ERROR_NUMBER_BOUNDS</key><value>From %s to %s</value></resource></l>");
  CLocalization localization(dir.path());
  localization.SetLanguage("English");
  // 3 lies just below the lower bound of 4, so the bounds message is the one produced.
  const auto message = ValidateFieldText(ModemRepeatCountField(), "3", localization);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, (SFieldMessage{"Invalid input", "From 4 to 99"}));
}

}  // namespace
