/*
 * Runs ConfigureLink and OpenLink against a simulated serial link and reads back what they leave
 * on the port and its master. The builders Direct, Tcp and Modem make the settings, and
 * SSetupCounts hands over the services whose callbacks it counts. A recording dialer stands in for
 * the modem, so a test decides whether the call connects. ConfigureLink acts on a port that is
 * already open, so its tests open the link first; OpenLink is given a closed one and opens it
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimLink.h"
#include "core/devicelink/LineAddress.h"
#include "core/devicelink/LinkSetup.h"
#include "core/devicelink/ModemDialer.h"
#include "core/base/AppSettings.h"

using namespace tarvik;
using tarvik::test::CSimLink;

namespace {

class CRecordingDialer : public IModemDialer {
 public:
  explicit CRecordingDialer(bool connects) : m_connects(connects) {}
  bool Dial(const std::string& phone) override {
    // Recorded before the fixed outcome is returned, so a failed call counts as dialed too.
    dialed.push_back(phone);
    return m_connects;
  }
  std::vector<std::string> dialed;

 private:
  bool m_connects;
};

// Counts the link's "configured" notifications and the requests to stop it.
struct SSetupCounts {
  int refreshed = 0;
  int stopped = 0;
  CSubscription configured;
  // Both callbacks capture this, so the object must stay where it is and outlive the link's use of
  // them. The subscription is kept in a member because a local one would end with this call,
  // before ConfigureLink runs.
  SLinkSetupServices Services(CModBusHelper& link, IModemDialer* dialer = nullptr) {
    configured = link.LinkConfigured().Subscribe([this] { ++refreshed; });
    SLinkSetupServices services;
    services.dialer = dialer;
    services.stopLink = [this] { ++stopped; };
    return services;
  }
};

SAppSettings Direct(std::int32_t speedCode, std::uint16_t callDelay) {
  SAppSettings s;
  s.connection_type = 1;
  s.port_speed = speedCode;
  s.call_delay = callDelay;
  return s;
}

// Built on Direct with a call delay of 1, so the allowance is the only addition to the direct
// line's timeouts: at 115200 with 300 ms, the constant is 126 + 300 = 426 and the interval 50 +
// 300 = 350.
SAppSettings Tcp(std::int32_t speedCode, std::uint16_t allowance) {
  SAppSettings s = Direct(speedCode, 1);
  s.SetConnectionType(EConnectionType::kTcp);
  s.tcp_address = "127.0.0.1:4001";
  s.tcp_allowance_ms = allowance;
  return s;
}

// The speed codes differ on purpose: a link that took port_speed would come up at 115200 instead
// of the modem's rate.
SAppSettings Modem(std::int32_t speedCode, std::int32_t repeatCount, std::string phone = {}) {
  SAppSettings s;
  s.connection_type = 0;
  s.port_speed = 9;  // must not be used for a modem link
  s.modem_baud_rate = speedCode;
  s.modem_repeat_count = repeatCount;
  s.modem_delay = 1000;
  s.call_delay = 1;
  s.phone_number = std::move(phone);
  return s;
}

}  // namespace

// The read constant is 125 plus the call delay (20 gives 145), and a modem adds its own delay of
// 1000. The interval depends on the speed and doubles for a modem: 173 becomes 346 at 9600.
TEST(ConfigureLink, LineTimeoutsRetriesAndKind) {
  struct SCase {
    const char* name;
    SAppSettings settings;
    // When false, the settings' speed is ignored: code 9 would give 115200, but 9600 is expected.
    bool withSpeed;
    std::uint32_t baud;
    std::uint32_t readConstant;
    std::uint32_t readInterval;
    int retries;
    CModBusHelper::ConnectionKind kind;
  };
  using Kind = CModBusHelper::ConnectionKind;
  const std::vector<SCase> cases = {
      {"direct 9600, call delay 1", Direct(3, 1), true, 9600, 126, 173, 2, Kind::Direct},
      {"direct 115200, call delay 20", Direct(9, 20), true, 115200, 145, 50, 2, Kind::Direct},
      {"direct without speed", Direct(9, 1), false, 9600, 126, 173, 2, Kind::Direct},
      {"modem 9600, repeat 7", Modem(3, 7), true, 9600, 125 + 1 + 1000, 2 * 173, 7, Kind::Modem},
      {"modem 19200, repeat 0", Modem(5, 0), true, 19200, 125 + 1 + 1000, 2 * 122, 0, Kind::Modem},
      // A device server: the line's own speed and retries, the network's allowance on top.
      {"tcp 115200, allowance 300", Tcp(9, 300), true, 115200, 125 + 1 + 300, 50 + 300, 2, Kind::Direct},
      {"tcp 9600, no allowance", Tcp(3, 0), true, 9600, 126, 173, 2, Kind::Direct},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSimLink s(9600, /*onlyOwnSpeed=*/false);
    // No case expects 1200 baud, nor the 5 retries set next, so values left untouched would fail
    // the checks.
    ASSERT_TRUE(s.Open(1200));
    s.m_link.GetMaster()->SetRetryCount(5);
    SSetupCounts counts;
    ConfigureLink(s.m_link, c.settings, c.withSpeed, true, counts.Services(s.m_link));
    SLineSettings line;
    ASSERT_TRUE(s.m_link.ReadSettings(line));
    EXPECT_EQ(line.baud, c.baud);
    SCommTimeouts t;
    ASSERT_TRUE(s.m_link.ReadTimeouts(t));
    EXPECT_EQ(t.ReadTotalTimeoutConstant, c.readConstant);
    EXPECT_EQ(t.ReadIntervalTimeout, c.readInterval);
    EXPECT_EQ(s.m_link.GetMaster()->GetRetryCount(), c.retries);
    EXPECT_EQ(s.m_link.GetConnectionKind(), c.kind);
    // The pre-send delay follows the line.
    EXPECT_EQ(s.m_link.GetMaster()->GetPreSendDelay(), SilentIntervalMs(line));
    EXPECT_EQ(counts.refreshed, 1);
    EXPECT_EQ(counts.stopped, 0);  // no phone: nothing dialed
  }
}

