// A line to a serial device server: the addresses an operator writes, the
// telnet framing of RFC 2217, and the port over a TCP stream to a small
// server in the test (refused, silent, dropped, cancelled, reconnected).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TcpBridge.h"
#include "core/base/CancelEvent.h"
#include "core/devicelink/ComPort.h"
#include "core/devicelink/LineAddress.h"
#include "core/devicelink/TelnetComPort.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Each text is either parsed into host and port or refused as a whole. Ports run from 1 to 65535:
// 65535 is accepted, while 0 and 65536 give nullopt.
TEST(HostPortTest, WhatIsAnAddress) {
  struct {
    const char* text;
    std::optional<SHostPort> parsed;
  } const cases[] = {
      {"127.0.0.1:4001", SHostPort{"127.0.0.1", 4001}},
      {"logger-7.site.example:23", SHostPort{"logger-7.site.example", 23}},
      {"[::1]:2217", SHostPort{"::1", 2217}},
      {"[2001:db8::7]:65535", SHostPort{"2001:db8::7", 65535}},
      {"host:0", std::nullopt},
      {"host:65536", std::nullopt},
      {"host:", std::nullopt},
      {":4001", std::nullopt},
      {"host", std::nullopt},
      {"::1:4001", std::nullopt},          // IPv6 needs its brackets
      {"[::1]4001", std::nullopt},
      {"[]:4001", std::nullopt},
      {"host :4001", std::nullopt},
      {"host:40 01", std::nullopt},
      {"ho;st:4001", std::nullopt},
      {"-host:4001", std::nullopt},
      {"host:+4001", std::nullopt},
      {"host:4001\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseHostPort(c.text), c.parsed) << c.text;
    if (c.parsed) {
      // Brackets belong to the text and not to the host: "[::1]:2217" parses to host "::1", and
      // formatting has to put them back. The guard above matters because dereferencing an empty
      // optional is undefined.
      EXPECT_EQ(FormatHostPort(*c.parsed), c.text);
    }
  }
}

TEST(HostPortTest, PortNamesOfNetworkLines) {
  const SHostPort v6{"2001:db8::7", 4001};
  EXPECT_EQ(NetworkLineName(v6, false), "tcp://[2001:db8::7]:4001");
  EXPECT_EQ(NetworkLineName(v6, true), "rfc2217://[2001:db8::7]:4001");
  EXPECT_EQ(LineKindOf("tcp://h:1"), ELineKind::kTcpRaw);
  EXPECT_EQ(LineKindOf("rfc2217://h:1"), ELineKind::kTcpRfc2217);
  EXPECT_EQ(LineKindOf("ttyUSB0"), ELineKind::kSerial);
  EXPECT_EQ(LineKindOf("/tmp/tcp://x"), ELineKind::kSerial);
  EXPECT_EQ(LineDisplayName("rfc2217://[2001:db8::7]:4001"), "[2001:db8::7]:4001 (TCP)");
  EXPECT_EQ(LineDisplayName("ttyUSB0"), "ttyUSB0");
  // The scheme alone does not make an address: "bad" has no port, so nothing is returned.
  EXPECT_EQ(NetworkAddressOf("tcp://bad"), std::nullopt);
}

// 0xFF (255) introduces a telnet command, so a data byte of that value is sent twice. The five
// bytes here hold three of them and become eight.
TEST(TelnetTest, DataBytesFFAreDoubled) {
  Bytes out;
  const Bytes data = {0x10, 0xFF, 0x03, 0xFF, 0xFF};
  telnet::AppendEscaped(out, data.data(), data.size());
  EXPECT_EQ(out, (Bytes{0x10, 0xFF, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// Each setting travels as 255 250 44, a command code, its value and 255 240. The speed is four
// bytes, high byte first: 115200 is 0x0001C200.
TEST(TelnetTest, LineCommandsSetSpeedAndFraming) {
  SLineSettings line{115200, 8, Parity::Even, StopBits::Two};
  const Bytes commands = telnet::LineCommands(line);
  const Bytes expected = {
      255, 250, 44, 1, 0x00, 0x01, 0xC2, 0x00, 255, 240,  // 115200
      255, 250, 44, 2, 8, 255, 240,                       // 8 data bits
      255, 250, 44, 3, 3, 255, 240,                       // even parity
      255, 250, 44, 4, 2, 255, 240,                       // two stop bits
      255, 250, 44, 5, 1, 255, 240,                       // no flow control
  };
  EXPECT_EQ(commands, expected);
  // A speed with a byte 0xFF in it keeps the byte doubled inside the command.
  const Bytes odd = telnet::LineCommands(SLineSettings{0x0001FF00, 8});
  // Eleven bytes cover just the speed command: four of header, five of value (00 01 FF 00 with its
  // FF doubled) and two of end mark. The framing commands behind it are left out of the
  // comparison.
  EXPECT_EQ(Bytes(odd.begin(), odd.begin() + 11), (Bytes{255, 250, 44, 1, 0x00, 0x01, 0xFF, 0xFF, 0x00, 255, 240}));
}

// The 26 bytes are fed in two pieces, cut at each position from 0 to 26, so a cut also falls
// inside a doubled 0xFF and inside the speed answer. The decoder has to keep its state between
// calls; a new one per cut keeps rounds independent.
TEST(TelnetTest, DecoderPassesDataAndAnswersOptionsInAnySplit) {
  // The server's opening, a speed answer, and data with a doubled 0xFF and
  // a stray command in the middle.
  const Bytes stream = {255, 253, 44,                              // DO COM-PORT
                        255, 251, 1,                               // WILL ECHO: refused
                        255, 251, 3,                               // WILL SGA: already asked for
                        0x11, 0xFF, 0xFF, 0x22,                    // data 11 FF 22
                        255, 250, 44, 101, 0, 0, 0x25, 0x80, 255, 240,  // baud 9600
                        255, 241,                                  // NOP
                        0x33};
  for (std::size_t split = 0; split <= stream.size(); ++split) {
    telnet::CDecoder decoder;
    Bytes first(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(split));
    Bytes second(stream.begin() + static_cast<std::ptrdiff_t>(split), stream.end());
    Bytes data(stream.size());
    std::size_t n = decoder.Decode(first.data(), first.size(), data.data());
    // The second piece is decoded behind the n bytes of the first, so the data joins up without a
    // gap.
    n += decoder.Decode(second.data(), second.size(), data.data() + n);
    data.resize(n);
    EXPECT_EQ(data, (Bytes{0x11, 0xFF, 0x22, 0x33})) << "split at " << split;
    EXPECT_EQ(decoder.ComPortAccepted(), true);
    // The answer's value bytes 00 00 25 80 are 0x2580, which is 9600.
    EXPECT_EQ(decoder.ServerBaud(), 9600u);
    // One reply is due, DONT ECHO (255 254 1). DO COM-PORT and WILL SGA get none, because they
    // agree to what this side already asked for.
    EXPECT_EQ(decoder.TakeReplies(), (Bytes{255, 254, 1})) << "split at " << split;
  }
}

// A repeated DO 24 yields a single WONT 24 (252). DONT COM-PORT is acknowledged with WONT 44 and
// leaves the option not accepted. All nine bytes are negotiation, so no data comes out.
TEST(TelnetTest, RefusalsAreSentOnceSoTwoPartiesNeverLoop) {
  telnet::CDecoder decoder;
  const Bytes asks = {255, 253, 24, 255, 253, 24, 255, 254, 44};  // DO TTYPE twice, DONT COM-PORT
  Bytes data(asks.size());
  EXPECT_EQ(decoder.Decode(asks.data(), asks.size(), data.data()), 0u);
  EXPECT_EQ(decoder.TakeReplies(), (Bytes{255, 252, 24, 255, 252, 44}));
  EXPECT_EQ(decoder.ComPortAccepted(), false);
}

// A TCP server on the loopback for one test: it accepts connections and
// hands each to `serve` on a thread of its own.
class CLoopbackServer {
 public:
  // The listener is opened before the thread starts, because the accept loop uses it at once.
  // `serve` runs on the client threads, so whatever it shares with the test needs its own
  // protection.
  explicit CLoopbackServer(std::function<void(int)> serve) : m_serve(std::move(serve)) {
    m_listener = ListenOnLoopback(4, m_port);
    m_thread = std::thread([this] {
      while (true) {
        // The wait has no timeout, so the stop event is polled beside the listener; without it the
        // destructor's join would hang.
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stop.fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) break;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Counted before the client's thread starts, so a connection being served is already in
        // Accepted().
        ++m_accepted;
        m_clients.emplace_back([this, client] {
          m_serve(client);
          ::close(client);
        });
      }
    });
  }
  // The accept thread is joined first, so m_clients can no longer grow while its threads are
  // joined. Each `serve` must return once Stop() is set, or this blocks. The listener is closed
  // last because the accept loop polls it.
  ~CLoopbackServer() {
    m_stop.Set();
    m_thread.join();
    for (auto& t : m_clients) t.join();
    ::close(m_listener);
  }
  std::string Name(bool rfc2217 = false) const { return NetworkLineName({"127.0.0.1", m_port}, rfc2217); }
  int Accepted() const { return m_accepted.load(); }
  const CCancelEvent& Stop() const { return m_stop; }

 private:
  std::function<void(int)> m_serve;
  int m_listener = -1;
  std::uint16_t m_port = 0;
  CCancelEvent m_stop;
  std::atomic<int> m_accepted{0};
  // Started in the constructor's body, when all members, m_clients below included, already exist.
  std::thread m_thread;
  std::vector<std::thread> m_clients;
};

// Reads from `fd` until the server stops or the peer goes; each read is
// handed to `on` with the socket.
void Serve(int fd, const CCancelEvent& stop, const std::function<bool(int, const Bytes&)>& on) {
  Bytes buffer(1024);
  while (true) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop.fd(), POLLIN, 0}};
    // The stop event wins over waiting data: once it is set, nothing more is read.
    if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    // Zero means the peer closed its side, a negative value that the read failed; both end the
    // serving.
    if (n <= 0) return;
    // Returning false lets `on` drop the connection, since CLoopbackServer closes the socket after
    // `serve` returns.
    if (!on(fd, Bytes(buffer.begin(), buffer.begin() + n))) return;
  }
}

SCommTimeouts ShortTimeouts() {
  SCommTimeouts t = TimeoutsForLine(SLineSettings{115200});
  t.ReadTotalTimeoutConstant = 300;
  return t;
}

// Opens `name` at 115200 baud with answers awaited 300 ms.
bool OpenAt115200(CComPort& port, const std::string& name) {
  // The first step that fails ends the chain, so settings and timeouts are applied to an open
  // port.
  return port.Open(name) && port.SetLineSettings(SLineSettings{115200}) && port.SetTimeouts(ShortTimeouts());
}

TEST(TcpLineTest, BytesGoBothWaysUntouchedOnRawTcp) {
  // The handler needs the server's stop event, but the server does not exist yet when the lambda
  // is made. It captures this pointer by reference, and the pointer must be set before the first
  // client connects.
  CLoopbackServer* self = nullptr;
  CLoopbackServer server([&self](int fd) {
    Serve(fd, self->Stop(), [](int s, const Bytes& got) {
      Bytes answer = got;
      // Inverting turns 11 FF 00 7F into EE 00 FF 80. A 0xFF thus travels in each direction, and
      // any telnet escaping on the raw line would show.
      for (auto& b : answer) b = static_cast<std::uint8_t>(b ^ 0xFF);
      // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE,
      // which would end the test process.
      return ::send(s, answer.data(), answer.size(), MSG_NOSIGNAL) > 0;
    });
  });
  self = &server;
  CComPort port;
  ASSERT_TRUE(port.Open(server.Name())) << port.GetLastSystemError();
  EXPECT_FALSE(port.SetsLineSpeed());
  ASSERT_TRUE(port.SetLineSettings(SLineSettings{115200}));
  ASSERT_TRUE(port.SetTimeouts(ShortTimeouts()));
  const Bytes request = {0x11, 0xFF, 0x00, 0x7F};
  ASSERT_EQ(port.Write(request.data(), 4), 4);
  Bytes answer(4);
  ASSERT_EQ(port.Read(answer.data(), 4), 4);
  EXPECT_EQ(answer, (Bytes{0xEE, 0x00, 0xFF, 0x80}));
}

TEST(TcpLineTest, Rfc2217SetsTheLineAndDoublesFF) {
  CLoopbackServer* self = nullptr;
  std::vector<Bytes> heard;
  std::mutex lock;
  CLoopbackServer server([&](int fd) {
    const Bytes opening = {255, 253, 44, 255, 251, 0, 255, 253, 0, 255, 251, 3};
    ::send(fd, opening.data(), opening.size(), MSG_NOSIGNAL);
    Serve(fd, self->Stop(), [&](int s, const Bytes& got) {
      {
        // The client thread appends while the test thread later reads, hence the mutex. The block
        // releases it before anything is sent.
        std::lock_guard guard(lock);
        heard.push_back(got);
      }
      // A speed command is answered with the speed; data comes back as is.
      for (std::size_t i = 0; i + 8 < got.size(); ++i) {
        if (got[i] == 255 && got[i + 1] == 250 && got[i + 2] == 44 && got[i + 3] == 1) {
          // The answer's code is the command's plus 100, so 1 becomes 101. Copying four value
          // bytes by position works because 57600 is 0x0000E100 and has no doubled 0xFF.
          Bytes answer = {255, 250, 44, 101, got[i + 4], got[i + 5], got[i + 6], got[i + 7], 255, 240};
          return ::send(s, answer.data(), answer.size(), MSG_NOSIGNAL) > 0;
        }
      }
      // A piece that starts with 255 is taken as negotiation and not echoed; the test's request
      // starts with 0x11 and therefore comes back.
      if (!got.empty() && got[0] != 255) return ::send(s, got.data(), got.size(), MSG_NOSIGNAL) > 0;
      return true;
    });
  });
  self = &server;
  CComPort port;
  ASSERT_TRUE(port.Open(server.Name(true))) << port.GetLastSystemError();
  EXPECT_TRUE(port.SetsLineSpeed());
  ASSERT_TRUE(port.SetLineSettings(SLineSettings{57600}));
  ASSERT_TRUE(port.SetTimeouts(ShortTimeouts()));
  const Bytes request = {0x11, 0xFF, 0x03};
  // Write counts the caller's bytes: 3, although 4 go over the wire.
  ASSERT_EQ(port.Write(request.data(), 3), 3);
  Bytes answer(3);
  // The echo has the 0xFF doubled on the wire and single here.
  ASSERT_EQ(port.Read(answer.data(), 3), 3);
  EXPECT_EQ(answer, request);
  std::lock_guard guard(lock);
  Bytes all;
  // TCP may cut the stream anywhere, so the pieces are joined before the search for the doubled
  // byte.
  for (const auto& b : heard) all.insert(all.end(), b.begin(), b.end());
  const Bytes onWire = {0x11, 0xFF, 0xFF, 0x03};
  EXPECT_NE(std::search(all.begin(), all.end(), onWire.begin(), onWire.end()), all.end());
}

TEST(TcpLineTest, RefusedConnectionFailsWithItsReason) {
  int port = 0;
  {
    CLoopbackServer server([](int) {});
    // The inner block yields a port that was just listening and is closed again when the server is
    // destroyed, so a connect to it is refused. The number follows the name's last colon.
    port = std::stoi(server.Name().substr(server.Name().rfind(':') + 1));
  }
  CComPort line;
  EXPECT_FALSE(line.Open("tcp://127.0.0.1:" + std::to_string(port)));
  EXPECT_EQ(line.GetLastSystemError(), ECONNREFUSED);
  EXPECT_FALSE(line.IsOpen());
  // A name that is no address opens nothing either.
  EXPECT_FALSE(line.Open("tcp://no port here"));
  EXPECT_FALSE(line.IsOpen());
}

TEST(TcpLineTest, SilentServerTimesOutAndCancelEndsAReadAtOnce) {
  CLoopbackServer* self = nullptr;
  // Returning true keeps the connection open without an answer, so the read meets silence and not
  // a dropped line.
  CLoopbackServer server([&self](int fd) { Serve(fd, self->Stop(), [](int, const Bytes&) { return true; }); });
  self = &server;
  CComPort port;
  ASSERT_TRUE(OpenAt115200(port, server.Name()));
  const Bytes request = {0x11, 0x03};
  ASSERT_EQ(port.Write(request.data(), 2), 2);
  Bytes answer(8);
  EXPECT_EQ(port.Read(answer.data(), 8), 0);  // timed out, nothing came

  SCommTimeouts forever{};
  ASSERT_TRUE(port.SetTimeouts(forever));
  CCancelEvent cancel;
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(100ms);
    cancel.Set();
  });
  // kCancelled tells this end from a timeout, which gave 0 above. EXPECT is used because a fatal
  // ASSERT would return with the thread unjoined, and destroying it then ends the process.
  EXPECT_EQ(port.Read(answer.data(), 8, &cancel), CComPort::kCancelled);
  canceller.join();
}

