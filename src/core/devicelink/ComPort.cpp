#include "core/devicelink/ComPort.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>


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

bool CComPort::Open(std::string_view name, ComPortMode mode, const CCancelEvent* cancel) {
  m_mode = mode;
  CloseDescriptor();
  m_name = StoredName(name);
  m_device = MakeLineDevice(m_name);
  m_lost = false;
  if (!OpenDevice(cancel)) return false;
  if (m_settings.baud == 0) {
    SLineSettings current;
    if (!m_device->ReadLine(current)) {
      m_lastErrno = errno;
      CloseDescriptor();
      return false;
    }
    m_settings = current;
    m_timeouts = TimeoutsForLine(m_settings);
  }
  // Raw mode with the stored line; a driver that refuses it keeps its own
  // line, and the next SetLineSettings reports the refusal.
  (void)m_device->ApplyLine(m_settings, {&m_cancel, cancel});
  return true;
}

bool CComPort::OpenDevice(const CCancelEvent* cancel) {
  CloseDescriptor();
  if (m_name.empty() || !m_device) {
    m_lastErrno = m_name.empty() ? ENOENT : EINVAL;
    return false;
  }
  int error = 0;
  const int fd = m_device->Open({&m_cancel, cancel}, error);
  if (fd < 0) {
    m_lastErrno = error;
    return false;
  }
  m_fd = fd;
  m_lost = false;
  m_openNow = true;
  return true;
}

void CComPort::CloseDescriptor() {
  if (m_fd >= 0) {
    m_device->Close();
    m_fd = -1;
    m_openNow = false;
  }
}

bool CComPort::ReopenOnDemand(const CCancelEvent* cancel) {
  if (!m_lost || !m_device || !m_device->ReopensOnDemand()) return false;
  return OpenDevice(cancel) && m_device->ApplyLine(m_settings, {&m_cancel, cancel});
}

bool CComPort::Close() {
  m_lost = false;
  if (m_fd < 0) return true;
  if (m_mode == ComPortOverlapped) Purge();
  CloseDescriptor();
  return true;
}

bool CComPort::Reopen(std::string_view name, const SLineSettings& settings, const SCommTimeouts& timeouts,
                      const CCancelEvent* cancel) {
  Close();
  if (!Open(name, ComPortOverlappedWait, cancel)) return false;
  // A port that never had line settings keeps the ones the terminal has.
  if (settings.baud == 0) return true;
  if (!SetLineSettings(settings)) return false;
  return SetTimeouts(timeouts);
}

bool CComPort::GetLineSettings(SLineSettings& settings) {
  if (m_fd < 0) return false;
  if (!m_device->ReadLine(settings)) {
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
  const bool ok = m_device->ApplyLine(settings, {&m_cancel, nullptr}) && m_device->ReadLine(applied);
  if (!ok || applied.dataBits != settings.dataBits || applied.parity != settings.parity ||
      (applied.stopBits == StopBits::One) != (settings.stopBits == StopBits::One)) {
    m_lastErrno = ok ? EINVAL : errno;
    // Leave the line as it was stored.
    if (m_settings.baud) m_device->ApplyLine(m_settings, {&m_cancel, nullptr});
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
  if (!m_device->Purge()) {
    m_lastErrno = errno;
    return false;
  }
  return true;
}

bool CComPort::IsHardError(int err) const { return m_device && m_device->IsHardError(err); }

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
  return WaitCancellable(std::chrono::milliseconds(ms), cancel);
}

bool CComPort::WaitCancellable(std::chrono::microseconds wait, const CCancelEvent* cancel) const {
  pollfd fds[2] = {{m_cancel.fd(), POLLIN, 0}, {cancel ? cancel->fd() : -1, POLLIN, 0}};
  const auto deadline = Clock::now() + wait;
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
  // Until it is back, the next exchange of a network line tries it again.
  m_lost = true;
  for (int attempt = 0; attempt < m_reconnectAttempts; ++attempt) {
    if (WaitCancellable(kReconnectWaitMs, cancel)) return false;
    if (OpenDevice(cancel) && m_device->ApplyLine(m_settings, {&m_cancel, cancel})) return true;
    CloseDescriptor();
    m_lost = true;
  }
  return false;
}

int CComPort::Write(const std::uint8_t* data, int count, const CCancelEvent* cancel) {
  if (const int by = CancelledBy(cancel)) return m_lastWrite = Cancelled(by == 1, false);
  if (m_fd < 0 && !ReopenOnDemand(cancel)) return m_lastWrite = kError;
  while (!Purge()) {
    if (!IsHardError(m_lastErrno) || !Reconnect(cancel)) return m_lastWrite = kError;
  }
  const auto start = Clock::now();
  const bool limited = m_timeouts.WriteTotalTimeoutMultiplier || m_timeouts.WriteTotalTimeoutConstant;
  const auto deadline =
      start + std::chrono::milliseconds(static_cast<std::int64_t>(m_timeouts.WriteTotalTimeoutMultiplier) * count +
                                        m_timeouts.WriteTotalTimeoutConstant);
  int done = 0;
  while (done < count || m_device->HasPendingOutput()) {
    const ssize_t n = m_device->WriteSome(data + done, static_cast<size_t>(count - done));
    if (n > 0) {
      done += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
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

void CComPort::AwaitRest(int bytes, Clock::time_point lastByte, bool totalLimited, Clock::time_point deadline,
                         const CCancelEvent* cancel) const {
  // The rest cannot be here before the line has carried it: rather than
  // waking for every byte as it comes, wait that long at once. The wait
  // ends a little before the interval or the total limit, so that what came
  // within them is still read, and at once on either cancel event.
  if (m_device && !m_device->ArrivesAtLinePace()) return;
  auto wait = WireTime(bytes);
  constexpr auto kMargin = std::chrono::milliseconds(1);
  const auto now = Clock::now();
  if (m_timeouts.ReadIntervalTimeout) {
    const auto gapLeft = lastByte + std::chrono::milliseconds(m_timeouts.ReadIntervalTimeout) - kMargin - now;
    wait = std::min(wait, std::chrono::duration_cast<std::chrono::microseconds>(gapLeft));
  }
  if (totalLimited) wait = std::min(wait, std::chrono::duration_cast<std::chrono::microseconds>(deadline - kMargin - now));
  // A cancel ends the wait; the read loop then sees it.
  if (wait >= std::chrono::microseconds(200)) WaitCancellable(wait, cancel);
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
      const ssize_t n = m_device->ReadSome(buffer + got, static_cast<size_t>(count - got));
      if (n > 0) {
        got += static_cast<int>(n);
        lastByte = Clock::now();
        if (got < count && !immediate) {
          AwaitRest(count - got, lastByte, totalLimited, deadline, cancel);
          // What came during the wait has come by now: it is taken before
          // the limits are looked at again (a late wake-up on a busy machine
          // must not end the read with the bytes waiting).
          const ssize_t more = m_device->ReadSome(buffer + got, static_cast<size_t>(count - got));
          if (more > 0) {
            got += static_cast<int>(more);
            lastByte = Clock::now();
          }
        }
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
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
