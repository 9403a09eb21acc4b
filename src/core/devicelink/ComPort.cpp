#include "core/devicelink/ComPort.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/devicelink/TermiosLine.h"

namespace tarvik {

namespace {

constexpr std::string_view kDevPrefix = "/dev/";

// poll() with a timeout in microseconds (negative: no limit).
int PollFor(pollfd* fds, nfds_t count, std::chrono::microseconds timeout) {
  if (timeout.count() < 0) return ::ppoll(fds, count, nullptr, nullptr);
  timespec ts{static_cast<time_t>(timeout.count() / 1000000), static_cast<long>(timeout.count() % 1000000) * 1000};
  return ::ppoll(fds, count, &ts, nullptr);
}

}  // namespace

CComPort::CComPort() = default;

CComPort::~CComPort() { CloseDescriptor(); }

std::string CComPort::StoredName(std::string_view name) {
  if (name.starts_with(kDevPrefix)) name.remove_prefix(kDevPrefix.size());
  return std::string(name);
}

std::string CComPort::DevicePath(std::string_view storedName) {
  if (storedName.starts_with("/")) return std::string(storedName);
  return std::string(kDevPrefix) + std::string(storedName);
}

bool CComPort::Open(std::string_view name, ComPortMode mode) {
  m_mode = mode;
  m_name = StoredName(name);
  if (!OpenDevice()) return false;
  if (m_settings.baud == 0) {
    SLineSettings current;
    if (!ReadLine(m_fd, current)) {
      m_lastErrno = errno;
      CloseDescriptor();
      return false;
    }
    m_settings = current;
    m_timeouts = TimeoutsForLine(m_settings);
  }
  // Raw mode with the stored line; a driver that refuses it keeps its own
  // line, and the next SetLineSettings reports the refusal.
  (void)ApplyRawLine(m_fd, m_settings);
  return true;
}

bool CComPort::OpenDevice() {
  CloseDescriptor();
  if (m_name.empty()) return false;
  const std::string path = DevicePath(m_name);
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    m_lastErrno = errno;
    return false;
  }
  // No sharing: other opens of the terminal fail while we hold it, and a
  // second open of our own process finds the lock taken.
  if (::ioctl(fd, TIOCEXCL) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    m_lastErrno = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    return false;
  }
  m_fd = fd;
  m_openNow = true;
  // DTR and RTS on; a pseudo-terminal has no modem lines, which is no error.
  const int lines = TIOCM_DTR | TIOCM_RTS;
  (void)::ioctl(fd, TIOCMBIS, &lines);
  // USB-serial adapters hold received bytes back (FTDI: 16 ms); ask for low
  // latency where the driver allows it.
  serial_struct serial{};
  if (::ioctl(fd, TIOCGSERIAL, &serial) == 0 && !(serial.flags & ASYNC_LOW_LATENCY)) {
    serial.flags |= ASYNC_LOW_LATENCY;
    (void)::ioctl(fd, TIOCSSERIAL, &serial);
  }
  return true;
}

void CComPort::CloseDescriptor() {
  if (m_fd >= 0) {
    // The exclusive mark stays with the terminal while others hold it open.
    (void)::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_openNow = false;
  }
}

bool CComPort::Close() {
  if (m_fd < 0) return true;
  if (m_mode == ComPortOverlapped) Purge();
  (void)::ioctl(m_fd, TIOCNXCL);
  const int fd = m_fd;
  m_fd = -1;
  m_openNow = false;
  if (::close(fd) != 0 && errno != EINTR) {
    m_lastErrno = errno;
    return false;
  }
  return true;
}

bool CComPort::Reopen(std::string_view name, const SLineSettings& settings, const SCommTimeouts& timeouts) {
  Close();
  if (!Open(name, ComPortOverlappedWait)) return false;
  // A port that never had line settings keeps the ones the terminal has.
  if (settings.baud == 0) return true;
  if (!SetLineSettings(settings)) return false;
  return SetTimeouts(timeouts);
}

bool CComPort::GetLineSettings(SLineSettings& settings) {
  if (m_fd < 0) return false;
  if (!ReadLine(m_fd, settings)) {
    m_lastErrno = errno;
    return false;
  }
  return true;
}