TEST(TcpLineTest, DroppedConnectionIsALostLineAndTheNextExchangeReconnects) {
  CLoopbackServer* self = nullptr;
  std::atomic<int> served{0};
  CLoopbackServer server([&](int fd) {
    // Numbers the connections from 1. It is atomic because each connection runs on its own thread.
    const int n = ++served;
    Serve(fd, self->Stop(), [n](int s, const Bytes& got) {
      // The first connection drops at its first request; later ones echo.
      if (n == 1) return false;
      return ::send(s, got.data(), got.size(), MSG_NOSIGNAL) > 0;
    });
  });
  self = &server;
  CComPort port;
  ASSERT_TRUE(OpenAt115200(port, server.Name()));
  const Bytes request = {0x11, 0x03};
  Bytes answer(2);
  ASSERT_EQ(port.Write(request.data(), 2), 2);
  // A dropped line reads as kError, whereas a silent one reads as 0, and the port then reports
  // itself closed.
  EXPECT_EQ(port.Read(answer.data(), 2), CComPort::kError);
  EXPECT_FALSE(port.IsOpen());
  // Write itself opens the second connection, with no call to Open in between.
  ASSERT_EQ(port.Write(request.data(), 2), 2);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.Read(answer.data(), 2), 2);
  EXPECT_EQ(answer, request);
  EXPECT_EQ(server.Accepted(), 2);
  // A port closed on purpose stays closed.
  port.Close();
  // After Close, Write fails instead of reconnecting, and the accept count stays at 2.
  EXPECT_EQ(port.Write(request.data(), 2), CComPort::kError);
  EXPECT_EQ(server.Accepted(), 2);
}