TEST(ConfigureLink, ModemWithAPhoneDialsAndAFailedDialStopsTheLink) {
  struct SCase {
    bool connects;
    bool withDialing;
    int dials;
    int stops;
  };
  // The last case has a dialer that would fail, yet with dialing off it is not called and the link
  // is not stopped.
  for (const SCase& c : {SCase{true, true, 1, 0}, SCase{false, true, 1, 1}, SCase{false, false, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.connects << c.withDialing);
    CSimLink s(9600, false);
    ASSERT_TRUE(s.Open());
    CRecordingDialer dialer(c.connects);
    SSetupCounts counts;
    ConfigureLink(s.m_link, Modem(3, 7, "5551234"), true, c.withDialing, counts.Services(s.m_link, &dialer));
    EXPECT_EQ(dialer.dialed.size(), static_cast<std::size_t>(c.dials));
    // The size check above does not end the test, so an empty list must not be indexed.
    if (!dialer.dialed.empty()) {
      EXPECT_EQ(dialer.dialed[0], "5551234");
    }
    EXPECT_EQ(counts.stopped, c.stops);
    // The configured notification is expected once even when the dial fails.
    EXPECT_EQ(counts.refreshed, 1);
  }
}

// On a closed port (or without a port at all) nothing changes and nothing is told.
TEST(ConfigureLink, ClosedPortChangesNothing) {
  for (const bool created : {false, true}) {
    SCOPED_TRACE(created);
    CModBusHelper link;
    if (created) {
      link.ChangePort("/nonexistent/tarvik-port");
      ASSERT_TRUE(link.IsInitialized());
      link.GetMaster()->SetRetryCount(5);
    }
    // Differs from the Direct kind in the settings, so a change made on a closed port would show.
    link.SetConnectionKind(CModBusHelper::ConnectionKind::Modem);
    CRecordingDialer dialer(true);
    SSetupCounts counts;
    ConfigureLink(link, Direct(3, 1), true, true, counts.Services(link, &dialer));
    EXPECT_EQ(link.GetConnectionKind(), CModBusHelper::ConnectionKind::Modem);
    if (created) {
      EXPECT_EQ(link.GetMaster()->GetRetryCount(), 5);
    }
    EXPECT_EQ(link.IsInitialized(), created);
    EXPECT_EQ(counts.refreshed, 0);
    EXPECT_EQ(counts.stopped, 0);
    EXPECT_TRUE(dialer.dialed.empty());
  }
}

TEST(OpenLink, PortNameOfEachConnectionType) {
  SAppSettings s = Direct(9, 1);
  s.com_port = "ttyUSB3";
  s.tcp_address = "[2001:db8::7]:4001";
  EXPECT_EQ(LinkPortName(s), "ttyUSB3");
  s.SetConnectionType(EConnectionType::kModem);
  EXPECT_EQ(LinkPortName(s), "ttyUSB3");
  s.SetConnectionType(EConnectionType::kTcp);
  EXPECT_EQ(LinkPortName(s), "tcp://[2001:db8::7]:4001");
  s.tcp_mode = ToInt(ETcpMode::kRfc2217);
  EXPECT_EQ(LinkPortName(s), "rfc2217://[2001:db8::7]:4001");
  // An address that is none opens nothing rather than some other port.
  s.tcp_address = "ttyUSB3";
  EXPECT_EQ(LinkPortName(s), "tcp://ttyUSB3");
  EXPECT_EQ(NetworkAddressOf(LinkPortName(s)), std::nullopt);
}

TEST(OpenLink, OpensTheSettingsPortAndConfiguresIt) {
  CSimLink s(9600);
  // The link itself stays closed; only the simulator runs, so that its port path can go into the
  // settings.
  ASSERT_TRUE(s.m_sim.Start());
  SAppSettings settings = Direct(3, 1);
  settings.com_port = s.m_sim.PortPath();
  SSetupCounts counts;
  OpenLink(s.m_link, settings, counts.Services(s.m_link));
  ASSERT_TRUE(s.m_link.IsPortOpen());
  SCommTimeouts t;
  ASSERT_TRUE(s.m_link.ReadTimeouts(t));
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 126u);
  EXPECT_EQ(counts.refreshed, 1);
  // The logger answers at the configured speed.
  EXPECT_NE(s.m_link.GetSlaveId(CSimLink::kAddress), nullptr);
}
