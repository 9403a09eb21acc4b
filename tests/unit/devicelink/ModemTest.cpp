// The modem channel: AT commands, their answers and statuses, the dial and
// the hang-up, and the redial of a broken link, against the simulated
// logger behind its simulated Hayes modem.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "DescriptorSink.h"
#include "RandomBytes.h"
#include "SimLinkTest.h"
#include "TempDir.h"
#include "core/devicelink/CommTimeouts.h"
#include "core/devicelink/DeviceOperation.h"
#include "core/devicelink/LinkSetup.h"
#include "core/devicelink/ModemConnectOperation.h"
#include "core/devicelink/ModemLink.h"
#include "core/base/AppSettings.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(ModemAnswers, ConnectSpeed) {
  struct Case {
    std::string_view answer;
    std::uint32_t speed;
  };
  const Case cases[] = {
      {"\r\nCONNECT 9600\r\n", 9600},
      {"\r\nCONNECT 12\r\n", 12},                // 14 bytes: the shortest accepted
      {"\r\nCONNECT 9600/ARQ\r\n", 9600},        // the speed ends at the first other byte
      {"\r\nCONNECT/115200\r\n", 115200},        // any one separator byte
      {"\r\nCONNECT 104857600\r\n", 104857600},  // the limit
      {"\r\nCONNECT 104857601\r\n", 0},
      {"\r\nCONNECT 99999999999999999999\r\n", 0},
      {"\r\nCONNECT\r\n", 0},    // 11 bytes
      {"\r\nCONNECT 1\r\n", 0},  // 13 bytes
      {"\r\nCONNECT ARQ\r\n", 0},
      {"\r\nCONNECT 0\r\n\r\n", 0},
      {"\r\nNO CARRIER\r\n", 0},
      {"\r\nCONNEXT 9600\r\n", 0},
      {"CONNECT 9600\r\n\r\n", 0},
      {"\r\nCONNECT 9600\r\r", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CModemLink::ConnectSpeed(Bytes(c.answer)), c.speed) << c.answer;
    EXPECT_EQ(CModemLink::IsConnect(Bytes(c.answer)), c.speed != 0) << c.answer;
  }
}

TEST(ModemAnswers, OkAndError) {
  EXPECT_TRUE(CModemLink::IsOk(Bytes("\r\nOK\r\n")));
  EXPECT_FALSE(CModemLink::IsOk(Bytes("\r\nERROR\r\n")));
  EXPECT_FALSE(CModemLink::IsOk(Bytes("\r\nOK\r\n\r\n")));
  EXPECT_TRUE(CModemLink::IsOkOrError(Bytes("\r\nOK\r\n")));
  EXPECT_TRUE(CModemLink::IsOkOrError(Bytes("\r\nERROR\r\n")));  // exactly 9 bytes
  EXPECT_FALSE(CModemLink::IsOkOrError(Bytes("\r\nERROR 3\r\n")));
  EXPECT_FALSE(CModemLink::IsOkOrError(Bytes("\r\nRING\r\n")));
}