TEST(TcpLineTest, CancelEndsAConnectThatHangs) {
  // A listener whose queue is full drops further connection requests, so a
  // connect to it waits for the server's answer that never comes.
  std::uint16_t listening = 0;
  const int listener = ListenOnLoopback(0, listening);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(listening);
  std::vector<int> fillers;
  bool full = false;
  for (int i = 0; i < 8 && !full; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The sockets stay open until the end, because they hold the places in the listener's queue.
    fillers.push_back(fd);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) continue;
    pollfd p{fd, POLLOUT, 0};
    // The connect is non-blocking; if the socket is not writable within 300 ms, poll returns 0 and
    // the request is taken as left hanging, so the queue is full.
    full = ::poll(&p, 1, 300) == 0;
  }
  // If all eight attempts complete, a hanging connect cannot be produced here, and the test is
  // skipped before its thread starts.
  if (!full) GTEST_SKIP() << "the loopback accepts every connection here";

  CComPort port;
  CCancelEvent cancel;
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(200ms);
    cancel.Set();
  });
  EXPECT_FALSE(port.Open("tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port)), ComPortOverlappedWait, &cancel));
  canceller.join();
  // ECANCELED shows that the event ended the connect, and not a refusal or a timeout.
  EXPECT_EQ(port.GetLastSystemError(), ECANCELED);
  for (const int fd : fillers) ::close(fd);
  ::close(listener);
}

}  // namespace
}  // namespace tarvik::test