bool CComPort::SetLineSettings(const SLineSettings& settings) {
  if (m_fd < 0 || settings.baud == 0) return false;
  // A driver may quietly keep what it cannot do (a pseudo-terminal always
  // runs 8 bits without parity): read the line back before calling it set.
  SLineSettings applied;
  const bool ok = ApplyRawLine(m_fd, settings) && ReadLine(m_fd, applied);
  if (!ok || applied.dataBits != settings.dataBits || applied.parity != settings.parity ||
      (applied.stopBits == StopBits::One) != (settings.stopBits == StopBits::One)) {
    m_lastErrno = ok ? EINVAL : errno;
    // Leave the line as it was stored.
    if (m_settings.baud) ApplyRawLine(m_fd, m_settings);
    return false;
  }
  m_settings = settings;
  return true;
}

bool CComPort::GetTimeouts(SCommTimeouts& timeouts) const {
  if (m_fd < 0) return false;
  timeouts = m_timeouts;
  return true;
}

bool CComPort::SetTimeouts(const SCommTimeouts& timeouts) {
  if (m_fd < 0) return false;
  m_timeouts = timeouts;
  return true;
}

bool CComPort::Purge() {
  if (m_fd < 0) return false;
  if (::tcflush(m_fd, TCIOFLUSH) != 0) {
    m_lastErrno = errno;
    return false;
  }
  return true;
}

bool CComPort::IsHardError(int err) {
  return err == EIO || err == ENXIO || err == ENODEV || err == EBADF || err == EACCES || err == ENOENT;
}

int CComPort::CancelledBy(const CCancelEvent* cancel) const {
  if (m_cancel.IsSet()) return 1;
  if (cancel && cancel->IsSet()) return 2;
  return 0;
}

int CComPort::Cancelled(bool byPortEvent, bool markPort) {
  if (byPortEvent) m_cancel.Reset();
  if (markPort) {
    m_cancelled = true;
    m_cancellingThread = std::this_thread::get_id();
    m_cancelTime = Clock::now();
  }
  return kCancelled;
}

void CComPort::ClearCancelState() {
  m_cancelled = false;
  m_cancellingThread = std::thread::id();
  m_cancel.Reset();
}

bool CComPort::WaitCancellable(int ms, const CCancelEvent* cancel) const {
  pollfd fds[2] = {{m_cancel.fd(), POLLIN, 0}, {cancel ? cancel->fd() : -1, POLLIN, 0}};
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    const int r = PollFor(fds, 2, left);
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

void CComPort::SettleAfterCancel(const CCancelEvent* cancel) {
  const auto since = m_cancelTime;
  ClearCancelState();
  const auto settle =
      std::chrono::milliseconds(m_timeouts.ReadTotalTimeoutMultiplier * 256ull + m_timeouts.ReadTotalTimeoutConstant);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(since + settle - Clock::now());
  if (left.count() > 0) WaitCancellable(static_cast<int>(left.count()), cancel);
}

std::chrono::microseconds CComPort::WireTime(int bytes) const {
  if (m_settings.baud == 0) return std::chrono::microseconds(0);
  return std::chrono::microseconds(static_cast<std::int64_t>(bytes) * BitsPerCharacter(m_settings) * 1000000 /
                                   m_settings.baud);
}

bool CComPort::Reconnect(const CCancelEvent* cancel) {
  CloseDescriptor();
  if (m_name.empty()) return false;
  for (int attempt = 0; attempt < m_reconnectAttempts; ++attempt) {
    if (WaitCancellable(kReconnectWaitMs, cancel)) return false;
    if (OpenDevice() && ApplyRawLine(m_fd, m_settings)) return true;
    CloseDescriptor();
  }
  return false;
}

int CComPort::Write(const std::uint8_t* data, int count, const CCancelEvent* cancel) {
  if (m_fd < 0) return m_lastWrite = kError;
  if (const int by = CancelledBy(cancel)) return m_lastWrite = Cancelled(by == 1, false);
  while (!Purge()) {
    if (!IsHardError(m_lastErrno) || !Reconnect(cancel)) return m_lastWrite = kError;
  }
  const auto start = Clock::now();
  const bool limited = m_timeouts.WriteTotalTimeoutMultiplier || m_timeouts.WriteTotalTimeoutConstant;
  const auto deadline =
      start + std::chrono::milliseconds(static_cast<std::int64_t>(m_timeouts.WriteTotalTimeoutMultiplier) * count +
                                        m_timeouts.WriteTotalTimeoutConstant);
  int done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_fd, data + done, static_cast<size_t>(count - done));
    if (n > 0) {
      done += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      m_lastErrno = errno;
      if (IsHardError(errno) && Reconnect(cancel)) {
        done = 0;  // the line is back: send the whole request again
        continue;
      }
      return m_lastWrite = kError;
    }
    pollfd fds[3] = {{m_fd, POLLOUT, 0}, {m_cancel.fd(), POLLIN, 0}, {cancel ? cancel->fd() : -1, POLLIN, 0}};
    std::chrono::microseconds timeout(-1);
    if (limited) {
      timeout = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
      if (timeout.count() <= 0) break;
    }
    const int r = PollFor(fds, 3, timeout);
    if (r < 0 && errno != EINTR) {
      m_lastErrno = errno;
      return m_lastWrite = kError;
    }
    if (fds[1].revents & POLLIN) return m_lastWrite = Cancelled(true, true);
    if (fds[2].revents & POLLIN) return m_lastWrite = Cancelled(false, true);
  }
  m_txEnd = Clock::now() + WireTime(done);
  return m_lastWrite = done;
}

