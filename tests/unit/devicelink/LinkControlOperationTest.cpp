// Opening, configuring and closing the link and hanging its modem up as
// operations on a worker, against the simulated logger behind its modem.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "SimLink.h"
#include "core/base/AppSettings.h"
#include "core/base/OperationRunner.h"
#include "core/devicelink/LinkControlOperation.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

constexpr const char* kFirstCall = "5551234";

SSimSettings ModemLogger() {
  SSimSettings s = CSimLink::Settings(115200);
  s.modem = true;
  s.dialDelay = 50ms;
  return s;
}

// The link's settings for the logger's port: direct at 115200 baud, or
// through the modem at 115200 baud with `phone`.
SAppSettings LinkSettings(const CSimLink& s, bool modem, const std::string& phone = {}) {
  SAppSettings settings;
  settings.com_port = s.m_sim.PortPath();
  settings.connection_type = modem ? 0 : 1;
  settings.port_speed = 9;
  settings.modem_baud_rate = 9;
  settings.modem_repeat_count = 1;
  settings.modem_delay = 0;
  settings.call_delay = 0;
  settings.phone_number = phone;
  return settings;
}

// Each action's steps as the line sees them, and what the run says about
// them: the operation runs on a worker and its outcome is read once it has
// completed.
TEST(LinkControlOperation, EachActionRunsItsStepsInOrder) {
  struct SCase {
    const char* name;
    ELinkAction action;  // every action but kOpen finds the link open and its modem's call up
    bool modem;          // the settings name a modem link
    std::string phone;
    bool failDial;
    Strings commands;  // modem commands after the first call's "ATD"
    bool portOpen;
    bool modemConnected;
    bool succeeded;
    bool dialDue;
    bool toBeStopped;
    int configured;  // LinkConfigured notifications
  };
  using A = ELinkAction;
  // clang-format off
  const std::vector<SCase> cases = {
      // name             action         modem  phone      fail   commands        port   call   ok     due    stop   cfg
      {"open direct",     A::kOpen,      false, "",        false, {},             true,  false, true,  false, false, 1},
      {"open a modem",    A::kOpen,      true,  "5550000", false, {"ATD5550000"}, true,  true,  true,  true,  false, 1},
      {"dial fails",      A::kOpen,      true,  "5550000", true,  {"ATD5550000"}, true,  false, false, true,  true,  1},
      {"nothing to dial", A::kOpen,      true,  "",        false, {},             true,  false, true,  false, false, 1},
      {"configure",       A::kConfigure, true,  "5550000", false, {},             true,  true,  true,  false, false, 1},
      {"hang up",         A::kHangUp,    true,  "",        false, {"+++", "ATH"}, true,  false, true,  false, false, 0},
      {"close",           A::kClose,     true,  "",        false, {"+++", "ATH"}, false, false, true,  false, false, 0},
  };
  // clang-format on
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A logger behind a modem, except for the direct link (a modem in
    // command mode would take its requests for commands).
    const bool openFirst = c.action != A::kOpen;
    CSimLink s(c.modem ? ModemLogger() : CSimLink::Settings(115200));
    ASSERT_TRUE(s.m_sim.Start());
    Strings expected = c.commands;
    if (openFirst) {
      ASSERT_TRUE(s.Open());
      s.m_link.SetConnectionKind(CModBusHelper::ConnectionKind::Modem);
      ASSERT_NE(s.m_link.ModemConnect(kFirstCall), 0u);
      expected.insert(expected.begin(), std::string("ATD") + kFirstCall);
    }
    if (c.failDial) s.m_sim.FailDials(1);
    int configured = 0;
    const CSubscription configuredSubscription = s.m_link.LinkConfigured().Subscribe([&] { ++configured; });

    auto operation = std::make_unique<CLinkControlOperation>(s.m_link, c.action, LinkSettings(s, c.modem, c.phone));
    CLinkControlOperation& op = *operation;
    COperationRunner runner(std::move(operation));
    ASSERT_EQ(runner.RunAndWait(), 1);
    ASSERT_TRUE(op.Completed());
    EXPECT_EQ(op.Action(), c.action);
    EXPECT_EQ(s.m_sim.GetModemCommands(), expected);
    EXPECT_EQ(op.PortOpen(), c.portOpen);
    EXPECT_EQ(s.m_link.IsPortOpenNow(), c.portOpen);
    EXPECT_EQ(s.m_link.IsModemConnected(), c.modemConnected);
    EXPECT_EQ(op.Succeeded(), c.succeeded);
    EXPECT_EQ(op.DialDue(), c.dialDue);
    EXPECT_EQ(op.LinkToBeStopped(), c.toBeStopped);
    EXPECT_EQ(configured, c.configured);
    if (c.failDial) {
      // The dial's outcome, as the status pane shows it.
      EXPECT_TRUE(op.Outcome().failed);
      EXPECT_EQ(op.Outcome().modem, ModemStatus::InvalidAnswer);
    }
    if (c.action == ELinkAction::kHangUp) {
      EXPECT_FALSE(op.Outcome().failed);
      EXPECT_EQ(op.Outcome().modem, ModemStatus::Success);
    }
    // An opened direct link talks to the logger at the configured speed.
    if (c.action == ELinkAction::kOpen && !c.modem) {
      EXPECT_NE(s.m_link.GetSlaveId(CSimLink::kAddress), nullptr);
    }
  }
}

// Closing from a worker while another thread waits for an answer that would
// take ten minutes: that exchange ends at once as cancelled, then the port
// closes; the thread that started the close only waits for the worker.
TEST(LinkControlOperation, CloseEndsTheExchangeOfAnotherThread) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  ASSERT_TRUE(s.SetReadTimeout(600000, 0));
  s.m_sim.AnswerNothing(1);
  std::atomic<bool> read{true};
  std::thread reader([&] { read = s.m_link.GetSlaveId(CSimLink::kAddress) != nullptr; });
  ASSERT_TRUE(s.m_sim.WaitForRequestCount(1, 20s));

  COperationRunner runner(std::make_unique<CLinkControlOperation>(s.m_link, ELinkAction::kClose, LinkSettings(s, false)));
  ASSERT_EQ(runner.RunAndWait(), 1);
  reader.join();
  EXPECT_FALSE(read.load());
  EXPECT_EQ(s.m_link.GetMaster()->GetLastError(), ModbusError::Cancelled);
  auto& op = static_cast<CLinkControlOperation&>(runner.Operation());
  EXPECT_TRUE(op.Succeeded());
  EXPECT_FALSE(op.PortOpen());
  EXPECT_FALSE(s.m_link.IsPortOpenNow());
}

// Cancelled before the dial (the busy dialog's Cancel during the pause that
// gives the modem a moment): nothing is dialed, the run says cancelled, and
// the link is to be stopped as after a failed dial.
TEST(LinkControlOperation, CancelledOpenDialsNothing) {
  CSimLink s(ModemLogger());
  ASSERT_TRUE(s.m_sim.Start());
  COperationRunner runner(
      std::make_unique<CLinkControlOperation>(s.m_link, ELinkAction::kOpen, LinkSettings(s, true, "5550000")));
  runner.Cancel();
  ASSERT_TRUE(runner.Start());
  EXPECT_EQ(runner.Wait(), 0);
  auto& op = static_cast<CLinkControlOperation&>(runner.Operation());
  EXPECT_TRUE(s.m_sim.GetModemCommands().empty());
  EXPECT_TRUE(op.LinkToBeStopped());
  EXPECT_TRUE(s.m_link.IsPortOpenNow());
}

}  // namespace
}  // namespace tarvik::test
