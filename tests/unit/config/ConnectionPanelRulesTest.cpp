/*
 * Checks, with plain data and no window or device, how values typed in the connection panel reach
 * the settings, when they are taken back, and what the panel then shows. A save object works on
 * the very settings passed to it: construction stores the entered values, WriteDue tells whether
 * Record must go to WriteAddress, and WriteEnded takes the result and keeps or restores the
 * values. On a modem link a second stage follows with ModemSpeedDue and ModemSpeedEnded. The later
 * tests call free functions that convert between settings and text fields and derive each field's
 * state from comparing the two.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/config/ConnectionPanelRules.h"
#include "core/config/NetParametersSave.h"
#include "core/devicelink/NetworkStatistics.h"

using namespace tarvik;

namespace {

// Built on the first call and then shared by the text tests. The expected Russian strings below
// depend on it staying default-constructed, so nothing may load another language into it; the
// const reference keeps callers from doing so.
const CLocalization& BuiltIn() {
  static const CLocalization localization;
  return localization;
}

// What a finished device command reports.
struct SOutcome {
  // Kept apart from the error code because it outranks it: a cancelled write is restored even when
  // its code is Timeout, while a time-out without this flag keeps the new values.
  bool cancelled = false;
  bool failed = false;
  ModbusError error = ModbusError::Success;
};
// Takes the member defaults: not cancelled, not failed, code Success. The constants below fill the
// members by position, so the order in SOutcome must not change without them.
constexpr SOutcome kSuccess{};
// The one failure here after which the entered values stay in the settings. The other failed or
// cancelled outcomes bring the previous ones back.
constexpr SOutcome kTimedOut{false, true, ModbusError::Timeout};
constexpr SOutcome kCrcError{false, true, ModbusError::CrcError};
constexpr SOutcome kRefused{false, true, ModbusError::IllegalDataValue};
constexpr SOutcome kCancelled{true, true, ModbusError::Cancelled};
// Cancelled while the write waited for its answer.
constexpr SOutcome kCancelledWaiting{true, true, ModbusError::Timeout};

// The settings of a panel connected over RS-232 at 9600, address 16, delay 1.
SAppSettings Connected(bool synchronized, EConnectionType type = EConnectionType::kDirect) {
  // Members not set here, such as the modem speed, phone and modem delay, keep their defaults.
  // Tests that depend on one of them assign it themselves.
  SAppSettings settings;
  settings.SetConnectionType(type);
  settings.port_speed = 3;
  settings.device_address = 16;
  settings.call_delay = 1;
  // While this is false a save has something to write even if the entered values equal the stored
  // ones, and the three network fields show as changed.
  settings.net_parameters_synchronized = synchronized;
  return settings;
}

// The parameter order differs from the aggregate's: the flag comes last here so that it can
// default to true, but sits second in the braces below. Address and delay have the same type, so
// swapping them would compile unnoticed.
CNetParametersSave::SEntered Entered(std::int32_t baud, std::uint16_t address, std::uint16_t delay,
                                     bool baudEnabled = true) {
  return {baud, baudEnabled, address, delay};
}

// The validation of a field's text against its bounds, as the panel's field
// makes it without a message.
bool WithinBounds(EConnectionField field, const std::string& text) {
  const SEditLimits limits = ConnectionFieldLimits(field);
  // Converted to double because the limits are doubles. Both ends belong to the range: with the
  // limits 4 and 99, "99" passes while "3" and "100" do not.
  const double value = static_cast<double>(ParseLeadingUnsigned(text));
  return value >= limits.lower && value <= limits.upper;
}

}  // namespace

// --- Save ---

TEST(NetParametersSave, WhatASaveWritesAndWhatItLeaves) {
  // Every row starts from {3, 16, 1} with the link running. In the time-out row {7, 20, 2} is sent
  // to address 16, stays stored, clears the flag and reports 20 as the changed address. In the CRC
  // row {3, 20, 2} is sent but {3, 16, 1} returns, the flag stays as it was and no address change
  // is reported.
  const struct {
    const char* name;
    bool synchronized;
    CNetParametersSave::SEntered entered;
    SOutcome outcome;
    bool writeDue;
    SNetParameters storedAfter;
    // A restoring failure leaves the flag at its earlier value instead of setting it: the refused
    // row starts and ends unsynchronised, while the CRC row starts and ends synchronised.
    bool synchronizedAfter;
    // Compares the address before the save with the one in force afterwards, so a restored address
    // gives no value even though a different one was typed.
    std::optional<std::uint16_t> changedAddress;
    bool withSpeed;
  } cases[] = {
      {"unchanged and synchronised", true, Entered(3, 16, 1), kSuccess, false, {3, 16, 1}, true, std::nullopt, true},
      {"unchanged, not synchronised", false, Entered(3, 16, 1), kSuccess, true, {3, 16, 1}, true, std::nullopt, true},
      {"address written", true, Entered(3, 20, 1), kSuccess, true, {3, 20, 1}, true, 20, true},
      {"delay written", true, Entered(3, 16, 9), kSuccess, true, {3, 16, 9}, true, std::nullopt, true},
      {"baud written", true, Entered(7, 16, 1), kSuccess, true, {7, 16, 1}, true, std::nullopt, true},
      // The logger already answers with its new parameters.
      {"time-out", true, Entered(7, 20, 2), kTimedOut, true, {7, 20, 2}, false, 20, true},
      {"other failure", true, Entered(3, 20, 2), kCrcError, true, {3, 16, 1}, true, std::nullopt, true},
      {"refused", false, Entered(3, 20, 2), kRefused, true, {3, 16, 1}, false, std::nullopt, true},
      {"cancelled", true, Entered(3, 20, 2), kCancelled, true, {3, 16, 1}, true, std::nullopt, true},
      {"cancelled waiting", true, Entered(3, 20, 2), kCancelledWaiting, true, {3, 16, 1}, true, std::nullopt, true},
      // A changed baud code that could not be written: the old one is put
      // back and the line keeps it.
      {"baud not written", true, Entered(7, 16, 1), kCrcError, true, {3, 16, 1}, true, std::nullopt, true},
      {"baud cancelled", true, Entered(7, 16, 1), kCancelled, true, {3, 16, 1}, true, std::nullopt, true},
  };
  for (const auto& c : cases) {
    // Rebuilt for each row, since both the construction of the save and WriteEnded alter it.
    SAppSettings settings = Connected(c.synchronized);
    // The third argument says that the link is running. The fourth is the modem speed in use;
    // passing the stored speed makes the two equal, which keeps the modem stage out of this test.
    CNetParametersSave save(settings, c.entered, true, settings.modem_baud_rate);
    ASSERT_EQ(save.WriteDue(), c.writeDue) << c.name;
    // WriteEnded reports the result of a write, so it is called only when one was due. The checks
    // after this block must hold on both paths.
    if (save.WriteDue()) {
      EXPECT_EQ(save.WriteAddress(), 16) << c.name;  // the address before the Save
      // The parentheses around the braced value are needed: without them the preprocessor would
      // take its commas as separators between macro arguments.
      EXPECT_EQ(save.Record(), (SNetParameters{c.entered.baud_code, c.entered.address, c.entered.delay})) << c.name;
      save.WriteEnded(c.outcome.cancelled, c.outcome.failed, c.outcome.error);
    }
    EXPECT_EQ((SNetParameters{settings.port_speed, settings.device_address, settings.call_delay}), c.storedAfter)
        << c.name;
    EXPECT_EQ(settings.net_parameters_synchronized, c.synchronizedAfter) << c.name;
    EXPECT_EQ(save.ChangedAddress(), c.changedAddress) << c.name;
    EXPECT_TRUE(save.LinkSetUpDue()) << c.name;  // also when nothing was written
    EXPECT_EQ(save.ConfigureWithSpeed(), c.withSpeed) << c.name;
  }
}

TEST(NetParametersSave, OnlyTheAddressChangedWhileRunning) {
  SAppSettings settings = Connected(true);
  CNetParametersSave save(settings, Entered(3, 42, 1), true, settings.modem_baud_rate);
  // The settings already hold address 42 at this point, because construction stores the entered
  // values. Previous is the copy taken before that, and it is what a restore goes back to.
  EXPECT_EQ(save.Previous(), (SNetParameters{3, 16, 1}));
  ASSERT_TRUE(save.WriteDue());
  EXPECT_EQ(save.WriteAddress(), 16);
  EXPECT_EQ(save.Record(), (SNetParameters{3, 42, 1}));
  save.WriteEnded(false, false, ModbusError::Success);
  EXPECT_EQ(save.ChangedAddress(), 42);
  EXPECT_EQ(settings.device_address, 42);
  EXPECT_TRUE(settings.net_parameters_synchronized);
}

TEST(NetParametersSave, ATimeOutLeavesTheNewValuesPink) {
  SAppSettings settings = Connected(true);
  // The texts equal the values entered below, so after the time-out fields and settings agree. The
  // fields can then be pink only because the synchronised flag was cleared.
  const SConnectionFields fields{5, "30", "4", "", "1000", "4"};
  CNetParametersSave save(settings, Entered(5, 30, 4), true, settings.modem_baud_rate);
  ASSERT_TRUE(save.WriteDue());
  save.WriteEnded(false, true, ModbusError::Timeout);
  EXPECT_FALSE(save.Restored());
  // Covers just the three network parameters. The modem fields do not depend on the flag, so a
  // failed write must not colour them.
  for (const EConnectionField field : {EConnectionField::kBaud, EConnectionField::kAddress, EConnectionField::kDelay})
    EXPECT_EQ(ConnectionFieldState(settings, fields, field), EChangedState::kChanged) << static_cast<int>(field);
}

TEST(NetParametersSave, AnotherFailurePutsThePreviousValuesBack) {
  SAppSettings settings = Connected(true);
  const SConnectionFields fields{5, "30", "4", "", "1000", "4"};
  CNetParametersSave save(settings, Entered(5, 30, 4), true, settings.modem_baud_rate);
  // Stands for a failure that is neither a time-out nor a cancellation. The settings go back from
  // {5, 30, 4} to {3, 16, 1} and the flag remains true, so the pink state checked below comes from
  // the differing values alone.
  save.WriteEnded(false, true, ModbusError::WrongSlaveAddress);
  EXPECT_TRUE(save.Restored());
  EXPECT_EQ((SNetParameters{settings.port_speed, settings.device_address, settings.call_delay}),
            (SNetParameters{3, 16, 1}));
  // The fields keep what was typed and differ from the settings.
  for (const EConnectionField field : {EConnectionField::kBaud, EConnectionField::kAddress, EConnectionField::kDelay})
    EXPECT_EQ(ConnectionFieldState(settings, fields, field), EChangedState::kChanged) << static_cast<int>(field);
}

// With the link stopped the entered values are stored at once and stay, as there is no write whose
// failure could take them back. A new address is still reported, so 16 replaced by 99 yields 99.
TEST(NetParametersSave, WithTheLinkStoppedNothingIsWritten) {
  const struct {
    CNetParametersSave::SEntered entered;
    std::optional<std::uint16_t> changedAddress;
  } cases[] = {
      {Entered(3, 16, 1), std::nullopt},
      {Entered(7, 16, 5), std::nullopt},
      {Entered(3, 99, 1), 99},
  };
  for (const auto& c : cases) {
    // Unsynchronised on purpose: with a running link even the unchanged first row would then be
    // due for writing, so the false below comes from the stopped link.
    SAppSettings settings = Connected(false);
    CNetParametersSave save(settings, c.entered, false, settings.modem_baud_rate);
    EXPECT_FALSE(save.WriteDue());
    EXPECT_FALSE(save.LinkSetUpDue());
    EXPECT_FALSE(save.ModemSpeedDue(true));
    EXPECT_EQ((SNetParameters{settings.port_speed, settings.device_address, settings.call_delay}),
              (SNetParameters{c.entered.baud_code, c.entered.address, c.entered.delay}));
    EXPECT_EQ(save.ChangedAddress(), c.changedAddress);
  }
}

TEST(NetParametersSave, TheBaudCodeOfAModemLink) {
  const struct {
    EConnectionType type;
    // Decides on a modem link whether the entered code 7 replaces the stored 3. Storing it and
    // writing it are separate decisions: the second row stores 7 and still has nothing to write.
    bool baudEnabled;
    std::int32_t storedBaud;
    bool writeDue;
  } cases[] = {
      // On a modem link the disabled baud box is not taken, and a baud code
      // alone is no change.
      {EConnectionType::kModem, false, 3, false},
      // The baud box was enabled (RS-232 chosen, the link still on the modem):
      // taken, but on a modem link no change by itself.
      {EConnectionType::kModem, true, 7, false},
      // An RS-232 link takes it even from a disabled box.
      {EConnectionType::kDirect, false, 7, true},
  };
  for (const auto& c : cases) {
    SAppSettings settings = Connected(true, c.type);
    CNetParametersSave save(settings, Entered(7, 16, 1, c.baudEnabled), true, settings.modem_baud_rate);
    // Read straight after construction with no other call in between, which shows that the entered
    // baud code is stored there and not when the write ends.
    EXPECT_EQ(settings.port_speed, c.storedBaud);
    EXPECT_EQ(save.WriteDue(), c.writeDue);
  }
}

TEST(NetParametersSave, TheModemSpeedIsSetWhenItDiffersFromTheSpeedInUse) {
  const struct {
    EConnectionType type;
    bool synchronized;
    bool phoneDialled;
    // The speed the settings ask for, against the one the modem link works with in the next
    // member. A stored 5 with 3 in use makes a change due; 3 with 3 does not.
    std::int32_t stored;
    std::int32_t inUse;
    bool due;
  } cases[] = {
      {EConnectionType::kModem, true, true, 5, 3, true},
      {EConnectionType::kModem, true, true, 3, 3, false},   // nothing to change
      {EConnectionType::kModem, true, false, 5, 3, false},  // no number dialled
      {EConnectionType::kModem, false, true, 5, 3, false},  // the network parameters not synchronised
      {EConnectionType::kDirect, true, true, 5, 3, false},  // no modem on the line
  };
  for (const auto& c : cases) {
    SAppSettings settings = Connected(c.synchronized, c.type);
    settings.modem_baud_rate = c.stored;
    // The network values equal the stored ones and the baud box is disabled, so only the
    // unsynchronised row has a write due. In the other rows the modem decision is reached
    // directly.
    CNetParametersSave save(settings, Entered(3, 16, 1, false), true, c.inUse);
    if (save.WriteDue()) save.WriteEnded(false, true, ModbusError::Timeout);  // stays unsynchronised
    EXPECT_EQ(save.ModemSpeedDue(c.phoneDialled), c.due)
        << c.synchronized << c.phoneDialled << " " << c.stored << "/" << c.inUse;
  }
}

TEST(NetParametersSave, AFailedModemSpeedPutsTheSpeedInUseBack) {
  // The speed is put back when the command was cancelled, or when it failed with a status other
  // than Success or Timeout. The flags count as well as the status: {true, false, Success}
  // restores, {false, true, Success} does not.
  const struct {
    bool cancelled;
    bool failed;
    ModemStatus status;
    bool restored;
  } cases[] = {
      {false, false, ModemStatus::Success, false},      {false, true, ModemStatus::Success, false},
      {false, true, ModemStatus::Timeout, false},       {false, true, ModemStatus::InvalidAnswer, true},
      {false, true, ModemStatus::NoModemChannel, true}, {true, true, ModemStatus::Cancelled, true},
      {true, false, ModemStatus::Success, true},
  };
  for (const auto& c : cases) {
    SAppSettings settings = Connected(true, EConnectionType::kModem);
    // Code 9 is wanted, which ModemBaud turns into 115200, while code 3 is in use. With two
    // different codes, the value left in the settings shows which way the stage ended.
    settings.modem_baud_rate = 9;
    CNetParametersSave save(settings, Entered(3, 16, 1, false), true, 3);
    // No network write may be pending here, since the modem stage comes after it and needs
    // synchronised parameters.
    ASSERT_FALSE(save.WriteDue());
    ASSERT_TRUE(save.ModemSpeedDue(true));
    EXPECT_EQ(save.ModemBaud(), 115200u);
    save.ModemSpeedEnded(c.cancelled, c.failed, c.status);
    EXPECT_EQ(save.ModemSpeedRestored(), c.restored) << ToInt(c.status);
    // Here a time-out keeps the new speed, as it keeps new network values, but the restored value
    // is the speed in use passed at construction and not an earlier content of the settings.
    EXPECT_EQ(settings.modem_baud_rate, c.restored ? 3 : 9) << ToInt(c.status);
    EXPECT_TRUE(save.ConfigureWithSpeed()) << ToInt(c.status);  // with the speed the settings hold now
  }
}

// The choice depends on nothing but whether the link is open, so the function is static and can be
// asked without a save object.
TEST(NetParametersSave, TheLinkIsConfiguredWhenOpenAndReopenedOtherwise) {
  EXPECT_EQ(CNetParametersSave::LinkAction(true), ELinkAction::kConfigure);
  EXPECT_EQ(CNetParametersSave::LinkAction(false), ELinkAction::kOpen);
}

// --- The panel's other rules ---

TEST(ConnectionPanelRules, FieldsShowTheSettings) {
  // Address, both delays and the repeat count sit at the upper ends of their ranges, and the phone
  // number keeps its plus sign. The last check parses the texts back, so the conversion must lose
  // nothing in either direction.
  SAppSettings settings;
  settings.port_speed = 5;
  settings.device_address = 247;
  settings.call_delay = 50;
  settings.phone_number = "+74951234567";
  settings.modem_delay = 10000;
  settings.modem_repeat_count = 99;
  const SConnectionFields fields = ConnectionFieldsFromSettings(settings);
  EXPECT_EQ(fields, (SConnectionFields{5, "247", "50", "+74951234567", "10000", "99"}));
  EXPECT_EQ(NetParametersFromFields(fields), (SNetParameters{5, 247, 50}));
}

TEST(ConnectionPanelRules, DefaultsAreShownOnly) {
  SAppSettings settings = Connected(true);
  // Moved away from 3, 16 and 1, which are also the defaults. Otherwise the test could not tell
  // defaults that are only shown from defaults that were stored.
  settings.port_speed = 7;
  settings.device_address = 20;
  settings.call_delay = 5;
  SConnectionFields fields = ConnectionFieldsFromSettings(settings);
  ShowNetDefaults(fields);
  EXPECT_EQ(NetParametersFromFields(fields), (SNetParameters{3, 16, 1}));
  EXPECT_EQ(DefaultNetParameters(), (SNetParameters{3, 16, 1}));
  EXPECT_EQ(settings.port_speed, 7);
  EXPECT_EQ(settings.device_address, 20);
  // The field shows 16 while the settings still hold 20, so it is pink until the user saves.
  EXPECT_EQ(ConnectionFieldState(settings, fields, EConnectionField::kAddress), EChangedState::kChanged);
}

TEST(ConnectionPanelRules, NetworkFieldsNeedTheFlagModemFieldsDoNot) {
  // For baud, address and delay either cause is enough for the changed state: a cleared flag or a
  // differing value. For the phone and modem fields the flag is ignored and only a difference
  // counts.
  const struct {
    EConnectionField field;
    bool synchronized;
    bool differs;
    EChangedState state;
  } cases[] = {
      {EConnectionField::kBaud, false, false, EChangedState::kChanged},
      {EConnectionField::kBaud, true, false, EChangedState::kNormal},
      {EConnectionField::kBaud, true, true, EChangedState::kChanged},
      {EConnectionField::kAddress, false, false, EChangedState::kChanged},
      {EConnectionField::kAddress, true, false, EChangedState::kNormal},
      {EConnectionField::kAddress, true, true, EChangedState::kChanged},
      {EConnectionField::kDelay, false, false, EChangedState::kChanged},
      {EConnectionField::kDelay, true, false, EChangedState::kNormal},
      {EConnectionField::kDelay, true, true, EChangedState::kChanged},
      {EConnectionField::kPhone, false, false, EChangedState::kNormal},
      {EConnectionField::kPhone, false, true, EChangedState::kChanged},
      {EConnectionField::kModemDelay, false, false, EChangedState::kNormal},
      {EConnectionField::kModemDelay, true, true, EChangedState::kChanged},
      {EConnectionField::kRepeatCount, false, false, EChangedState::kNormal},
      {EConnectionField::kRepeatCount, false, true, EChangedState::kChanged},
  };
  for (const auto& c : cases) {
    SAppSettings settings = Connected(c.synchronized);
    settings.phone_number = "123";
    // The fields start as an exact image of the settings. A row that differs then edits one of
    // them, so any change of state comes from that field or from the flag.
    SConnectionFields fields = ConnectionFieldsFromSettings(settings);
    if (c.differs) {
      switch (c.field) {
        case EConnectionField::kBaud:
          fields.baud_code = 4;
          break;
        case EConnectionField::kAddress:
          fields.address = "17";
          break;
        case EConnectionField::kDelay:
          fields.delay = "2";
          break;
        case EConnectionField::kPhone:
          // Differs from the stored "123" by the plus sign alone, which must count as a change:
          // the phone is compared as text.
          fields.phone = "+123";
          break;
        case EConnectionField::kModemDelay:
          fields.modem_delay = "999";
          break;
        case EConnectionField::kRepeatCount:
          fields.repeat_count = "5";
          break;
        case EConnectionField::kCount:
          break;
      }
    }
    EXPECT_EQ(ConnectionFieldState(settings, fields, c.field), c.state)
        << static_cast<int>(c.field) << " sync " << c.synchronized << " differs " << c.differs;
  }
}

TEST(ConnectionPanelRules, ModemFieldsTakeEffectAsTyped) {
  // A typed value is taken only if its field is visible and the text lies within its bounds. In
  // the other cases the function returns nothing and the settings keep 1000 and 4.
  const struct {
    EConnectionField field;
    bool visible;
    std::string text;
    bool applied;
  } cases[] = {
      {EConnectionField::kRepeatCount, true, "3", false},  // below 4
      {EConnectionField::kRepeatCount, true, "12", true},
      {EConnectionField::kRepeatCount, true, "99", true},
      {EConnectionField::kRepeatCount, true, "100", false},
      {EConnectionField::kRepeatCount, false, "12", false},  // hidden with RS-232
      {EConnectionField::kModemDelay, true, "0", true},
      {EConnectionField::kModemDelay, true, "2500", true},
      {EConnectionField::kModemDelay, true, "10001", false},
      {EConnectionField::kModemDelay, false, "2500", false},
  };
  for (const auto& c : cases) {
    SAppSettings settings;
    settings.modem_delay = 1000;
    settings.modem_repeat_count = 4;
    // Validity is worked out by the caller and handed in, as the panel does. The take functions
    // receive it together with the visibility and the text.
    const bool valid = WithinBounds(c.field, c.text);
    if (c.field == EConnectionField::kRepeatCount) {
      const auto count = TakeTypedModemRepeatCount(settings, c.visible, valid, c.text);
      EXPECT_EQ(count.has_value(), c.applied) << c.text;
      // The text is converted only if it was applied; otherwise the starting 4 must remain. Typing
      // "12" gives 12, typing "100" leaves 4.
      EXPECT_EQ(settings.modem_repeat_count, c.applied ? std::stoi(c.text) : 4) << c.text;
      if (count) {
        EXPECT_EQ(*count, std::stoi(c.text));
      }
    } else {
      // Unlike the repeat count, which returns just the new number, a delay returns the pair of
      // new and previous values. Typing "2500" gives {2500, 1000}.
      const auto change = TakeTypedModemDelay(settings, c.visible, valid, c.text);
      EXPECT_EQ(change.has_value(), c.applied) << c.text;
      const std::uint32_t typed = static_cast<std::uint32_t>(std::stoul(c.text));
      EXPECT_EQ(settings.modem_delay, c.applied ? typed : 1000u) << c.text;
      if (change) {
        EXPECT_EQ(*change, (SModemDelayChange{typed, 1000}));
      }
    }
    // Applied, the field equals the settings and is painted normal.
    if (c.applied) {
      // The typed text is put back over the generated one, so the comparison is made with what the
      // user sees.
      SConnectionFields fields = ConnectionFieldsFromSettings(settings);
      (c.field == EConnectionField::kRepeatCount ? fields.repeat_count : fields.modem_delay) = c.text;
      EXPECT_EQ(ConnectionFieldState(settings, fields, c.field), EChangedState::kNormal) << c.text;
    }
  }
}

// A modem delay or repeat count out of its bounds is pink even where the
// settings hold the same number (a configuration file may bring one), and is
// never stored; one within its bounds is stored as shown.
TEST(ConnectionPanelRules, ModemFieldsOutOfBoundsArePinkAndNotStored) {
  const struct {
    EConnectionField field;
    const char* text;
    bool inBounds;
  } cases[] = {
      {EConnectionField::kModemDelay, "0", true},       {EConnectionField::kModemDelay, "10000", true},
      {EConnectionField::kModemDelay, "10001", false},  {EConnectionField::kModemDelay, "60000", false},
      {EConnectionField::kRepeatCount, "4", true},      {EConnectionField::kRepeatCount, "99", true},
      {EConnectionField::kRepeatCount, "3", false},     {EConnectionField::kRepeatCount, "0", false},
      {EConnectionField::kRepeatCount, "", false},      {EConnectionField::kRepeatCount, "x", false},
  };
  for (const auto& c : cases) {
    const bool delay = c.field == EConnectionField::kModemDelay;
    EXPECT_EQ(IsModemFieldInBounds(c.field, c.text), c.inBounds) << c.text;
    SAppSettings settings;
    settings.modem_delay = 1000;
    settings.modem_repeat_count = 4;
    SConnectionFields fields = ConnectionFieldsFromSettings(settings);
    (delay ? fields.modem_delay : fields.repeat_count) = c.text;

    // Stored only within the bounds; the other field is stored as shown.
    SAppSettings stored = settings;
    // Both start values are valid and differ from what the fields show, so a stored value and a
    // skipped one can be told apart. For "10001" the delay stays 1, while the repeat count still
    // moves from 5 to 4.
    stored.modem_delay = 1;
    stored.modem_repeat_count = 5;
    StoreModemFields(stored, fields);
    const std::uint32_t number = ParseLeadingUnsigned(c.text);
    if (delay) {
      EXPECT_EQ(stored.modem_delay, c.inBounds ? number : 1u) << c.text;
      EXPECT_EQ(stored.modem_repeat_count, 4);
    } else {
      EXPECT_EQ(stored.modem_repeat_count, c.inBounds ? static_cast<std::int32_t>(number) : 5) << c.text;
      EXPECT_EQ(stored.modem_delay, 1000u);
    }

    // The same number in the settings: normal within the bounds, pink out of them.
    if (delay)
      settings.modem_delay = static_cast<std::uint16_t>(number);
    else
      settings.modem_repeat_count = static_cast<std::int32_t>(number);
    // Fields and settings now hold the same number, so a changed state can come only from the
    // bounds. The largest sample delay, 60000, still fits the 16-bit cast above and is not wrapped
    // to another value.
    EXPECT_EQ(ConnectionFieldState(settings, fields, c.field),
              c.inBounds ? EChangedState::kNormal : EChangedState::kChanged)
        << c.text;
  }
}

TEST(ConnectionPanelRules, EditLimits) {
  const struct {
    EConnectionField field;
    // Counts characters and matches the longest valid number: 247 takes three and 10000 takes
    // five. It does not replace the bounds, since three digits still allow 999 and two digits
    // still allow a repeat count of 3.
    int inputLimit;
    bool digitsOnly;
    // Both are 0 for the phone number, which is text and has no numeric range.
    double lower, upper;
  } cases[] = {
      {EConnectionField::kAddress, 3, true, 1, 247},    {EConnectionField::kDelay, 2, true, 0, 50},
      {EConnectionField::kPhone, 16, false, 0, 0},      {EConnectionField::kModemDelay, 5, true, 0, 10000},
      {EConnectionField::kRepeatCount, 2, true, 4, 99},
  };
  for (const auto& c : cases) {
    const SEditLimits limits = ConnectionFieldLimits(c.field);
    EXPECT_EQ(limits.inputLimit, c.inputLimit) << static_cast<int>(c.field);
    EXPECT_EQ(limits.digitsOnly, c.digitsOnly) << static_cast<int>(c.field);
    EXPECT_EQ(limits.lower, c.lower) << static_cast<int>(c.field);
    EXPECT_EQ(limits.upper, c.upper) << static_cast<int>(c.field);
  }
}

TEST(ConnectionPanelRules, ConnectionTypeShowsItsFields) {
  const struct {
    EConnectionType chosen;
    // Tells whether the modem was the choice before this one. Together with the running link it
    // decides the fourth layout flag, the request to stop: that is set only when the modem is
    // newly chosen while the link runs.
    bool modemFieldsWereEnabled;
    bool linkRunning;
    SConnectionTypeLayout layout;
  } cases[] = {
      {EConnectionType::kDirect, false, false, {false, true, true, false}},
      // A device server: its address and protocol instead of the port; no modem to stop for.
      {EConnectionType::kTcp, false, true, {false, true, true, false, true}},
      {EConnectionType::kTcp, true, true, {false, true, true, false, true}},
      {EConnectionType::kDirect, true, true, {false, true, true, false}},
      // Switching to the modem while the link runs stops it first.
      {EConnectionType::kModem, false, true, {true, false, false, true}},
      {EConnectionType::kModem, false, false, {true, false, false, false}},
      // The modem was chosen already: nothing to stop.
      {EConnectionType::kModem, true, true, {true, false, false, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConnectionTypeLayout(c.chosen, c.modemFieldsWereEnabled, c.linkRunning), c.layout)
        << ToInt(c.chosen) << c.modemFieldsWereEnabled << c.linkRunning;
}

TEST(ConnectionPanelRules, AReadStoresAndSynchronises) {
  const struct {
    SNetParameters read;
    bool addressChanged;
  } cases[] = {
      {{3, 16, 1}, false},
      {{9, 200, 7}, true},
  };
  for (const auto& c : cases) {
    // Starts unsynchronised, so the flag found true afterwards must have been set by the read.
    SAppSettings settings = Connected(false);
    // The result tells only whether the address moved. Reading {9, 200, 7} over address 16 gives
    // true; reading {3, 16, 1} gives false, yet the values are still stored and the flag is still
    // set.
    EXPECT_EQ(StoreReadNetParameters(settings, c.read), c.addressChanged);
    EXPECT_EQ((SNetParameters{settings.port_speed, settings.device_address, settings.call_delay}), c.read);
    EXPECT_TRUE(settings.net_parameters_synchronized);
    const SConnectionFields fields = ConnectionFieldsFromSettings(settings);
    EXPECT_EQ(ConnectionFieldState(settings, fields, EConnectionField::kAddress), EChangedState::kNormal);
  }
}

TEST(ConnectionPanelRules, LinkText) {
  // The two speeds differ in every row, so using the wrong one would show. The modem row must
  // print 1200 from modem code 0, not 19200 from port code 5; RS-232 and TCP take the port speed.
  const struct {
    EConnectionType type;
    std::int32_t portSpeed;
    std::int32_t modemSpeed;
    const char* text;
  } cases[] = {
      {EConnectionType::kDirect, 5, 3, "ttyUSB1 (RS-232)  19200-8-1-Нет"},
      {EConnectionType::kDirect, 9, 3, "ttyUSB1 (RS-232)  115200-8-1-Нет"},
      {EConnectionType::kModem, 5, 0, "ttyUSB1 (Модем)  1200-8-1-Нет"},
      {EConnectionType::kTcp, 9, 0, "[2001:db8::7]:4001 (TCP)  115200-8-1-Нет"},
  };
  for (const auto& c : cases) {
    SAppSettings settings;
    // Port and server address are both filled in for every row, so the connection type alone
    // selects the one that is shown.
    settings.com_port = "ttyUSB1";
    settings.tcp_address = "[2001:db8::7]:4001";
    settings.SetConnectionType(c.type);
    settings.port_speed = c.portSpeed;
    settings.modem_baud_rate = c.modemSpeed;
    EXPECT_EQ(LinkDescription(settings, BuiltIn()), c.text);
  }
}

// The narrow panel shows the port on a row of its own, the line's settings
// below it: a long port path cannot push them out of view.
TEST(ConnectionPanelRules, LinkTextRows) {
  const std::string byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  SAppSettings settings;
  settings.com_port = byId;
  settings.SetConnectionType(EConnectionType::kDirect);
  settings.port_speed = 9;
  // The first row is the bare port and the second holds everything else. The one-line description
  // is the two joined by a single space, as the next check shows.
  EXPECT_EQ(LinkDescriptionRows(settings, BuiltIn()), (std::array<std::string, 2>{byId, "(RS-232)  115200-8-1-Нет"}));
  EXPECT_EQ(LinkDescription(settings, BuiltIn()), byId + " (RS-232)  115200-8-1-Нет");
  settings.SetConnectionType(EConnectionType::kModem);
  settings.modem_baud_rate = 3;
  // The port speed is still code 9 here, so 9600 can only come from the modem code 3.
  EXPECT_EQ(LinkDescriptionRows(settings, BuiltIn())[1], "(Модем)  9600-8-1-Нет");
}

TEST(ConnectionPanelRules, StatisticsText) {
  // The members are packets, then errors, and the percentage is errors over packets to two
  // decimals: 3 of 200 gives 1.50. With no packets the text must read 0.00, so the division by
  // zero has to be avoided.
  const struct {
    SNetworkStatistics statistics;
    const char* text;
  } cases[] = {
      {{0, 0}, "Пакетов: 0\r\nОшибок: 0 (0.00%)"},
      {{200, 3}, "Пакетов: 200\r\nОшибок: 3 (1.50%)"},
      {{3, 1}, "Пакетов: 3\r\nОшибок: 1 (33.33%)"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNetworkStatistics(BuiltIn(), c.statistics), c.text);
}

// A configuration file loaded while the link runs: the link's own fields
// show what the link uses, the logger's network parameters what the file
// holds; with the link stopped the file's link fields are the next Start's.
TEST(ConnectionPanelRules, FieldsAfterLoadShowTheLinkInUse) {
  SAppSettings inUse;
  inUse.phone_number = "1234567";
  inUse.modem_delay = 300;
  // Lies below the lower bound of 4 that typed repeat counts must meet. It is shown unchanged
  // while the link runs, because these fields report what is in use and are not validated here.
  inUse.modem_repeat_count = 2;
  SConnectionFields loaded;
  loaded.baud_code = 6;
  loaded.address = "42";
  loaded.delay = "5";
  loaded.phone = "9876543";
  loaded.modem_delay = "900";
  loaded.repeat_count = "7";

  // The same two sources serve both passes. Only link_started changes, and it switches phone,
  // modem delay and repeat count between them, while baud, address and delay come from the file
  // each time.
  for (const bool started : {true, false}) {
    SCOPED_TRACE(started ? "link running" : "link stopped");
    inUse.link_started = started;
    EXPECT_EQ(ShowsLinkInUseAfterLoad(inUse), started);
    const SConnectionFields shown = FieldsAfterLoad(loaded, inUse);
    EXPECT_EQ(shown.baud_code, 6);
    EXPECT_EQ(shown.address, "42");
    EXPECT_EQ(shown.delay, "5");
    EXPECT_EQ(shown.phone, started ? "1234567" : "9876543");
    EXPECT_EQ(shown.modem_delay, started ? "300" : "900");
    EXPECT_EQ(shown.repeat_count, started ? "2" : "7");
  }
}

TEST(ConnectionPanelRules, RecentServerAddresses) {
  // The history is one string with addresses separated by spaces, the latest first. It holds at
  // most eight: adding i:9 to the full list puts it in front and drops h:8. An empty or invalid
  // address adds nothing, but the stored list is still cleaned of junk and repeats.
  const struct {
    const char* stored;
    const char* used;
    const char* kept;
  } cases[] = {
      {"", "10.0.0.5:4001", "10.0.0.5:4001"},
      {"a.example:1 b.example:2", "b.example:2", "b.example:2 a.example:1"},  // to the front, once
      {"a.example:1", "not an address", "a.example:1"},
      {"x:1 junk y:2 x:1", "", "x:1 y:2"},  // what is no address goes
      {"a:1 b:2 c:3 d:4 e:5 f:6 g:7 h:8", "i:9", "i:9 a:1 b:2 c:3 d:4 e:5 f:6 g:7"},
  };
  for (const auto& c : cases) EXPECT_EQ(RememberTcpAddress(c.stored, c.used), c.kept) << c.stored << " + " << c.used;
  // Splits the same string for display. The brackets keep the colons of an IPv6 address apart from
  // the one before the port.
  EXPECT_EQ(TcpAddressHistory("[::1]:2 h:3"), (std::vector<std::string>{"[::1]:2", "h:3"}));
}

TEST(ConnectionPanelRules, SpeedScanOverTheNetworkNeedsRfc2217) {
  // RFC 2217 lets a client set the serial speed of a remote port, which a scan through several
  // speeds depends on. The result is therefore true only for a TCP link in another mode; a local
  // port can change its speed directly.
  SAppSettings settings;
  EXPECT_FALSE(ScanNeedsRfc2217(settings));  // RS-232
  settings.SetConnectionType(EConnectionType::kTcp);
  EXPECT_TRUE(ScanNeedsRfc2217(settings));
  // The settings hold the mode as a number, hence the conversion from the enumeration.
  settings.tcp_mode = ToInt(ETcpMode::kRfc2217);
  EXPECT_FALSE(ScanNeedsRfc2217(settings));
}