int CComPort::Read(std::uint8_t* buffer, int count, const CCancelEvent* cancel) {
  if (count <= 0) count = 1000;
  if (!buffer) {
    if (m_readBuffer.size() < static_cast<std::size_t>(count)) m_readBuffer.resize(static_cast<std::size_t>(count));
    buffer = m_readBuffer.data();
  }
  if (m_fd < 0) return m_lastRead = kError;

  const auto start = std::max(Clock::now(), m_txEnd);
  const bool totalLimited = m_timeouts.ReadTotalTimeoutMultiplier || m_timeouts.ReadTotalTimeoutConstant;
  const auto deadline =
      start + std::chrono::milliseconds(static_cast<std::int64_t>(m_timeouts.ReadTotalTimeoutMultiplier) * count +
                                        m_timeouts.ReadTotalTimeoutConstant);
  // An interval of "infinity" without total limits returns what is there.
  const bool immediate = m_timeouts.ReadIntervalTimeout == 0xFFFFFFFFu && !totalLimited;
  const auto interval = std::chrono::milliseconds(m_timeouts.ReadIntervalTimeout);
  int got = 0;
  Clock::time_point lastByte;
  while (got < count) {
    // The nearest limit: the total one, or the interval after a received byte.
    bool limited = immediate;
    std::chrono::microseconds timeout(0);
    const auto now = Clock::now();
    if (totalLimited) {
      limited = true;
      timeout = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now);
    }
    if (got > 0 && m_timeouts.ReadIntervalTimeout && !immediate) {
      const auto gapLeft = std::chrono::duration_cast<std::chrono::microseconds>(lastByte + interval - now);
      if (!limited || gapLeft < timeout) timeout = gapLeft;
      limited = true;
    }
    if (limited && !immediate && timeout.count() <= 0) break;
    if (!limited) timeout = std::chrono::microseconds(-1);
    pollfd fds[3] = {{m_fd, POLLIN, 0}, {m_cancel.fd(), POLLIN, 0}, {cancel ? cancel->fd() : -1, POLLIN, 0}};
    const int r = PollFor(fds, 3, timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      m_lastErrno = errno;
      return m_lastRead = kError;
    }
    if (fds[1].revents & POLLIN) return m_lastRead = Cancelled(true, true);
    if (fds[2].revents & POLLIN) return m_lastRead = Cancelled(false, true);
    if (r == 0) {
      if (immediate) break;
      continue;  // the loop head decides which limit has passed
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      const ssize_t n = ::read(m_fd, buffer + got, static_cast<size_t>(count - got));
      if (n > 0) {
        got += static_cast<int>(n);
        lastByte = Clock::now();
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // End of file or a hard error: the device has gone away.
      m_lastErrno = n == 0 ? EIO : errno;
      if (n == 0 || IsHardError(errno) || (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
        if (Reconnect(cancel)) continue;
      }
      return m_lastRead = kError;
    }
  }
  return m_lastRead = got;
}

}  // namespace tarvik
