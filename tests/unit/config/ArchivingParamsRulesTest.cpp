/*
 * Checks the rules behind a logger's settings block, its clock controls and its signature key,
 * without a window or a device. Global parameters run a loop: the settings' stored copy becomes a
 * record, the record becomes the texts and ticks a user edits, and those are read back into a
 * record that is compared with the copy to colour fields and decide whether a write is due. The
 * synchronised flag in the settings governs both decisions, so most of these tests set up the copy
 * and the flag first. The clock tests change the process-wide time zone and restore it; the key
 * file tests work in a temporary directory of their own.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/config/ClockRules.h"
#include "core/config/GlobalParametersRules.h"
#include "core/config/SignatureKeyRules.h"

using namespace tarvik;

namespace {

// A record in which every field differs from the defaults.
SGlobalArchiveParameters Distinct() {
  // Each value must stay unlike the one in DefaultGlobalParameters, for example baud code 7
  // against 3. The colouring test takes over one field at a time and expects a difference, so a
  // value equal to its default would fail there. Several values also sit on a bound from the
  // EditLimits table: 247, 50, 65535, 100 and, for the correction, the lower bound -10000.
  SGlobalArchiveParameters p;
  p.baud_code = 7;
  p.stop_bits = 1;
  p.parity = 2;
  p.device_address = 247;
  p.answer_delay = 50;
  p.mode = 1;
  p.polling_period = 65535;
  p.archive_period = 3600;
  p.overflow_behavior = 1;
  p.clock_correction = -10000;
  p.master_spy_timeout = 30;
  p.digital_signature = true;
  p.last_valid_values = 100;
  return p;
}

// Built at the first call and then shared by the tests. It is const, so no test can change the
// texts another one expects.
const CLocalization& BuiltIn() {
  static const CLocalization localization;
  return localization;
}

// Keeps the order of the entries, so a comparison with a plain vector checks the order of a list
// as well as its contents.
std::vector<std::string> Texts(const std::vector<SListEntry>& entries) {
  std::vector<std::string> texts;
  for (const auto& e : entries) texts.push_back(e.text);
  return texts;
}

// `base` with one field taken from `from`.
SGlobalArchiveParameters WithField(SGlobalArchiveParameters base, const SGlobalArchiveParameters& from,
                                   EGlobalField field) {
  // `base` is a copy, so the caller's record stays as it was. There is no default label: a
  // compiler that warns about unhandled enumerators then points here when a field is added, which
  // also needs a differing value in Distinct.
  switch (field) {
    case EGlobalField::kBaud:
      base.baud_code = from.baud_code;
      break;
    case EGlobalField::kStopBits:
      base.stop_bits = from.stop_bits;
      break;
    case EGlobalField::kParity:
      base.parity = from.parity;
      break;
    case EGlobalField::kDeviceAddress:
      base.device_address = from.device_address;
      break;
    case EGlobalField::kAnswerDelay:
      base.answer_delay = from.answer_delay;
      break;
    case EGlobalField::kMode:
      base.mode = from.mode;
      break;
    case EGlobalField::kPollingPeriod:
      base.polling_period = from.polling_period;
      break;
    case EGlobalField::kArchivePeriod:
      base.archive_period = from.archive_period;
      break;
    case EGlobalField::kOverflow:
      base.overflow_behavior = from.overflow_behavior;
      break;
    case EGlobalField::kClockCorrection:
      base.clock_correction = from.clock_correction;
      break;
    case EGlobalField::kMasterSpyTimeout:
      base.master_spy_timeout = from.master_spy_timeout;
      break;
    case EGlobalField::kDigitalSignature:
      base.digital_signature = from.digital_signature;
      break;
    case EGlobalField::kLastValidValues:
      base.last_valid_values = from.last_valid_values;
      break;
    // The number of fields, not a field: the record comes back unchanged.
    case EGlobalField::kCount:
      break;
  }
  return base;
}

std::vector<std::int32_t> Codes(const std::vector<SListEntry>& entries) {
  std::vector<std::int32_t> codes;
  for (const auto& e : entries) codes.push_back(e.code);
  return codes;
}

}  // namespace

// --- The global block ---

TEST(GlobalParametersRules, TheStoredCopyLivesInTheSettingsMembers) {
  SAppSettings settings;
  StoreGlobalParameters(settings, Distinct());
  EXPECT_EQ(settings.port_speed_arch, 7);
  EXPECT_EQ(settings.stop_bits_count, 1);
  EXPECT_EQ(settings.parity, 2);
  EXPECT_EQ(settings.device_address_arch, 247);
  EXPECT_EQ(settings.call_delay_arch, 50);
  EXPECT_EQ(settings.mode, 1);
  EXPECT_EQ(settings.polling_interval, 65535);
  EXPECT_EQ(settings.archive_period, 3600);
  EXPECT_EQ(settings.overflow_behavior, 1);
  EXPECT_EQ(settings.clock_correction, -10000);
  EXPECT_EQ(settings.master_spy, 30);
  // The record holds a bool, the settings a number: true is stored as 1.
  EXPECT_EQ(settings.digital_signature, 1);
  EXPECT_EQ(settings.last_valid_values, 100);
  // Storing a record does not by itself claim that the logger holds the same values;
  // StoreSynchronizedGlobalParameters is the call that sets this flag.
  EXPECT_FALSE(settings.global_parameters_synchronized);
  EXPECT_EQ(StoredGlobalParameters(settings), Distinct());
}

TEST(GlobalParametersRules, DefaultsAreTheLoggersFactorySettings) {
  const SGlobalArchiveParameters d = DefaultGlobalParameters();
  EXPECT_EQ(d.baud_code, 3);
  EXPECT_EQ(d.stop_bits, 0);
  EXPECT_EQ(d.parity, 0);
  EXPECT_EQ(d.device_address, 16);
  EXPECT_EQ(d.answer_delay, 1);
  EXPECT_EQ(d.mode, 0);
  EXPECT_EQ(d.polling_period, 1000);
  EXPECT_EQ(d.archive_period, 10);
  EXPECT_EQ(d.overflow_behavior, 0);
  EXPECT_EQ(d.clock_correction, 0);
  EXPECT_EQ(d.master_spy_timeout, 0);
  EXPECT_FALSE(d.digital_signature);
  EXPECT_EQ(d.last_valid_values, 0);

  // The same defaults as the block shows them: numbers become decimal text, except for the two
  // values that stand behind a check box.
  const SGlobalBlockFields f = GlobalBlockFields(d);
  EXPECT_EQ(f.device_address, "16");
  EXPECT_EQ(f.answer_delay, "1");
  EXPECT_EQ(f.polling_period, "1000");
  EXPECT_EQ(f.archive_period, "10");
  EXPECT_EQ(f.clock_correction, "0");
  // A timeout of 0 is shown as a clear box with an empty edit, not as "0". The count of last valid
  // values follows the same rule with the box for switching the error log off.
  EXPECT_FALSE(f.master_spy_ticked);
  EXPECT_EQ(f.master_spy_timeout, "");
  EXPECT_FALSE(f.error_log_off_ticked);
  EXPECT_EQ(f.last_valid_values, "");
}

TEST(GlobalParametersRules, ComboListsInTheirOrder) {
  // Codes and texts pair up by position: baud code 3 is "9600", so that is what the default record
  // selects. A code is not always the position in its list: the digital signature list puts code 1
  // before code 0.
  const struct {
    EGlobalList list;
    std::vector<std::int32_t> codes;
    std::vector<std::string> texts;
  } cases[] = {
      {EGlobalList::kBaud,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       {"1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600", "115200"}},
      {EGlobalList::kStopBits, {0, 1}, {"1", "2"}},
      {EGlobalList::kParity, {0, 1, 2}, {"Нет", "Чет", "Нечет"}},
      {EGlobalList::kMode, {0, 1, 2}, {"Master", "Spy", "Slave"}},
      {EGlobalList::kOverflow, {0, 1}, {"Остановка", "Стирание"}},
      {EGlobalList::kDigitalSignature, {1, 0}, {"Включена", "Отключена"}},
  };
  for (const auto& c : cases) {
    const auto entries = GlobalListEntries(c.list, BuiltIn());
    // The list is a scoped enumeration, which a stream does not print without the cast.
    EXPECT_EQ(Codes(entries), c.codes) << static_cast<int>(c.list);
    EXPECT_EQ(Texts(entries), c.texts) << static_cast<int>(c.list);
  }
}

TEST(GlobalParametersRules, FieldsShowARecordAndReadItBack) {
  const SGlobalBlockFields f = GlobalBlockFields(Distinct());
  EXPECT_EQ(f.baud_code, 7);
  EXPECT_EQ(f.device_address, "247");
  EXPECT_EQ(f.polling_period, "65535");
  EXPECT_EQ(f.clock_correction, "-10000");
  // Ticked because the timeout, 30, is not zero; the count of 100 ticks the other box in the same
  // way.
  EXPECT_TRUE(f.master_spy_ticked);
  EXPECT_EQ(f.master_spy_timeout, "30");
  EXPECT_EQ(f.digital_signature, 1);
  EXPECT_TRUE(f.error_log_off_ticked);
  EXPECT_EQ(f.last_valid_values, "100");
  // Reading the fields gives back the record they were made from, including the negative
  // correction and the signature, which passes through the combo box as code 1.
  EXPECT_EQ(GlobalBlockRecord(f), Distinct());
}

TEST(GlobalParametersRules, TextsReadAsTheFieldsReadThem) {
  const struct {
    std::string address;     // "%u", 16 bits
    std::string correction;  // signed
    std::uint16_t address_read;
    std::int16_t correction_read;
  } cases[] = {
      {"16", "0", 16, 0},           {"", "", 0, 0},  // empty reads 0
      {"12a3", "12a3", 12, 12},                      // up to the first other character
      {"abc", "-", 0, 0},                            // no digits
      {"65536", "-250", 0, -250},                    // wrapped to the register's 16 bits
      {"300", "10001", 300, 10001},                  // out of bounds is read as typed
  };
  // Each case starts from the default fields and replaces two texts, so one row checks an unsigned
  // and a signed field. Reading neither rejects nor clamps: "65536" is one more than 16 bits hold
  // and leaves 0, while "10001" comes through although the correction's upper limit is 10000.
  for (const auto& c : cases) {
    SGlobalBlockFields f = GlobalBlockFields(DefaultGlobalParameters());
    f.device_address = c.address;
    f.clock_correction = c.correction;
    const SGlobalArchiveParameters p = GlobalBlockRecord(f);
    EXPECT_EQ(p.device_address, c.address_read) << c.address;
    EXPECT_EQ(p.clock_correction, c.correction_read) << c.correction;
  }
}

TEST(GlobalParametersRules, AFieldBehindAClearBoxReadsZero) {
  // Distinct puts 30 and 100 behind the two boxes, so the zeros below can come from nothing but
  // the cleared ticks.
  SGlobalBlockFields f = GlobalBlockFields(Distinct());
  f.master_spy_ticked = false;
  f.error_log_off_ticked = false;
  const SGlobalArchiveParameters p = GlobalBlockRecord(f);
  EXPECT_EQ(p.master_spy_timeout, 0);
  EXPECT_EQ(p.last_valid_values, 0);
  EXPECT_EQ(f.master_spy_timeout, "30");  // the text itself stays
}

TEST(GlobalParametersRules, TickingABoxWithNothingInItsEditPutsOne) {
  const struct {
    std::string before;
    bool ticked;
    std::string after;
    std::uint16_t read;
  } cases[] = {
      {"", true, "1", 1},  // "Запрет регистрации ошибок" with an empty count
      {"0", true, "1", 1},    {"000", true, "1", 1},
      {"25", true, "25", 25}, {"25", false, "25", 0},  // cleared: the edit keeps its text and reads 0
      {"", false, "", 0},
  };
  // Both boxes must obey the same table. What counts is the value of the text, not its length:
  // "000" is replaced by "1" just like an empty edit, while "25" is kept.
  for (const EGlobalCheckBox box : {EGlobalCheckBox::kErrorLogOff, EGlobalCheckBox::kMasterSpySwitch}) {
    for (const auto& c : cases) {
      SGlobalBlockFields f = GlobalBlockFields(DefaultGlobalParameters());
      // A reference into `f`, so the comparison after the click sees what the click wrote into the
      // edit.
      std::string& text = box == EGlobalCheckBox::kErrorLogOff ? f.last_valid_values : f.master_spy_timeout;
      text = c.before;
      ClickGlobalCheckBox(f, box, c.ticked);
      EXPECT_EQ(text, c.after) << c.before << " " << c.ticked;
      const SGlobalArchiveParameters p = GlobalBlockRecord(f);
      EXPECT_EQ(box == EGlobalCheckBox::kErrorLogOff ? p.last_valid_values : p.master_spy_timeout, c.read);
    }
  }
}

TEST(GlobalParametersRules, AReadAlwaysShowsClockCorrectionZero) {
  SAppSettings settings;
  SGlobalArchiveParameters answer = Distinct();
  // Any value but zero would do: the point is that a correction in the answer does not reach the
  // stored copy or the screen.
  answer.clock_correction = 37;
  // The returned record is the one to show, not the answer passed in. Showing the answer's 37
  // against a stored 0 would colour the field as changed straight after a read.
  const SGlobalArchiveParameters stored = StoreSynchronizedGlobalParameters(settings, answer);
  EXPECT_EQ(stored.clock_correction, 0);
  EXPECT_EQ(settings.clock_correction, 0);
  EXPECT_TRUE(settings.global_parameters_synchronized);
  const SGlobalBlockFields shown = GlobalBlockFields(stored);
  EXPECT_EQ(shown.clock_correction, "0");
  for (const EChangedState state : GlobalBlockStates(settings, GlobalBlockRecord(shown)))
    EXPECT_EQ(state, EChangedState::kNormal);
}

TEST(GlobalParametersRules, WritingTwiceWritesOnce) {
  SAppSettings settings;
  SGlobalBlockFields fields = GlobalBlockFields(StoredGlobalParameters(settings));
  // A correction is stored as 0 once the block is synchronised, whereas the polling period of 500
  // is kept. This pair of fields shows both outcomes.
  fields.clock_correction = "-15";
  fields.polling_period = "500";

  // Not synchronised: the first press writes, even what equals the copy.
  const SGlobalArchiveParameters first = GlobalBlockRecord(fields);
  ASSERT_TRUE(GlobalWriteDue(settings, first));
  const SGlobalArchiveParameters stored = StoreSynchronizedGlobalParameters(settings, first);
  // The edit has to be refreshed from the stored record. Left at "-15", it would differ from the
  // stored 0 and the field would still be coloured as changed after the write.
  fields.clock_correction = FormatText("%d", stored.clock_correction);
  EXPECT_EQ(fields.clock_correction, "0");
  EXPECT_EQ(settings.polling_interval, 500);
  EXPECT_EQ(GlobalFieldState(settings, GlobalBlockRecord(fields), EGlobalField::kClockCorrection),
            EChangedState::kNormal);

  // The second press finds the block synchronised and equal.
  EXPECT_FALSE(GlobalWriteDue(settings, GlobalBlockRecord(fields)));
  // A changed field makes it due again.
  fields.mode = 2;
  EXPECT_TRUE(GlobalWriteDue(settings, GlobalBlockRecord(fields)));
}

TEST(GlobalParametersRules, EachFieldIsColouredAgainstTheStoredCopy) {
  const struct {
    bool synchronized;
    bool differs;
    EChangedState state;
  } cases[] = {
      {false, false, EChangedState::kChanged},  // never matched with the logger
      {false, true, EChangedState::kChanged},
      {true, false, EChangedState::kNormal},
      {true, true, EChangedState::kChanged},
  };
  // For each row, every field in turn is the one under test while the others stay at their
  // defaults. This catches a comparison that looks at the wrong field, as well as one that is
  // missing.
  const SGlobalArchiveParameters distinct = Distinct();
  for (const auto& c : cases) {
    for (int i = 0; i < kGlobalFieldCount; ++i) {
      const auto field = static_cast<EGlobalField>(i);
      SAppSettings settings;
      StoreGlobalParameters(settings, DefaultGlobalParameters());
      // Set by hand after the copy is stored, because StoreGlobalParameters does not mark the
      // block as synchronised.
      settings.global_parameters_synchronized = c.synchronized;
      const SGlobalArchiveParameters shown =
          c.differs ? WithField(DefaultGlobalParameters(), distinct, field) : DefaultGlobalParameters();
      // Checks the premise before the colours: the shown record differs in field `i` exactly when
      // the row says so. If this failed, the colour checks below would blame the wrong rule, so
      // the test stops here.
      ASSERT_EQ(GlobalFieldEquals(shown, DefaultGlobalParameters(), field), !c.differs) << i;
      const auto states = GlobalBlockStates(settings, shown);
      for (int k = 0; k < kGlobalFieldCount; ++k) {
        // The other fields equal the copy, so the flag alone decides their colour. In the last row
        // with `i` at 0, state 0 is changed and the rest are normal; in the first row all are
        // changed although nothing differs.
        const EChangedState expected =
            k == i ? c.state : (c.synchronized ? EChangedState::kNormal : EChangedState::kChanged);
        EXPECT_EQ(states[static_cast<std::size_t>(k)], expected)
            << "field " << i << " compared " << k << " sync " << c.synchronized << " differs " << c.differs;
      }
    }
  }
}

TEST(GlobalParametersRules, ClearingABoxColoursItsFieldWhenTheStoredValueIsNotZero) {
  SAppSettings settings;
  // The copy holds 100 and 30 behind the boxes and counts as synchronised, so a colour below can
  // come from nothing but a difference in value.
  StoreSynchronizedGlobalParameters(settings, Distinct());
  SGlobalBlockFields fields = GlobalBlockFields(StoredGlobalParameters(settings));
  // The cleared box makes its field read 0 against the stored 100. The other box stays ticked and
  // still reads 30, equal to the copy.
  ClickGlobalCheckBox(fields, EGlobalCheckBox::kErrorLogOff, false);
  const auto states = GlobalBlockStates(settings, GlobalBlockRecord(fields));
  EXPECT_EQ(states[static_cast<std::size_t>(EGlobalField::kLastValidValues)], EChangedState::kChanged);
  EXPECT_EQ(states[static_cast<std::size_t>(EGlobalField::kMasterSpyTimeout)], EChangedState::kNormal);
}

TEST(GlobalParametersRules, LeavingAFieldRecoloursItOnlyWhenSynchronised) {
  SAppSettings settings;
  SGlobalArchiveParameters shown = StoredGlobalParameters(settings);
  shown.archive_period = 20;
  // No value means that the field keeps the colour it has. This differs from GlobalFieldState,
  // which answers in either case.
  EXPECT_EQ(GlobalFieldStateOnFocusLoss(settings, shown, EGlobalField::kArchivePeriod), std::nullopt);
  settings.global_parameters_synchronized = true;
  EXPECT_EQ(GlobalFieldStateOnFocusLoss(settings, shown, EGlobalField::kArchivePeriod), EChangedState::kChanged);
  // The answer concerns the field that was left, not the block: the differing archive period does
  // not colour the polling period.
  EXPECT_EQ(GlobalFieldStateOnFocusLoss(settings, shown, EGlobalField::kPollingPeriod), EChangedState::kNormal);
}

TEST(GlobalParametersRules, EditLimits) {
  // The input limit counts characters and does not replace the bounds: three characters let 999
  // into the address, whose upper bound is 247. The correction needs six for "-10000", and it is
  // not limited to digits because of the minus sign. Fields behind a check box start at 1, since 0
  // is expressed by the clear box.
  const struct {
    EGlobalField field;
    int inputLimit;
    bool digitsOnly;
    double lower, upper;
  } cases[] = {
      {EGlobalField::kDeviceAddress, 3, true, 1, 247},           {EGlobalField::kAnswerDelay, 2, true, 0, 50},
      {EGlobalField::kPollingPeriod, 5, true, 2, 65535},         {EGlobalField::kArchivePeriod, 5, true, 1, 65535},
      {EGlobalField::kClockCorrection, 6, false, -10000, 10000}, {EGlobalField::kMasterSpyTimeout, 5, true, 1, 65535},
      {EGlobalField::kLastValidValues, 3, true, 1, 100},         {EGlobalField::kBaud, 0, true, 0, 0},  // a combo box
  };
  for (const auto& c : cases) {
    const SEditLimits limits = GlobalFieldLimits(c.field);
    EXPECT_EQ(limits.inputLimit, c.inputLimit) << static_cast<int>(c.field);
    EXPECT_EQ(limits.digitsOnly, c.digitsOnly) << static_cast<int>(c.field);
    EXPECT_EQ(limits.lower, c.lower) << static_cast<int>(c.field);
    EXPECT_EQ(limits.upper, c.upper) << static_cast<int>(c.field);
  }
}

// --- The clock ---

namespace {

// Sets TZ for one test and puts the previous value back.
class CTimeZone {
 public:
  // The environment belongs to the whole process, so no other thread may read or change it
  // meanwhile. The old value is copied before setenv, which may invalidate the pointer getenv
  // returned. The tzset call makes the C library take up the new zone, as not every local time
  // function does so itself.
  explicit CTimeZone(const char* zone) {
    if (const char* old = getenv("TZ")) m_old = old;
    m_hadOld = getenv("TZ") != nullptr;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Unsets TZ if it was not set before, rather than leaving it empty, because an empty TZ means
  // UTC and not the system's zone.
  ~CTimeZone() {
    if (m_hadOld) {
      setenv("TZ", m_old.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string m_old;
  // Tells a variable that was unset from one that was set but empty; `m_old` is empty in both
  // cases.
  bool m_hadOld = false;
};

}  // namespace

TEST(ClockRules, ThePcsLocalTime) {
  // 2000-02-29 01:02:03 UTC.
  const std::time_t moment = 951786123;
  // The expected values run from seconds to year, with months counted from 1 and the year in full.
  // The sign in a POSIX zone is the reverse of the usual one: -3 lies three hours ahead of UTC, so
  // 01:02:03 becomes 04:02:03, and 5 lies five hours behind, giving 20:02:03 on 28 February.
  const struct {
    const char* zone;
    STarvikDateTime expected;
  } cases[] = {
      {"UTC0", {3, 2, 1, 29, 2, 2000}},
      {"<+03>-3", {3, 2, 4, 29, 2, 2000}},
      {"<-05>5", {3, 2, 20, 28, 2, 2000}},  // the day before
  };
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so each zone is undone before the next is set.
    CTimeZone zone(c.zone);
    EXPECT_EQ(LocalDateTime(moment), c.expected) << c.zone;
  }
}

TEST(ClockRules, TheDateOfOnePickerWithTheTimeOfTheOther) {
  const STarvikDateTime date{59, 59, 23, 31, 12, 2024};  // the date picker's own time is ignored
  const STarvikDateTime time{5, 30, 7, 1, 1, 1999};      // and the time picker's date
  // Seconds, minutes and hours (5, 30, 7) come from the second argument, and day, month and year
  // (31, 12, 2024) from the first. The arguments have the same type, so swapping them would
  // compile.
  EXPECT_EQ(PickedDateTime(date, time), (STarvikDateTime{5, 30, 7, 31, 12, 2024}));
}

TEST(ClockRules, TheClockRequestIsQueuedOnlyWhenShownPollingAndIdle) {
  // Rows two to four each break one of the three conditions, which shows that every one of them is
  // needed on its own.
  const struct {
    bool shown, polling, busy, due;
  } cases[] = {
      {true, true, false, true}, {false, true, false, false}, {true, false, false, false},
      {true, true, true, false}, {false, false, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClockRequestDue(c.shown, c.polling, c.busy), c.due) << c.shown << c.polling << c.busy;
  EXPECT_FALSE(ClockControlsEnabled(true));
  EXPECT_TRUE(ClockControlsEnabled(false));
}

// --- The signature key ---

TEST(SignatureKeyRules, TypedTextIsUpperCaseAndAtMost32Units) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
  // The limit counts UTF-16 units, not the bytes of these UTF-8 strings. After 31 letters the
  // emoji would need units 32 and 33, so it is dropped whole rather than cut in half. After 30 it
  // fits exactly and the "b" goes. The Cyrillic letter takes two bytes but one unit, so it still
  // fits after 31.
  const struct {
    std::string typed;
    std::string kept;
  } cases[] = {
      {"", ""},
      {"deadBEEF01", "DEADBEEF01"},
      {"ключ ёж", "КЛЮЧ ЁЖ"},
      {"äöü", "ÄÖÜ"},
      {std::string(40, 'a'), std::string(32, 'A')},
      {std::string(31, 'a') + emoji, std::string(31, 'A')},  // no room for both units
      {std::string(30, 'a') + emoji + "b", std::string(30, 'A') + emoji},
      {std::string(31, 'a') + "я", std::string(31, 'A') + "Я"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyFieldText(c.typed), c.kept) << c.typed;
}

TEST(SignatureKeyRules, TheDefaultKeyIs32HexadecimalDigits) {
  const std::string key = DefaultSignatureKeyText();
  ASSERT_EQ(key.size(), 32u);
  EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
  // The default key passes through the field's filter unchanged, so showing it in the edit does
  // not alter it.
  EXPECT_EQ(KeyFieldText(key), key);
  const auto bytes = KeyBytesFromText(key);
  // Must stop the test on failure, since the result is dereferenced below.
  ASSERT_TRUE(bytes);
  EXPECT_EQ(KeyTextFromBytes(*bytes), key);
}

TEST(SignatureKeyRules, KeyAndConfirmationMustBeEqual) {
  const std::string hex = "00112233445566778899AABBCCDDEEFF";
  // A write has three outcomes: a mismatch message, a key to send, or neither. The last is the
  // case of two empty texts, so an absent mismatch alone does not mean that there is a key.
  const struct {
    std::string key, confirmation;
    bool mismatch;
    bool written;  // what Write to the logger then does
  } cases[] = {
      {hex, hex, false, true},     {hex, hex.substr(0, 31), true, false},
      {"abc", "ABC", true, false},  // compared exactly
      {"KEY", "KEY", false, true},  // a short text is a key too
      {"", "", false, false},       // confirmed, but no key: nothing happens
      {"", "A", true, false},
  };
  for (const auto& c : cases) {
    const auto mismatch = KeyConfirmationMismatch(c.key, c.confirmation, BuiltIn());
    EXPECT_EQ(mismatch.has_value(), c.mismatch) << c.key << "/" << c.confirmation;
    if (mismatch) {
      EXPECT_EQ(mismatch->title, "Неверные введенные данные");
      EXPECT_EQ(mismatch->text, "Ключи не совпадают");
    }
    // Makes the same comparison again itself, so the two functions must agree on every row.
    const SKeyWrite write = KeyToWrite(c.key, c.confirmation, BuiltIn());
    EXPECT_EQ(write.mismatch.has_value(), c.mismatch);
    EXPECT_EQ(write.key.has_value(), c.written) << c.key << "/" << c.confirmation;
    if (write.key) {
      EXPECT_EQ(write.key, KeyBytesFromText(c.key));
    }
  }
}

// Gives each test an empty directory of its own. The process id and the test name in its path keep
// test processes running side by side from touching each other's files.
class SignatureKeyFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() / ("tarvik-keyrules-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left files under the same process id. Removing a
    // path that does not exist is not an error.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // Reads in binary mode so that the size is the number of bytes on disk. A file that cannot be
  // opened also gives an empty string, so a test that expects empty contents has to check
  // separately that the file exists.
  static std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path m_dir;
};

TEST_F(SignatureKeyFiles, SavedKeyLoadsIntoBothFields) {
  const std::string hex = "0123456789ABCDEF0011223344556677";
  const auto path = m_dir / "a.key";
  EXPECT_EQ(SaveKeyFileFromField(path, hex, BuiltIn()), std::nullopt);
  // The 32 hexadecimal digits are saved as the 16 bytes they stand for, not as text.
  EXPECT_EQ(Contents(path).size(), 16u);
  const SKeyFileLoad load = LoadKeyFileIntoFields(path, BuiltIn());
  EXPECT_EQ(load.keyText, hex);
  EXPECT_EQ(load.error, "");
}

TEST_F(SignatureKeyFiles, AnEmptyKeyLeavesAnEmptyFile) {
  const auto path = m_dir / "empty.key";
  { std::ofstream(path, std::ios::binary) << "old contents"; }
  // An empty key is no error, and the file is still opened and emptied: the old contents must not
  // survive as if they were the saved key.
  EXPECT_EQ(SaveKeyFileFromField(path, "", BuiltIn()), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Contents(path), "");
}

TEST_F(SignatureKeyFiles, AShortFileIsPaddedWithZeros) {
  const auto path = m_dir / "short.key";
  { std::ofstream(path, std::ios::binary) << "\x01\x02\x03"; }
  // Three bytes give the first six digits; thirteen zero bytes fill the key up to 16 bytes, or 32
  // digits.
  EXPECT_EQ(LoadKeyFileIntoFields(path, BuiltIn()).keyText, "01020300000000000000000000000000");
}

TEST_F(SignatureKeyFiles, FilesThatCannotBeOpenedGiveTheMessage) {
  // The folder is never created, and opening a file does not create its parent, so both saving and
  // loading fail to open it.
  const auto missing = m_dir / "no-such-folder" / "a.key";
  EXPECT_EQ(SaveKeyFileFromField(missing, "KEY", BuiltIn()), "Не удается открыть файл");
  const SKeyFileLoad load = LoadKeyFileIntoFields(missing, BuiltIn());
  // No text at all, as opposed to an empty one, lets a caller tell a failed load from a key to put
  // into the fields.
  EXPECT_EQ(load.keyText, std::nullopt);
  EXPECT_EQ(load.error, "Не удается открыть файл");
}
