// The serial port on pseudo-terminals: names, line settings and timeouts,
// exclusive open, reads with their timeouts, cancellation, a line that goes
// away and comes back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "SimLink.h"
#include "TempDir.h"
#include "core/devicelink/ComPort.h"
#include "core/devicelink/ComPortList.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// "Report slave id" to the logger of the fixtures, as it goes on the wire.
Bytes IdRequest() {
  Bytes id = WithCrc({CSimLink::kAddress, 0x11});
  id.push_back(0x00);
  return id;
}

TEST(ComPortNameTest, StoredNameAndDevicePath) {
  struct {
    const char* given;
    const char* stored;
    const char* path;
  } const cases[] = {
      {"ttyUSB0", "ttyUSB0", "/dev/ttyUSB0"},
      {"/dev/ttyUSB0", "ttyUSB0", "/dev/ttyUSB0"},
      {"/dev/serial/by-id/usb-FTDI_A1-if00-port0", "serial/by-id/usb-FTDI_A1-if00-port0",
       "/dev/serial/by-id/usb-FTDI_A1-if00-port0"},
      {"/tmp/tarvik-port", "/tmp/tarvik-port", "/tmp/tarvik-port"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CComPort::StoredName(c.given), c.stored) << c.given;
    EXPECT_EQ(CComPort::DevicePath(CComPort::StoredName(c.given)), c.path) << c.given;
  }
}

TEST(LineTimingTest, TimeoutsAndPreSendDelay) {
  struct {
    SLineSettings line;
    std::uint32_t interval, multiplier, silentMs;
  } const cases[] = {
      {{9600, 8, Parity::None, StopBits::One}, 173, 1, 3},  {{115200, 8, Parity::None, StopBits::One}, 50, 1, 0},
      {{1200, 8, Parity::None, StopBits::One}, 489, 8, 29}, {{1200, 8, Parity::Even, StopBits::One}, 489, 9, 32},
      {{57600, 8, Parity::None, StopBits::One}, 70, 1, 0},  {{2400, 8, Parity::None, StopBits::Two}, 346, 4, 16},
  };
  for (const auto& c : cases) {
    const SCommTimeouts t = TimeoutsForLine(c.line);
    EXPECT_EQ(t.ReadIntervalTimeout, c.interval) << c.line.baud;
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, c.multiplier) << c.line.baud;
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, c.multiplier) << c.line.baud;
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 125u);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 125u);
    EXPECT_EQ(SilentIntervalMs(c.line), c.silentMs) << c.line.baud;
  }
}

TEST(ComPortListTest, NaturalOrderAndStableNames) {
  EXPECT_TRUE(NaturalLess("ttyS2", "ttyS10"));
  EXPECT_FALSE(NaturalLess("ttyS10", "ttyS2"));
  EXPECT_TRUE(NaturalLess("ttyACM0", "ttyS0"));
  EXPECT_TRUE(NaturalLess("ttyUSB1", "ttyUSB01x"));

  TempDir sys;
  TempDir dev;
  for (const char* name : {"ttyS10", "ttyS2", "ttyUSB0", "ttyS3"}) sys.Write(std::string(name) + "/device/x", "");
  sys.Write("ttyS3/type", "0\n");  // no UART behind it
  sys.Write("ttyS2/type", "4\n");
  sys.Write("tty0/dev", "");  // a virtual terminal: no device
  dev.Write("serial/by-id/usb-B-port0", "");
  dev.Write("serial/by-id/usb-A-port0", "");
  EXPECT_EQ(
      EnumerateComPorts(sys.path(), dev.path()),
      (std::vector<std::string>{"ttyS2", "ttyS10", "ttyUSB0", "serial/by-id/usb-A-port0", "serial/by-id/usb-B-port0"}));
  EXPECT_TRUE(EnumerateComPorts(sys / "missing", dev / "missing").empty());
}

