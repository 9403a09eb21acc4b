#include "core/devicelink/TcpLineDevice.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "core/base/CancelEvent.h"

namespace tarvik {

namespace {

using Clock = std::chrono::steady_clock;

// Keep-alive: a server that vanished without closing (power, cable) is found
// within about half a minute even while nothing is exchanged.
constexpr int kKeepIdleS = 10;
constexpr int kKeepIntervalS = 5;
constexpr int kKeepCount = 3;

// Polls `fd` for `events` next to both cancel events. 1 ready, 0 timed out,
// -1 cancelled (errno ECANCELED) or failed.
int PollWith(int fd, short events, const SLineWait& wait, int ms) {
  pollfd fds[3] = {{fd, events, 0},
                   {wait.portCancel ? wait.portCancel->fd() : -1, POLLIN, 0},
                   {wait.cancel ? wait.cancel->fd() : -1, POLLIN, 0}};
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < 0) return 0;
    const int r = ::poll(fds, 3, static_cast<int>(left));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if ((fds[1].revents | fds[2].revents) & POLLIN) {
      errno = ECANCELED;
      return -1;
    }
    if (r == 0) return 0;
    if (fds[0].revents) return 1;
  }
}

// A name lookup on a thread of its own, so that a cancel or the time-out
// ends the wait for it at once; a lookup left behind finishes by itself.
struct SLookup {
  std::mutex lock;
  addrinfo* result = nullptr;
  int status = EAI_AGAIN;
  int done = -1;  // an eventfd, readable when the lookup has ended
  ~SLookup() {
    if (result) ::freeaddrinfo(result);
    if (done >= 0) ::close(done);
  }
};

struct SAddrInfoDeleter {
  void operator()(addrinfo* p) const {
    if (p) ::freeaddrinfo(p);
  }
};
using AddrInfoPtr = std::unique_ptr<addrinfo, SAddrInfoDeleter>;

AddrInfoPtr Resolve(const SHostPort& address, const SLineWait& wait, int& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG;
  const std::string port = std::to_string(address.port);
  // A numeric address needs no lookup.
  {
    addrinfo numeric = hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    addrinfo* result = nullptr;
    if (::getaddrinfo(address.host.c_str(), port.c_str(), &numeric, &result) == 0) return AddrInfoPtr(result);
  }
  auto lookup = std::make_shared<SLookup>();
  lookup->done = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (lookup->done < 0) {
    error = errno;
    return nullptr;
  }
  std::thread([lookup, host = address.host, port, hints] {
    addrinfo* result = nullptr;
    const int status = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &result);
    std::lock_guard guard(lookup->lock);
    lookup->status = status;
    lookup->result = result;
    const std::uint64_t one = 1;
    (void)::write(lookup->done, &one, sizeof one);
  }).detach();
  const int r = PollWith(lookup->done, POLLIN, wait, CTcpLineDevice::kConnectTimeoutMs);
  std::lock_guard guard(lookup->lock);
  if (r <= 0) {
    error = r == 0 ? ETIMEDOUT : errno;
    return nullptr;
  }
  if (lookup->status != 0 || !lookup->result) {
    error = lookup->status == EAI_SYSTEM ? errno : EHOSTUNREACH;
    return nullptr;
  }
  AddrInfoPtr result(lookup->result);
  lookup->result = nullptr;
  return result;
}

void SetSocketOptions(int fd) {
  const int on = 1;
  (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  (void)::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  (void)::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleS, sizeof kKeepIdleS);
  (void)::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalS, sizeof kKeepIntervalS);
  (void)::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepCount, sizeof kKeepCount);
}

// Connects a non-blocking socket to one address within the time left.
int Connect(const addrinfo& ai, const SLineWait& wait, int ms, int& error) {
  const int fd = ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  SetSocketOptions(fd);
  if (::connect(fd, ai.ai_addr, ai.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      error = errno;
      ::close(fd);
      return -1;
    }
    const int r = PollWith(fd, POLLOUT, wait, ms);
    int soError = 0;
    socklen_t length = sizeof soError;
    if (r <= 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) != 0 || soError != 0) {
      error = r == 0 ? ETIMEDOUT : r < 0 ? errno : soError ? soError : errno;
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

}  // namespace

CTcpLineDevice::CTcpLineDevice(SHostPort address, bool rfc2217) : m_address(std::move(address)), m_rfc2217(rfc2217) {}

CTcpLineDevice::~CTcpLineDevice() { Close(); }

int CTcpLineDevice::Open(const SLineWait& wait, int& error) {
  Close();
  const auto start = Clock::now();
  AddrInfoPtr addresses = Resolve(m_address, wait, error);
  if (!addresses) return -1;
  int fd = -1;
  for (const addrinfo* ai = addresses.get(); ai && fd < 0; ai = ai->ai_next) {
    const auto left = kConnectTimeoutMs - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    if (left <= 0) {
      error = ETIMEDOUT;
      break;
    }
    fd = Connect(*ai, wait, static_cast<int>(left), error);
    if (fd < 0 && error == ECANCELED) break;
  }
  if (fd < 0) return -1;
  m_fd = fd;
  m_decoder = telnet::CDecoder();
  m_out.clear();
  m_outSent = 0;
  if (m_rfc2217) {
    // Say what we will do, then wait for the server's word on the COM port
    // option: a server without it cannot set the line.
    m_out = telnet::OpeningNegotiation();
    if (!FlushAll(wait, kCommandTimeoutMs)) {
      error = errno;
      Close();
      return -1;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kCommandTimeoutMs);
    while (!m_decoder.ComPortAccepted()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      const int r = left > 0 ? WaitReadable(wait, static_cast<int>(left)) : 0;
      if (r == 0) break;  // it has not said: it may still take the commands
      if (r < 0 || !Drain()) {
        error = errno ? errno : ECONNRESET;
        Close();
        return -1;
      }
    }
  }
  return m_fd;
}

void CTcpLineDevice::Close() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  m_out.clear();
  m_outSent = 0;
}

