// The device link facade: before any port, port changes, closing from another
// thread, a line that goes away, the device lock, deferred settings, the
// statistics and the rounds of a modem connection.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "SimLinkTest.h"
#include "TempDir.h"
#include "core/base/Localization.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

TEST(ModBusHelperNoPortTest, EveryOperationFailsWith34) {
  CModBusHelper link;
  std::vector<std::pair<ModbusError, ModemStatus>> statusPane;
  std::vector<std::pair<ModbusError, ModemStatus>> mainWindow;
  const CSubscription first =
      link.ResultReported().Subscribe([&](ModbusError e, ModemStatus m) { statusPane.emplace_back(e, m); });
  const CSubscription second =
      link.ResultReported().Subscribe([&](ModbusError e, ModemStatus m) { mainWindow.emplace_back(e, m); });
  EXPECT_FALSE(link.GetSlaveId(1));
  EXPECT_FALSE(link.ReadRegisters(1, 0, 1));
  SLineSettings line;
  EXPECT_FALSE(link.ReadSettings(line));
  EXPECT_FALSE(link.CloseConnection());  // silently
  const auto expected =
      std::vector<std::pair<ModbusError, ModemStatus>>(3, {ModbusError::NotInitialized, ModemStatus::Success});
  EXPECT_EQ(statusPane, expected);
  EXPECT_EQ(mainWindow, expected);
  EXPECT_EQ(link.GetNetworkStatistics().packets, 0u);
  EXPECT_EQ(link.GetNetworkStatistics().errors, 3u);
  link.ResetCounters();
  EXPECT_EQ(link.GetNetworkStatistics().errors, 0u);
}

class ModBusHelperTest : public SimLinkTest {};

TEST_F(ModBusHelperTest, FailedOpenStillCreatesTheLinkAndChangePortReopens) {
  CModBusHelper link;
  ASSERT_TRUE(link.ChangePort("/dev/tarvik-no-such-port"));
  ASSERT_TRUE(link.GetMaster());
  EXPECT_FALSE(link.GetPort()->IsOpen());
  EXPECT_FALSE(link.GetSlaveId(kAddress));
  EXPECT_EQ(link.GetMaster()->GetLastError(), ModbusError::PortNotOpened);
  EXPECT_FALSE(link.SetSettings({115200, 8, Parity::None, StopBits::One}, true));
  EXPECT_EQ(link.GetMaster()->GetPreSendDelay(), 0u);

  // Move our fixture's link away from the logger and this one onto it.
  ASSERT_TRUE(m_link.ChangePort("/dev/tarvik-no-such-port") == false);
  ASSERT_TRUE(link.ChangePort(m_sim.PortPath()));
  ASSERT_TRUE(link.SetSettings({115200, 8, Parity::None, StopBits::One}, true));
  EXPECT_TRUE(link.GetSlaveId(kAddress));
  // A port change keeps the line settings and timeouts.
  SCommTimeouts t;
  ASSERT_TRUE(link.ReadTimeouts(t));
  t.ReadTotalTimeoutConstant = 777;
  ASSERT_TRUE(link.SetTimeouts(t));
  ASSERT_TRUE(link.ChangePort(m_sim.PortPath()));
  SCommTimeouts after;
  ASSERT_TRUE(link.ReadTimeouts(after));
  EXPECT_EQ(after, t);
  SLineSettings line;
  ASSERT_TRUE(link.ReadSettings(line));
  EXPECT_EQ(line.baud, 115200u);
  EXPECT_TRUE(link.GetSlaveId(kAddress));
}

TEST_F(ModBusHelperTest, CloseConnectionEndsAReadOfAnotherThreadAtOnce) {
  m_sim.AnswerNothing(-1);
  ASSERT_TRUE(m_link.IncreaseReadTimeout(600000));  // the read would wait ten minutes
  std::atomic<bool> result{true};
  std::thread worker([&] { result = m_link.ReadRegisters(kAddress, 0, 1) != nullptr; });
  ASSERT_TRUE(m_sim.WaitForRequestCount(1, 10s));  // the worker waits for the answer now
  EXPECT_TRUE(m_link.CloseConnection());
  worker.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(StatusPane().back().first, ModbusError::Cancelled);
  EXPECT_EQ(Master().GetErrorCount(), 0u);
  // The port is closed: later operations report "port not opened".
  EXPECT_FALSE(m_link.GetPort()->IsOpen());
  EXPECT_FALSE(m_link.GetPort()->GetCancelEvent().IsSet());
  EXPECT_FALSE(m_link.ReadRegisters(kAddress, 0, 1));
  EXPECT_EQ(LastError(), ModbusError::PortNotOpened);
  EXPECT_TRUE(m_link.CloseConnection());  // already closed counts as success
}