// A port on the simulated logger's terminal; the logger stays silent unless
// a test says otherwise.
class ComPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_sim.Start());
    m_sim.AnswerNothing(-1);
    ASSERT_TRUE(m_port.Open(m_sim.PortPath()));
  }
  CSimulatedLogger m_sim{CSimLink::Settings(9600)};
  CComPort m_port;
};

TEST_F(ComPortTest, OpensExclusivelyAndTakesTheLineSettings) {
  EXPECT_TRUE(m_port.IsOpen());
  EXPECT_EQ(m_port.GetName(), CComPort::StoredName(m_sim.PortPath()));  // "pts/N"
  // The terminal was at 9600: the port takes it and its default timeouts.
  EXPECT_EQ(m_port.StoredLineSettings().baud, 9600u);
  EXPECT_EQ(m_port.StoredTimeouts(), TimeoutsForLine(m_port.StoredLineSettings()));

  CComPort second;
  EXPECT_FALSE(second.Open(m_sim.PortPath()));
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(second.Write(reinterpret_cast<const std::uint8_t*>("x"), 1), CComPort::kError);

  CComPort missing;
  EXPECT_FALSE(missing.Open("/dev/tarvik-no-such-port"));
  EXPECT_EQ(missing.GetLastSystemError(), ENOENT);
}

TEST_F(ComPortTest, LineSettingsReachTheTerminal) {
  for (std::uint32_t baud : {14400u, 19200u, 115200u}) {
    ASSERT_TRUE(m_port.SetLineSettings({baud, 8, Parity::None, StopBits::One}));
    SLineSettings read;
    ASSERT_TRUE(m_port.GetLineSettings(read));
    EXPECT_EQ(read.baud, baud);
  }
  ASSERT_TRUE(m_port.SetLineSettings({1200, 8, Parity::None, StopBits::Two}));
  SLineSettings read;
  ASSERT_TRUE(m_port.GetLineSettings(read));
  EXPECT_EQ(read, (SLineSettings{1200, 8, Parity::None, StopBits::Two}));
  // A pseudo-terminal runs 8 bits without parity whatever it is asked: the
  // call fails and the stored line stays.
  EXPECT_FALSE(m_port.SetLineSettings({9600, 8, Parity::Even, StopBits::One}));
  EXPECT_EQ(m_port.GetLastSystemError(), EINVAL);
  EXPECT_FALSE(m_port.SetLineSettings({0, 8, Parity::None, StopBits::One}));
  EXPECT_EQ(m_port.StoredLineSettings(), (SLineSettings{1200, 8, Parity::None, StopBits::Two}));
  ASSERT_TRUE(m_port.GetLineSettings(read));
  EXPECT_EQ(read.baud, 1200u);
}

TEST_F(ComPortTest, ReadEndsOnTheIntervalAndTotalTimeouts) {
  SCommTimeouts t;
  t.ReadIntervalTimeout = 30;  // no total limit: only the gap ends the read
  ASSERT_TRUE(m_port.SetTimeouts(t));
  // The logger answers with 3 bytes, then nothing: a read of 10 returns 3.
  m_sim.AnswerNothing(0);
  m_sim.AnswerRaw({1, 2, 3});
  const Bytes id = IdRequest();
  ASSERT_EQ(m_port.Write(id.data(), static_cast<int>(id.size())), 5);
  std::uint8_t buffer[16];
  EXPECT_EQ(m_port.Read(buffer, 10), 3);
  EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{1, 2, 3}));

  // Nothing at all: the total timeout ends the read with 0.
  t.ReadTotalTimeoutConstant = 50;
  ASSERT_TRUE(m_port.SetTimeouts(t));
  EXPECT_EQ(m_port.Read(buffer, 10), 0);
  EXPECT_EQ(m_port.GetLastReadResult(), 0);
}

