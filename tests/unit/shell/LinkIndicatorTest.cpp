#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/Localization.h"
#include "core/shell/LinkIndicator.h"

using namespace tarvik;

namespace {

using Decision = CLinkIndicator::SDecision;
using Display = CLinkIndicator::EDisplay;
using Timer = CLinkIndicator::ETimer;

constexpr ModbusError kOk = ModbusError::Success;
constexpr ModemStatus kNoModem = ModemStatus::Success;

Decision Up(Timer timer = Timer::kKeep, bool readAll = false, bool identification = false) {
  return {true, true, timer, identification, readAll};
}
Decision Lost(Timer timer = Timer::kKeep) { return {true, false, timer, false, false}; }

// Counts `seconds` ticks of the lost-seconds timer.
void Tick(CLinkIndicator& indicator, int seconds) {
  for (int i = 0; i < seconds; ++i) indicator.OnSecondsTick();
}

}  // namespace

TEST(LinkIndicator, WhatAResultMeans) {
  const struct {
    ModbusError code;
    ModemStatus modem;
    bool lost, cancelled;
  } cases[] = {
      {ModbusError::Success, ModemStatus::Success, false, false},
      {ModbusError::WriteFailed, ModemStatus::Success, true, false},
      {ModbusError::ReadFailed, ModemStatus::Success, true, false},
      {ModbusError::NotInitialized, ModemStatus::Success, true, false},
      {ModbusError::PortNotOpened, ModemStatus::Success, true, false},
      {ModbusError::Timeout, ModemStatus::Success, true, false},
      // The logger answered, if wrongly: the link is up.
      {ModbusError::CrcError, ModemStatus::Success, false, false},
      {ModbusError::InvalidAnswerData, ModemStatus::Success, false, false},
      {ModbusError::DeviceBusy, ModemStatus::Success, false, false},
      {ModbusError::Cancelled, ModemStatus::Success, false, true},
      {ModbusError::Success, ModemStatus::Timeout, true, false},
      {ModbusError::Success, ModemStatus::ReadError, true, false},
      {ModbusError::Success, ModemStatus::WriteError, true, false},
      {ModbusError::Success, ModemStatus::InvalidAnswer, false, false},
      {ModbusError::Success, ModemStatus::NoModemChannel, true, false},
      {ModbusError::Success, ModemStatus::PortNotOpened, true, false},
      {ModbusError::Success, ModemStatus::Cancelled, false, true},
      // A loss wins over a cancellation.
      {ModbusError::Timeout, ModemStatus::Cancelled, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CLinkIndicator::IsLinkLost(c.code, c.modem), c.lost) << ToInt(c.code) << "/" << ToInt(c.modem);
    EXPECT_EQ(CLinkIndicator::IsCancelled(c.code, c.modem), c.cancelled) << ToInt(c.code) << "/" << ToInt(c.modem);
  }
  CLinkIndicator indicator;
  EXPECT_EQ(indicator.OnResult(ModbusError::Timeout, ModemStatus::Cancelled, true, true), Lost(Timer::kStart));
}

// The first good answer after start reads everything once.
TEST(LinkIndicator, FirstAnswerReadsEverything) {
  const CLocalization localization;
  CLinkIndicator indicator;
  EXPECT_EQ(indicator.Display(), Display::kNeverConnected);
  EXPECT_EQ(indicator.IndicatorImage(), 7);
  EXPECT_EQ(indicator.IndicatorText(localization), "Связь не установлена");
  EXPECT_TRUE(indicator.ReadAllPending());

  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true), Up(Timer::kKeep, true));
  EXPECT_EQ(indicator.Display(), Display::kConnected);
  EXPECT_EQ(indicator.IndicatorImage(), 8);
  EXPECT_EQ(indicator.IndicatorText(localization), "Связь установлена");
  EXPECT_FALSE(indicator.ReadAllPending());
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true), Up());
}