TEST_F(ModBusHelperTest, LineGoneInATransactionClosesThePortForGood) {
  m_sim.DropLineOnNextRequest();
  EXPECT_FALSE(m_link.ReadRegisters(kAddress, 0, 1));
  EXPECT_EQ(LastError(), ModbusError::PortNotOpened);
  EXPECT_EQ(m_sim.GetRequestCount(), 1);
  EXPECT_EQ(Master().GetPacketCount(), 1u);  // not retried
  EXPECT_FALSE(m_link.GetPort()->IsOpen());
  ASSERT_TRUE(m_sim.RestoreLine());
  EXPECT_FALSE(m_link.GetSlaveId(kAddress));
  EXPECT_EQ(LastError(), ModbusError::PortNotOpened);
  EXPECT_EQ(m_sim.GetRequestCount(), 1);
  EXPECT_EQ(StatusPane().back(), std::make_pair(ModbusError::PortNotOpened, ModemStatus::Success));
}

class ModBusHelperReconnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SSimSettings settings = CSimLink::Settings(115200);
    settings.link = m_dir / "port";
    m_logger = std::make_unique<CSimLink>(settings);
    m_logger->m_link.SetReconnectAttempts(3);
    ASSERT_TRUE(m_logger->Open());
  }
  TempDir m_dir;
  std::unique_ptr<CSimLink> m_logger;
};

TEST_F(ModBusHelperReconnectTest, PortComesBackWithTheDevice) {
  // The adapter goes away under the first request and is back 0.3 s later.
  // The read reopens it after its 1 s wait; the answer to the lost request
  // never comes (40), and the retry gets through on the new terminal.
  m_logger->m_sim.SetRegister(3, 0x0102);
  m_logger->m_sim.DropLineOnNextRequest(300ms);
  auto data = m_logger->m_link.ReadRegisters(CSimLink::kAddress, 3, 1);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->data, (Bytes{1, 2}));
  EXPECT_TRUE(m_logger->m_link.GetPort()->IsOpen());
  EXPECT_EQ(m_logger->m_link.GetMaster()->GetPacketCount(), 2u);
  EXPECT_EQ(m_logger->m_link.GetMaster()->GetErrorCount(), 1u);
}

TEST_F(ModBusHelperTest, DeviceLockIsRecursiveAndEndsOnTheStopEvent) {
  ASSERT_TRUE(m_link.LockDevice());
  ASSERT_TRUE(m_link.LockDevice());  // again, same thread
  // An operation of this thread runs inside the held lock.
  EXPECT_TRUE(m_link.GetSlaveId(kAddress));

  CCancelEvent stop;
  std::atomic<int> locked{-1};
  std::thread other([&] { locked = m_link.LockDevice(&stop) ? 1 : 0; });
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(locked, -1);  // still waiting
  stop.Set();
  other.join();
  EXPECT_EQ(locked, 0);

  const auto notified = StatusPane().size();
  m_link.UnlockDevice();
  m_link.UnlockDevice();
  EXPECT_EQ(StatusPane().size(), notified + 2);  // each unlock reports

  // A free lock with a stop event already set is not taken; no report.
  EXPECT_FALSE(m_link.LockDevice(&stop));
  EXPECT_FALSE(m_link.GetSlaveId(kAddress, &stop));
  EXPECT_EQ(StatusPane().size(), notified + 2);
  // And nobody holds it now.
  std::thread third([&] {
    locked = m_link.LockDevice() ? 1 : 0;
    if (locked) m_link.UnlockDevice();
  });
  third.join();
  EXPECT_EQ(locked, 1);
}

TEST_F(ModBusHelperTest, DeferredSettingsTakeEffectAtTheEndOfTheNextOperation) {
  SCommTimeouts before;
  ASSERT_TRUE(m_link.ReadTimeouts(before));
  m_link.SetPendingModemDelay(1500, 1000);
  m_link.SetPendingRetryCount(5);
  EXPECT_EQ(Master().GetRetryCount(), 2);
  m_sim.AnswerNothing(-1);
  EXPECT_FALSE(m_link.ReadRegisters(kAddress, 0, 1));
  EXPECT_EQ(m_sim.GetRequestCount(), 3);  // the old retry count
  EXPECT_EQ(Master().GetRetryCount(), 5);
  SCommTimeouts after;
  ASSERT_TRUE(m_link.ReadTimeouts(after));
  EXPECT_EQ(after.ReadTotalTimeoutConstant, before.ReadTotalTimeoutConstant + 500);
}