TEST_F(ComPortTest, CancelEventsEndAPendingReadAtOnce) {
  ASSERT_TRUE(m_port.SetTimeouts(SCommTimeouts{}));  // no limits: waits for ever
  for (bool portEvent : {false, true}) {
    CCancelEvent stop;
    std::thread canceller([&] {
      std::this_thread::sleep_for(100ms);
      if (portEvent) {
        m_port.GetCancelEvent().Set();
      } else {
        stop.Set();
      }
    });
    std::uint8_t buffer[8];
    EXPECT_EQ(m_port.Read(buffer, 8, &stop), CComPort::kCancelled);
    canceller.join();
    EXPECT_TRUE(m_port.IsCancelled());
    // The port's own event is consumed by the read it ended.
    EXPECT_FALSE(m_port.GetCancelEvent().IsSet());
    m_port.ClearCancelState();
  }
  // A cancel event already set ends a write before anything is sent.
  CCancelEvent stop;
  stop.Set();
  const std::uint8_t byte = 0;
  EXPECT_EQ(m_port.Write(&byte, 1, &stop), CComPort::kCancelled);
  EXPECT_EQ(m_sim.GetRequestCount(), 0);
}

TEST_F(ComPortTest, LineGoneClosesThePortForGood) {
  ASSERT_TRUE(m_port.SetTimeouts(SCommTimeouts{}));
  m_sim.DropLine();
  std::uint8_t buffer[8];
  EXPECT_EQ(m_port.Read(buffer, 8), CComPort::kError);
  EXPECT_FALSE(m_port.IsOpen());
  EXPECT_EQ(m_port.Write(buffer, 1), CComPort::kError);
  // Nothing reopens it behind our back once the line is back.
  ASSERT_TRUE(m_sim.RestoreLine());
  EXPECT_EQ(m_port.Read(buffer, 8), CComPort::kError);
  EXPECT_FALSE(m_port.IsOpen());
}

TEST(ComPortReconnectTest, ReopensWhenTheDeviceReturns) {
  TempDir dir;
  SSimSettings settings = CSimLink::Settings(9600);
  settings.link = dir / "port";
  CSimulatedLogger sim(settings);
  ASSERT_TRUE(sim.Start());
  CComPort port;
  port.SetReconnectAttempts(3);
  ASSERT_TRUE(port.Open(settings.link.string()));
  SCommTimeouts t;
  t.ReadTotalTimeoutConstant = 1500;
  ASSERT_TRUE(port.SetTimeouts(t));

  // The adapter goes away during a read and is back 0.3 s later: the first
  // attempt (after its 1 s wait) reopens the link, and the read goes on there.
  sim.DropLine();
  std::thread back([&] {
    std::this_thread::sleep_for(300ms);
    sim.RestoreLine();
  });
  std::uint8_t buffer[4];
  EXPECT_EQ(port.Read(buffer, 4), 0);
  back.join();
  EXPECT_TRUE(port.IsOpen());
  // The new terminal works with the stored line settings.
  sim.AnswerRaw({7, 8});
  const Bytes id = IdRequest();
  EXPECT_EQ(port.Write(id.data(), static_cast<int>(id.size())), 5);
  EXPECT_EQ(port.Read(buffer, 2), 2);
  EXPECT_EQ(buffer[0], 7);
}

TEST(ComPortReconnectTest, GivesUpWhenTheDeviceStaysAway) {
  TempDir dir;
  SSimSettings settings = CSimLink::Settings(9600);
  settings.link = dir / "port";
  CSimulatedLogger sim(settings);
  ASSERT_TRUE(sim.Start());
  CComPort port;
  port.SetReconnectAttempts(1);
  ASSERT_TRUE(port.Open(settings.link.string()));
  sim.DropLine();
  std::uint8_t buffer[4];
  EXPECT_EQ(port.Read(buffer, 4), CComPort::kError);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.Write(buffer, 1), CComPort::kError);
}

}  // namespace
}  // namespace tarvik::test