bool CTcpLineDevice::ReadLine(SLineSettings& settings) {
  if (m_fd < 0) return false;
  settings = m_line;
  return true;
}

bool CTcpLineDevice::ApplyLine(const SLineSettings& settings, const SLineWait& wait) {
  if (m_fd < 0) return false;
  if (!m_rfc2217) {
    // The server's line is its own; the settings only time our waits.
    m_line = settings;
    return true;
  }
  if (m_decoder.ComPortAccepted() == false) {
    errno = EOPNOTSUPP;
    return false;
  }
  m_decoder.ForgetServerBaud();
  const std::vector<std::uint8_t> commands = telnet::LineCommands(settings);
  m_out.insert(m_out.end(), commands.begin(), commands.end());
  if (!FlushAll(wait, kCommandTimeoutMs)) return false;
  // The speed is set once the server says so; what came before is stale.
  const auto deadline = Clock::now() + std::chrono::milliseconds(kCommandTimeoutMs);
  while (!m_decoder.ServerBaud()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int r = left > 0 ? WaitReadable(wait, static_cast<int>(left)) : 0;
    if (r == 0) {
      errno = ETIMEDOUT;
      return false;
    }
    if (r < 0) return false;
    if (!Drain()) return false;
  }
  if (*m_decoder.ServerBaud() != settings.baud) {
    errno = EINVAL;
    return false;
  }
  m_line = settings;
  return true;
}

bool CTcpLineDevice::Purge() {
  if (m_fd < 0) return false;
  // What the server sent before is of no use; what we have not sent yet
  // still goes (it may be a telnet answer).
  return Drain();
}

bool CTcpLineDevice::Drain() {
  std::uint8_t buffer[512];
  while (true) {
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      if (m_rfc2217) {
        m_decoder.Decode(buffer, static_cast<std::size_t>(n), buffer);
        const std::vector<std::uint8_t> replies = m_decoder.TakeReplies();
        m_out.insert(m_out.end(), replies.begin(), replies.end());
      }
      continue;
    }
    if (n == 0) {
      errno = ECONNRESET;
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      Flush();
      return true;
    }
    return false;
  }
}

int CTcpLineDevice::WaitReadable(const SLineWait& wait, int ms) { return PollWith(m_fd, POLLIN, wait, ms); }

ssize_t CTcpLineDevice::ReadSome(std::uint8_t* buffer, std::size_t size) {
  while (true) {
    const ssize_t n = ::recv(m_fd, buffer, size, MSG_DONTWAIT);
    // Acknowledge at once: a server that holds small segments back until the
    // last one is acknowledged (Nagle) would otherwise wait for our delayed
    // acknowledgement in the middle of every answer. The kernel forgets the
    // choice, so it is made after every read.
    if (n > 0) {
      const int on = 1;
      (void)::setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }
    if (n <= 0 || !m_rfc2217) return n;
    const std::size_t data = m_decoder.Decode(buffer, static_cast<std::size_t>(n), buffer);
    std::vector<std::uint8_t> replies = m_decoder.TakeReplies();
    if (!replies.empty()) {
      m_out.insert(m_out.end(), replies.begin(), replies.end());
      Flush();
    }
    if (data > 0) return static_cast<ssize_t>(data);
    // Only commands came: look for more.
  }
}

ssize_t CTcpLineDevice::WriteSome(const std::uint8_t* data, std::size_t size) {
  if (!m_rfc2217) {
    if (size == 0) return 0;
    return ::send(m_fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  // Telnet: the doubled bytes are queued whole and sent as the socket takes
  // them; the caller pushes the rest with further calls.
  if (!Flush()) return -1;
  if (size == 0) return 0;
  if (HasPendingOutput()) {
    errno = EAGAIN;
    return -1;
  }
  telnet::AppendEscaped(m_out, data, size);
  if (!Flush()) return -1;
  return static_cast<ssize_t>(size);
}

bool CTcpLineDevice::Flush() {
  while (m_outSent < m_out.size()) {
    const ssize_t n = ::send(m_fd, m_out.data() + m_outSent, m_out.size() - m_outSent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      m_outSent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  m_out.clear();
  m_outSent = 0;
  return true;
}

bool CTcpLineDevice::FlushAll(const SLineWait& wait, int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (true) {
    if (!Flush()) return false;
    if (!HasPendingOutput()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int r = left > 0 ? PollWith(m_fd, POLLOUT, wait, static_cast<int>(left)) : 0;
    if (r == 0) errno = ETIMEDOUT;
    if (r <= 0) return false;
  }
}

bool CTcpLineDevice::IsHardError(int err) const {
  return err == ECONNRESET || err == EPIPE || err == ENOTCONN || err == ETIMEDOUT || err == ECONNABORTED ||
         err == EHOSTUNREACH || err == ENETUNREACH || err == ENETDOWN || err == EBADF || err == ECONNREFUSED;
}

}  // namespace tarvik