TEST_F(ModBusHelperTest, ModemDelayTypedDigitByDigitAddsOnlyTheWholeChange) {
  SCommTimeouts before;
  ASSERT_TRUE(m_link.ReadTimeouts(before));
  // "2000" typed over "1000": every keystroke hands over the new value and
  // the one stored before it.
  m_link.SetPendingModemDelay(2, 1000);
  m_link.SetPendingModemDelay(20, 2);
  m_link.SetPendingModemDelay(200, 20);
  m_link.SetPendingModemDelay(2000, 200);
  EXPECT_TRUE(m_link.ReadRegisters(kAddress, 0, 1));
  SCommTimeouts after;
  ASSERT_TRUE(m_link.ReadTimeouts(after));
  EXPECT_EQ(after.ReadTotalTimeoutConstant, before.ReadTotalTimeoutConstant + 1000);
}

TEST_F(ModBusHelperTest, NetworkStatistics) {
  EXPECT_TRUE(m_link.ReadRegisters(kAddress, 0, 1));
  m_sim.CorruptCrc(1);
  EXPECT_TRUE(m_link.ReadRegisters(kAddress, 0, 1));
  const auto s = m_link.GetNetworkStatistics();
  EXPECT_EQ(s.packets, 3u);
  EXPECT_EQ(s.errors, 1u);
  EXPECT_EQ(FormatNetworkStatistics(CLocalization(), s), "Пакетов: 3\r\nОшибок: 1 (33.33%)");
  m_link.ResetCounters();
  EXPECT_EQ(m_link.GetNetworkStatistics().packets, 0u);
  EXPECT_EQ(m_link.GetNetworkStatistics().errors, 0u);
  EXPECT_EQ(FormatNetworkStatistics(CLocalization(), m_link.GetNetworkStatistics()), "Пакетов: 0\r\nОшибок: 0 (0.00%)");
}

TEST_F(ModBusHelperTest, ModemNeverDialedEndsAfterThreeRoundsWithoutTraffic) {
  // A failed transaction with a link error (40) on record, then a modem
  // connection whose modem is not connected and has no number to dial: no
  // transaction is sent and the rounds end with "link lost".
  m_sim.AnswerNothing(-1);
  Master().SetRetryCount(0);
  EXPECT_FALSE(m_link.ReadRegisters(kAddress, 0, 1));
  const int heard = m_sim.GetRequestCount();
  int lost = 0;
  const CSubscription lostSubscription = m_link.LinkLost().Subscribe([&] { ++lost; });
  m_link.SetConnectionKind(CModBusHelper::ConnectionKind::Modem);
  const auto before = StatusPane().size();
  EXPECT_FALSE(m_link.ReadRegisters(kAddress, 0, 1));
  EXPECT_EQ(m_sim.GetRequestCount(), heard);
  EXPECT_EQ(lost, 1);
  EXPECT_TRUE(m_link.IsModemLinkBroken());
  const auto results = StatusPane();
  ASSERT_EQ(results.size(), before + 1);  // the end of the operation only
  EXPECT_EQ(results.back(), std::make_pair(ModbusError::Timeout, ModemStatus::Success));
  EXPECT_TRUE(m_sim.GetModemCommands().empty());
}

// The window's look at the port never waits for the device lock, which
// another thread may hold for a long exchange.
TEST_F(ModBusHelperTest, ThePortOpenLookForWindowsNeverWaits) {
  EXPECT_TRUE(m_link.IsPortOpenNow());
  std::promise<void> locked;
  std::promise<void> release;
  std::thread holder([&] {
    ASSERT_TRUE(m_link.LockDevice());
    locked.set_value();
    release.get_future().wait();
    m_link.UnlockDevice();
  });
  locked.get_future().wait();
  EXPECT_TRUE(m_link.IsPortOpenNow());
  CCancelEvent stop;
  stop.Set();
  EXPECT_FALSE(m_link.IsPortOpen(&stop));  // the waiting look gives up on its stop event
  release.set_value();
  holder.join();
  ASSERT_TRUE(m_link.CloseConnection());
  EXPECT_FALSE(m_link.IsPortOpenNow());
  CModBusHelper unused;
  EXPECT_FALSE(unused.IsPortOpenNow());
}

}  // namespace
}  // namespace tarvik::test