// A phone number goes into the dial command as it is: only what the dial
// command takes may be in it, above all no CR, which would end the dial and
// make the rest commands of their own.
TEST(ModemNumbers, OnlyDialCharacters) {
  struct Case {
    std::string_view number;
    bool dial;
  };
  const Case cases[] = {
      {"5551234", true},
      {"+7 495 123-45-67", true},
      {"*99#", true},
      {"9,,5551234", true},
      {"W5551234P12T3", true},
      {"", true},  // no number: nothing to dial
      {"5551234\rATS0=1\rAT&W", false},
      {"5551234\r", false},
      {"\n5551234", false},
      {std::string_view("555\0" "1234", 8), false},
      {"5551234\x1b", false},
      {"5551234;", false},  // back to command mode after the dial
      {"555ATZ", false},
      {"9w5551234", false},  // the letters are upper case
      {"12+3", false},       // the international prefix comes first
      {"55512\xd0\x9a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CModemLink::IsDialText(c.number), c.dial) << c.number;
}

SSimSettings ModemSettings() {
  SSimSettings s = CSimLink::Settings(115200);
  s.modem = true;
  s.dialDelay = 50ms;
  return s;
}

class ModemTest : public SimLinkTest {
 public:
  ModemTest() : SimLinkTest(ModemSettings()) {}

 protected:
  void SetUp() override {
    SimLinkTest::SetUp();
    m_link.SetConnectionKind(CModBusHelper::ConnectionKind::Modem);
    Master().SetRetryCount(0);
  }

  CModemLink& Modem() { return *m_link.GetModemLink(); }
  SCommTimeouts Timeouts() {
    SCommTimeouts t;
    EXPECT_TRUE(m_link.ReadTimeouts(t));
    return t;
  }
  void Connect() {
    ASSERT_EQ(m_link.ModemConnect("5551234"), 115200u);
    ASSERT_TRUE(m_link.IsModemConnected());
  }
};

TEST_F(ModemTest, BaudRateCommand) {
  EXPECT_TRUE(m_link.SetModemSerialBaudRate("9600"));
  EXPECT_EQ(Modem().GetCommand(), "AT+IPR=9600\r");
  EXPECT_EQ(m_sim.GetModemCommands(), Strings{"AT+IPR=9600"});
  EXPECT_FALSE(Modem().GetLastFailed());
  EXPECT_EQ(StatusPane().back().second, ModemStatus::Success);
}

TEST_F(ModemTest, BaudTextOfSevenCharactersSendsNothing) {
  const auto packets = m_link.GetNetworkStatistics().packets;
  const auto notified = StatusPane().size();
  EXPECT_FALSE(m_link.SetModemSerialBaudRate("1152000"));
  EXPECT_FALSE(m_link.SetModemSerialBaudRate(""));
  EXPECT_TRUE(m_link.SetModemSerialBaudRate("115200"));  // six characters still go
  EXPECT_EQ(m_sim.GetModemCommands(), Strings{"AT+IPR=115200"});
  EXPECT_EQ(m_link.GetNetworkStatistics().packets, packets + 1);
  EXPECT_EQ(StatusPane().size(), notified + 1);
}

TEST_F(ModemTest, DialConnectsAndModbusPassesThrough) {
  EXPECT_FALSE(m_link.ReadRegisters(kAddress, 0, 1));  // no call: nothing is sent
  EXPECT_EQ(m_sim.GetRequestCount(), 0);
  EXPECT_EQ(m_sim.GetCommandModeNoise(), 0u);
  Connect();
  EXPECT_EQ(Modem().GetCommand(), "ATD5551234\r");
  EXPECT_EQ(m_link.GetPhoneNumber(), "5551234");
  EXPECT_TRUE(m_sim.IsInDataMode());
  EXPECT_NE(m_link.ReadRegisters(kAddress, 0, 1), nullptr);
  EXPECT_EQ(m_sim.GetRequestCount(), 1);
}

// A number with anything but dial characters is never dialled, wherever it
// comes from: not a byte reaches the modem, and the dial fails as a command
// that could not go. The modem link refuses a command with a control byte
// in it, whoever builds it.
TEST_F(ModemTest, NumberWithOtherCharactersIsNeverDialled) {
  m_sim.FailDials(-1);  // a failed dial would leave the modem reading what follows
  const auto packets = m_link.GetNetworkStatistics().packets;
  const std::string numbers[] = {"5551234\rATS0=1\rAT&W", "\rATS0=1\rATD5551234", "5551234\nATH", "5551234;",
                                 "12+3", std::string("555\0" "1234", 8), ""};
  for (const std::string& number : numbers) {
    EXPECT_EQ(m_link.ModemConnect(number), 0u) << number;
    EXPECT_EQ(Modem().GetLastStatus(), ModemStatus::WriteError) << number;
    EXPECT_TRUE(Modem().GetLastFailed());
    EXPECT_FALSE(m_link.IsModemConnected());
  }
  CModemConnectOperation fromSettings(m_link, "5551234\rATS0=1\rAT&W");
  EXPECT_EQ(fromSettings.Run(nullptr), 1);
  EXPECT_FALSE(fromSettings.IsConnected());
  EXPECT_FALSE(Modem().Command("H\rATZ", true, &CModemLink::IsOk, nullptr));
  EXPECT_FALSE(Modem().Command("+IPR=9600\x1b", true, &CModemLink::IsOk, nullptr));
  EXPECT_EQ(m_link.GetNetworkStatistics().packets, packets);
  EXPECT_EQ(m_sim.GetDialCount(), 0);
  EXPECT_EQ(m_sim.GetModemCommands(), Strings{});
  EXPECT_EQ(m_sim.GetCommandModeNoise(), 0u);

  // A number of dial characters still goes as it is.
  m_sim.FailDials(0);
  EXPECT_EQ(m_link.ModemConnect("+7 495-123,45"), 115200u);
  EXPECT_EQ(m_sim.GetModemCommands(), Strings{"ATD+7 495-123,45"});
}

TEST_F(ModemTest, RejectedConnectAnswers) {
  const std::string answers[] = {"\r\nCONNECT\r\n", "\r\nNO CARRIER\r\n", "\r\nBUSY\r\n", "\r\nCONNECT 104857601\r\n",
                                 "CONNECT 9600"};
  for (const std::string& answer : answers) {
    m_sim.ModemAnswerRaw(answer);
    EXPECT_EQ(m_link.ModemConnect("42"), 0u) << answer;
    EXPECT_EQ(Modem().GetLastStatus(), ModemStatus::InvalidAnswer) << answer;
    EXPECT_TRUE(Modem().GetLastFailed());
    EXPECT_FALSE(m_link.IsModemConnected());
    EXPECT_EQ(m_link.GetPhoneNumber(), "42");  // kept for redialing all the same
    EXPECT_EQ(StatusPane().back().second, ModemStatus::InvalidAnswer);
  }
  // A dial is tried once: five dials, five commands.
  EXPECT_EQ(m_sim.GetDialCount(), 5);
}

TEST_F(ModemTest, SlowDialSucceedsThanksToTheLengthening) {
  // The answer takes far longer than the port's own read timeout.
  const SCommTimeouts before = Timeouts();
  ASSERT_LT(before.ReadTotalTimeoutConstant + 256 * before.ReadTotalTimeoutMultiplier, 1000u);
  m_sim.SetDialDelay(2500ms);
  Connect();
  const SCommTimeouts after = Timeouts();
  EXPECT_EQ(after.ReadTotalTimeoutConstant, before.ReadTotalTimeoutConstant);
}

TEST_F(ModemTest, EscapeAcceptsOkAndTheNineByteError) {
  Connect();
  EXPECT_TRUE(m_link.ModemSwitchToCommandMode());  // "OK" from data mode
  EXPECT_EQ(Modem().GetCommand(), "+++");
  EXPECT_FALSE(m_sim.IsInDataMode());
  EXPECT_TRUE(m_link.ModemSwitchToCommandMode());  // "ERROR" from command mode
  EXPECT_EQ(Modem().GetAnswer().size(), 9u);
  m_sim.ModemAnswerRaw("\r\nERROR 1\r\n");  // then the good answer on the retry
  EXPECT_TRUE(m_link.ModemSwitchToCommandMode());
  EXPECT_TRUE(m_link.ModemDisconnect());
  EXPECT_FALSE(m_link.IsModemConnected());
  EXPECT_FALSE(m_sim.IsCallUp());
  EXPECT_EQ(m_sim.GetModemCommands(), (Strings{"ATD5551234", "+++", "+++", "+++", "+++", "ATH"}));
}

TEST_F(ModemTest, GarbageIsRetriedAndCounted) {
  const auto before = m_link.GetNetworkStatistics();
  m_sim.ModemAnswerRaw("\x01\x02garbage");
  EXPECT_TRUE(m_link.SetModemSerialBaudRate("9600"));
  const auto after = m_link.GetNetworkStatistics();
  EXPECT_EQ(after.packets, before.packets + 2);
  EXPECT_EQ(after.errors, before.errors + 1);
}

TEST_F(ModemTest, SilentModemTimesOutAfterThreeAttempts) {
  Connect();  // in data mode the command is only data for the logger
  const auto before = m_link.GetNetworkStatistics();
  EXPECT_FALSE(m_link.SetModemSerialBaudRate("9600"));
  EXPECT_EQ(Modem().GetLastStatus(), ModemStatus::Timeout);
  const auto after = m_link.GetNetworkStatistics();
  EXPECT_EQ(after.packets, before.packets + 3);
  EXPECT_EQ(after.errors, before.errors + 3);
  // The status pane gets the engine's last code and the modem's status.
  EXPECT_EQ(StatusPane().back().second, ModemStatus::Timeout);
}

TEST_F(ModemTest, ClosedPortAndCancelledDial) {
  // A dial cancelled in the middle ends at once, not counted as an error.
  m_sim.SetDialDelay(5000ms);
  CCancelEvent stop;
  std::thread canceller([&] {
    std::this_thread::sleep_for(200ms);
    stop.Set();
  });
  const auto started = std::chrono::steady_clock::now();
  const auto errors = m_link.GetNetworkStatistics().errors;
  EXPECT_EQ(m_link.ModemConnect("1", &stop), 0u);
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
  EXPECT_EQ(Modem().GetLastStatus(), ModemStatus::Cancelled);
  EXPECT_EQ(m_link.GetNetworkStatistics().errors, errors);

  ASSERT_TRUE(m_link.CloseConnection());
  EXPECT_FALSE(m_link.SetModemSerialBaudRate("9600"));
  EXPECT_EQ(Modem().GetLastStatus(), ModemStatus::PortNotOpened);
}

TEST_F(ModemTest, BrokenLinkIsRedialedAndTheTransactionRepeated) {
  Connect();
  m_sim.DropCarrierOnRequest(1);
  int lost = 0;
  const CSubscription lostSubscription = m_link.LinkLost().Subscribe([&] { ++lost; });
  EXPECT_NE(m_link.ReadRegisters(kAddress, 0, 1), nullptr);
  EXPECT_EQ(lost, 0);
  EXPECT_FALSE(m_link.IsModemLinkBroken());
  EXPECT_TRUE(m_link.IsModemConnected());
  // The escape finds the modem in command mode already (its "ERROR" counts),
  // then the hang-up and the new call.
  EXPECT_EQ(m_sim.GetModemCommands(), (Strings{"ATD5551234", "+++", "ATH", "ATD5551234"}));
  // The lost request, then on the new call (which carries nothing of the
  // old one) the request again.
  EXPECT_EQ(m_sim.GetRequestCount(), 2);
}

TEST_F(ModemTest, ThreeFailedRedialsEndWithLinkLost) {
  Connect();
  m_sim.DropCarrierOnRequest(1);
  m_sim.FailDials(3);
  int lost = 0;
  const CSubscription lostSubscription = m_link.LinkLost().Subscribe([&] { ++lost; });
  EXPECT_EQ(m_link.ReadRegisters(kAddress, 0, 1), nullptr);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(m_sim.GetDialCount(), 4);  // the call and three redials
  EXPECT_FALSE(m_link.IsModemConnected());
  EXPECT_EQ(m_sim.GetRequestCount(), 1);  // nothing is sent while the modem is not connected
  EXPECT_EQ(m_sim.GetCommandModeNoise(), 0u);
}

TEST_F(ModemTest, StopEventEndsTheRedialRounds) {
  Connect();
  m_sim.DropCarrierOnRequest(1);
  m_sim.FailDials(-1);
  CCancelEvent stop;
  m_sim.SetDialDelay(300ms);
  std::thread canceller([&] {
    // Stop during the first redial.
    while (m_sim.GetDialCount() < 2) std::this_thread::sleep_for(5ms);
    stop.Set();
  });
  int lost = 0;
  const CSubscription lostSubscription = m_link.LinkLost().Subscribe([&] { ++lost; });
  EXPECT_EQ(m_link.ReadRegisters(kAddress, 0, 1, &stop), nullptr);
  canceller.join();
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(m_sim.GetDialCount(), 2);
}

TEST_F(ModemTest, ClosingTheConnectionDuringARedialEndsTheRounds) {
  Connect();
  m_sim.DropCarrierOnRequest(1);
  m_sim.FailDials(-1);
  m_sim.SetDialDelay(2000ms);
  int lost = 0;
  const CSubscription lostSubscription = m_link.LinkLost().Subscribe([&] { ++lost; });
  std::thread reader([&] { EXPECT_EQ(m_link.ReadRegisters(kAddress, 0, 1), nullptr); });
  while (m_sim.GetDialCount() < 2) std::this_thread::sleep_for(5ms);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(m_link.CloseConnection());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);  // not the rest of the dial
  reader.join();
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(m_sim.GetDialCount(), 2);
  EXPECT_FALSE(m_link.GetPort()->IsOpen());
}

TEST_F(ModemTest, ConnectOperationHangsUpFirstAndSetsThePreSendDelay) {
  Connect();
  int ended = 0;
  CModemConnectOperation dial(m_link, "777");
  const CSubscription dialEnded = dial.DialEnded().Subscribe([&] { ++ended; });
  EXPECT_EQ(dial.Run(nullptr), 1);
  EXPECT_TRUE(dial.IsConnected());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(Master().GetPreSendDelay(), CModBusHelper::kModemPreSendDelayMs);
  EXPECT_EQ(m_sim.GetModemCommands(), (Strings{"ATD5551234", "+++", "ATH", "ATD777"}));

  m_sim.FailDials(1);
  CModemConnectOperation failing(m_link, "778");
  EXPECT_EQ(failing.Run(nullptr), 1);
  EXPECT_FALSE(failing.IsConnected());
  EXPECT_FALSE(m_link.IsModemConnected());

  CCancelEvent set;
  set.Set();
  CModemConnectOperation cancelled(m_link, "779");
  EXPECT_EQ(cancelled.Run(&set), 0);
  EXPECT_EQ(m_sim.GetDialCount(), 3);
}

TEST_F(ModemTest, DeviceCommandsOfTheModem) {
  auto setBaud = [](std::uint32_t baud) {
    SDeviceRequest set;
    set.command = DeviceCommand::SetModemBaudRateAndConnect;
    set.input = baud;
    return set;
  };
  CDeviceOperation ok(m_link, setBaud(19200));
  EXPECT_EQ(ok.Run(nullptr), 1);
  EXPECT_FALSE(ok.Request().failed);
  EXPECT_EQ(ok.Request().modemStatus, ModemStatus::Success);
  EXPECT_EQ(m_sim.GetModemCommands(), Strings{"AT+IPR=19200"});

  CDeviceOperation refused(m_link, setBaud(1234567));  // seven characters: refused without traffic
  EXPECT_EQ(refused.Run(nullptr), 1);
  EXPECT_TRUE(refused.Request().failed);
  EXPECT_EQ(m_sim.GetModemCommands().size(), 1u);

  m_sim.ModemAnswerRaw("\r\nBUSY\r\n");
  EXPECT_EQ(m_link.ModemConnect("1"), 0u);
  SDeviceRequest outcome;
  outcome.command = DeviceCommand::ModemConnectOutcome;
  CDeviceOperation after(m_link, std::move(outcome));
  EXPECT_EQ(after.Run(nullptr), 1);
  EXPECT_TRUE(after.Request().failed);
  EXPECT_EQ(after.Request().resultCode, ModbusError::Success);
  EXPECT_EQ(after.Request().modemStatus, ModemStatus::InvalidAnswer);
}

TEST_F(ModemTest, LinkSetUpDialsThroughTheDialer) {
  SAppSettings settings;
  settings.connection_type = 0;
  settings.modem_baud_rate = 9;
  settings.modem_repeat_count = 1;
  settings.modem_delay = 0;
  settings.call_delay = 0;
  settings.phone_number = "5550000";
  CDirectModemDialer dialer(m_link);
  bool stopped = false;
  SLinkSetupServices services;
  services.dialer = &dialer;
  services.stopLink = [&] { stopped = true; };
  ConfigureLink(m_link, settings, true, true, services);
  EXPECT_FALSE(stopped);
  EXPECT_TRUE(m_link.IsModemConnected());
  EXPECT_NE(m_link.ReadRegisters(kAddress, 0, 1), nullptr);

  m_sim.FailDials(1);
  ConfigureLink(m_link, settings, true, true, services);
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(m_link.IsModemConnected());
}

TEST_F(ModemTest, AModemDelayTypedBeforeTheLinkIsSetUpCountsOnce) {
  SAppSettings settings;
  settings.connection_type = 0;
  settings.modem_baud_rate = 9;
  settings.modem_repeat_count = 1;
  settings.modem_delay = 0;
  settings.call_delay = 0;
  SLinkSetupServices services;
  ConfigureLink(m_link, settings, true, false, services);
  const SCommTimeouts before = Timeouts();
  // The operator types 2000 ms while the link is stopped: it is stored and
  // handed to the link as a change still to come. Starting sets the link up
  // from the settings, which hold it already.
  m_link.SetPendingModemDelay(2000, 0);
  settings.modem_delay = 2000;
  ConfigureLink(m_link, settings, true, false, services);
  EXPECT_EQ(Timeouts().ReadTotalTimeoutConstant, before.ReadTotalTimeoutConstant + 2000);
  m_link.ApplyDeferredSettings();  // as the end of the next operation does
  EXPECT_EQ(Timeouts().ReadTotalTimeoutConstant, before.ReadTotalTimeoutConstant + 2000);

  // 3000 typed while the set-up ran with 2000 read from the settings: the
  // step from 2000 to 3000 still comes.
  m_link.SetPendingModemDelay(3000, 2000);
  ConfigureLink(m_link, settings, true, false, services);
  m_link.ApplyDeferredSettings();
  EXPECT_EQ(Timeouts().ReadTotalTimeoutConstant, before.ReadTotalTimeoutConstant + 3000);
}

TEST_F(ModemTest, DeviceExceptionsDoNotRedial) {
  Connect();
  m_sim.AnswerException(2, 1);  // the logger refuses: the link itself is fine
  int lost = 0;
  const CSubscription lostSubscription = m_link.LinkLost().Subscribe([&] { ++lost; });
  EXPECT_EQ(m_link.ReadRegisters(kAddress, 0, 1), nullptr);
  EXPECT_FALSE(m_link.IsModemLinkBroken());
  EXPECT_EQ(m_sim.GetDialCount(), 1);
  EXPECT_EQ(lost, 0);
}

TEST_F(ModemTest, LineLostDuringADialGetsItsTimeoutBack) {
  const SCommTimeouts before = Timeouts();
  m_sim.SetDialDelay(1500ms);
  std::thread unplug([&] {
    std::this_thread::sleep_for(300ms);
    m_sim.DropLine();
  });
  EXPECT_EQ(m_link.ModemConnect("1"), 0u);
  unplug.join();
  EXPECT_EQ(m_link.GetPort()->StoredTimeouts().ReadTotalTimeoutConstant, before.ReadTotalTimeoutConstant);
}

TEST_F(ModemTest, ClosingTheConnectionHangsUp) {
  Connect();
  ASSERT_TRUE(m_link.CloseConnection());
  EXPECT_FALSE(m_link.IsModemConnected());
  EXPECT_FALSE(m_sim.IsCallUp());
  EXPECT_EQ(m_sim.GetModemCommands(), (Strings{"ATD5551234", "+++", "ATH"}));
}

// A card file read through the modem while the call drops in the middle:
// the link redials and the read goes on where it was.
struct SModemCard {
  TempDir dir;
  std::string content = RandomBytes(5000, 11);
  SModemCard() { dir.Write("card/Архив/2026_12_14.csv", content); }
};

class ModemCardTest : public SModemCard, public SimLinkTest {
 public:
  ModemCardTest() : SimLinkTest(Settings(dir / "card")) {}
  static SSimSettings Settings(const std::filesystem::path& card) {
    SSimSettings s = ModemSettings();
    s.card = card;
    return s;
  }
};

TEST_F(ModemCardTest, CarrierLostInTheMiddleOfAFile) {
  m_link.SetConnectionKind(CModBusHelper::ConnectionKind::Modem);
  ASSERT_NE(m_link.ModemConnect("5551234"), 0u);
  SFileInfo info;
  for (const auto& e : m_link.GetDirectoryListing(kAddress, "\\Архив\\*.*", true))
    if (e.name == "2026_12_14.csv") info = e;
  ASSERT_EQ(info.size, content.size());
  int lost = 0;
  const CSubscription lostSubscription = m_link.LinkLost().Subscribe([&] { ++lost; });
  m_sim.DropCarrierOnRequest(8);  // about a third of the way
  const auto target = dir / "copy.csv";
  const int fd = ::open(target.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  std::atomic<std::uint64_t> done{0};
  SCardFileRead read{"\\Архив\\2026_12_14.csv", info};
  read.holdLock = false;
  read.fileDone = &done;
  m_link.ReadFile(kAddress, read, DescriptorSink(fd));
  ::close(fd);
  EXPECT_EQ(done.load(), content.size());
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
  EXPECT_EQ(m_sim.GetDialCount(), 2);
  EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace tarvik::test