// Unplugging: the indicator turns off at the next poll; plugging back within
// five minutes turns it on without re-reading; after five minutes or more
// everything is read again.
TEST(LinkIndicator, UnpluggingAndPluggingBack) {
  const struct {
    int lostSeconds;
    bool readAll;
  } cases[] = {{0, false}, {1, false}, {299, false}, {300, true}, {301, true}, {1000, true}};
  for (const auto& c : cases) {
    CLinkIndicator indicator;
    indicator.OnResult(kOk, kNoModem, true, true);
    EXPECT_EQ(indicator.OnResult(ModbusError::Timeout, kNoModem, true, true), Lost(Timer::kStart));
    EXPECT_EQ(indicator.Display(), Display::kLost);
    // More failed polls while the count runs leave the timer alone.
    EXPECT_EQ(indicator.OnResult(ModbusError::PortNotOpened, kNoModem, true, true), Lost());
    Tick(indicator, c.lostSeconds);
    EXPECT_EQ(indicator.LostSeconds(), std::min(c.lostSeconds, 300));
    EXPECT_EQ(indicator.SecondsTimerRunning(), c.lostSeconds < 300) << c.lostSeconds;

    const Timer stop = c.lostSeconds < 300 ? Timer::kStop : Timer::kKeep;
    EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true), Up(stop, c.readAll)) << c.lostSeconds;
    EXPECT_EQ(indicator.Display(), Display::kConnectedAgain);
    EXPECT_EQ(indicator.LostSeconds(), 0);
    EXPECT_FALSE(indicator.SecondsTimerRunning());
  }
}

TEST(LinkIndicator, TheCountStopsItselfAtThreeHundred) {
  CLinkIndicator indicator;
  indicator.OnResult(kOk, kNoModem, true, true);
  indicator.OnResult(ModbusError::ReadFailed, kNoModem, true, true);
  for (int second = 1; second < 300; ++second) ASSERT_TRUE(indicator.OnSecondsTick()) << second;
  EXPECT_FALSE(indicator.OnSecondsTick());
  EXPECT_EQ(indicator.LostSeconds(), 300);
  // A late tick counts no further; a new loss does not start the count again.
  EXPECT_FALSE(indicator.OnSecondsTick());
  EXPECT_EQ(indicator.LostSeconds(), 300);
  EXPECT_EQ(indicator.OnResult(ModbusError::Timeout, kNoModem, true, true), Lost());
  // Lost again later: the count starts from 0.
  indicator.OnResult(kOk, kNoModem, true, true);
  EXPECT_EQ(indicator.OnResult(ModbusError::Timeout, kNoModem, true, true), Lost(Timer::kStart));
}

// A cancelled exchange changes nothing, connected or lost; neither does a
// result while the link is stopped.
TEST(LinkIndicator, CancelledAndStoppedChangeNothing) {
  CLinkIndicator indicator;
  EXPECT_EQ(indicator.OnResult(ModbusError::Cancelled, kNoModem, true, true), Decision{});
  EXPECT_TRUE(indicator.ReadAllPending());
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, false, true), Decision{});
  EXPECT_EQ(indicator.Display(), Display::kNeverConnected);

  indicator.OnResult(kOk, kNoModem, true, true);
  indicator.OnResult(ModbusError::Timeout, kNoModem, true, true);
  Tick(indicator, 5);
  EXPECT_EQ(indicator.OnResult(kOk, ModemStatus::Cancelled, true, true), Decision{});
  EXPECT_EQ(indicator.Display(), Display::kLost);
  EXPECT_EQ(indicator.LostSeconds(), 5);
  EXPECT_FALSE(indicator.IndicatorConnected());
}

// A loss before the first good answer keeps "never connected".
TEST(LinkIndicator, LossBeforeTheFirstAnswer) {
  CLinkIndicator indicator;
  EXPECT_EQ(indicator.OnResult(ModbusError::PortNotOpened, kNoModem, true, true), Lost(Timer::kStart));
  EXPECT_EQ(indicator.Display(), Display::kNeverConnected);
  Tick(indicator, 400);
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true), Up(Timer::kKeep, true));
  EXPECT_EQ(indicator.Display(), Display::kConnected);
}

// Pressing Pause twice stops and restarts the link: the indicator disappears
// and reappears; the identification is asked for again with every good
// answer until its answer has come (a paused queue drops what waits in it).
TEST(LinkIndicator, StopAndStartAgain) {
  const CLocalization localization;
  CLinkIndicator indicator;
  indicator.OnResult(kOk, kNoModem, true, true);
  indicator.OnResult(ModbusError::Timeout, kNoModem, true, true);
  Tick(indicator, 10);

  const auto stop = indicator.OnStartStop(true);
  EXPECT_EQ(stop, (CLinkIndicator::SStartStop{false, 6, false, Lost(Timer::kStop)}));
  EXPECT_EQ(indicator.Display(), Display::kNeverConnected);
  EXPECT_EQ(indicator.LostSeconds(), 0);
  EXPECT_TRUE(indicator.IdentificationPending());
  EXPECT_EQ(indicator.IndicatorText(localization), "Связь не установлена");
  // While stopped, results change nothing.
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, false, true), Decision{});

  const auto start = indicator.OnStartStop(false);
  EXPECT_EQ(start, (CLinkIndicator::SStartStop{true, 5, true, Decision{}}));

  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true), Up(Timer::kKeep, false, true));
  EXPECT_EQ(indicator.Display(), Display::kConnected);
  EXPECT_TRUE(indicator.IdentificationPending());  // queued, perhaps dropped
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true), Up(Timer::kKeep, false, true));
  indicator.IdentificationAnswered();
  EXPECT_FALSE(indicator.IdentificationPending());
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true), Up());

  // Stopping with nothing counting has no timer to stop.
  EXPECT_EQ(indicator.OnStartStop(true).indicator, Lost(Timer::kKeep));
}

// A new device address while the link is stopped reads everything at the
// first good answer after the start; while it runs it does not.
TEST(LinkIndicator, DeviceAddressChanged) {
  CLinkIndicator indicator;
  indicator.OnResult(kOk, kNoModem, true, true);
  indicator.OnDeviceAddressChanged(true);
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true), Up());

  indicator.OnStartStop(true);
  indicator.OnDeviceAddressChanged(false);
  EXPECT_TRUE(indicator.ReadAllPending());
  indicator.OnStartStop(false);
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true), Up(Timer::kKeep, true, true));
}

// The console tool reads nothing and asks for no identification, but the
// pending read-all is used up all the same.
TEST(LinkIndicator, ConsoleMode) {
  CLinkIndicator indicator;
  indicator.OnStartStop(true);
  indicator.OnStartStop(false);
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, false), Up());
  EXPECT_FALSE(indicator.ReadAllPending());
  EXPECT_TRUE(indicator.IdentificationPending());
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true), Up(Timer::kKeep, false, true));
}

// The first read-all falls due with the first good answer; one that comes
// while it cannot run (a modem's dial answers while the link is set up and
// polling is off) waits for the next good answer that finds it possible.
TEST(LinkIndicator, AReadAllDueWhileItCannotRunWaits) {
  CLinkIndicator indicator;
  indicator.AskIdentification();
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true, false), Up(Timer::kKeep, false, true));
  EXPECT_TRUE(indicator.ReadAllPending());
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true, false), Up(Timer::kKeep, false, true));
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true, true), Up(Timer::kKeep, true, true));
  EXPECT_FALSE(indicator.ReadAllPending());
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true, true), Up(Timer::kKeep, false, true));
  indicator.IdentificationAnswered();
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true, true), Up());

  // The read-all after 300 s of loss waits likewise.
  indicator.OnResult(ModbusError::Timeout, kNoModem, true, true);
  Tick(indicator, 300);
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true, false), Up(Timer::kKeep, false));
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true, true), Up(Timer::kKeep, true));
}

// A port that cannot be opened when the link starts or changes port is a
// lost link, as one that went away; an open port or a stopped link changes
// nothing.
TEST(LinkIndicator, APortThatCannotBeOpenedIsALostLink) {
  CLinkIndicator indicator;
  indicator.OnResult(kOk, kNoModem, true, true);
  EXPECT_EQ(indicator.OnLinkOpened(true, true), Decision{});
  EXPECT_EQ(indicator.OnLinkOpened(false, false), Decision{});
  EXPECT_TRUE(indicator.IndicatorConnected());
  EXPECT_EQ(indicator.OnLinkOpened(false, true), Lost(Timer::kStart));
  EXPECT_FALSE(indicator.IndicatorConnected());
  EXPECT_EQ(indicator.Display(), Display::kLost);
  EXPECT_EQ(indicator.OnResult(kOk, kNoModem, true, true), Up(Timer::kStop));
}
