/*
 * Plays the logger's end of a serial line through a pseudo-terminal. Open makes the terminal and
 * points the link at it; Close takes both away, after which Open can make a new one. Send writes
 * bytes all at once, with a fixed gap or at line speed, and waits through WaitUntil, which the
 * stop event cuts short. m_master is atomic so that reads and writes need no lock, while the
 * settings are copied under m_lock before use.
 */
#include "SimLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "core/devicelink/TermiosLine.h"

namespace tarvik {

namespace {

// Adds 1 to the event's counter, so several signals before a drain merge into one. A write broken
// off by a system signal is tried again.
void Signal(int fd) {
  const std::uint64_t one = 1;
  while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

// One read sets the whole counter back to 0. The descriptor does not block, so with nothing
// signalled the read fails at once and the loop ends.
void Drain(int fd) {
  std::uint64_t value;
  while (::read(fd, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

}  // namespace

CSimLine::CSimLine(std::uint32_t baud, bool pacing, std::filesystem::path link)
    : m_link(std::move(link)), m_baud(baud), m_pacing(pacing) {
  m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_stopFd < 0 || m_wakeFd < 0) std::abort();
}

CSimLine::~CSimLine() {
  ::close(m_stopFd);
  ::close(m_wakeFd);
}

// Call it only while the line is down, as it replaces the stored descriptors without closing them.
bool CSimLine::Open() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return false;
  char name[256];
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
    ::close(master);
    return false;
  }
  // Our own descriptor of the terminal keeps it alive between the program's
  // opens (a terminal nobody holds hangs up), and gives the line our speed.
  const int keeper = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (keeper < 0) {
    ::close(master);
    return false;
  }
  SLineSettings line;
  line.baud = Baud();
  ApplyRawLine(keeper, line);
  if (!m_link.empty()) {
    std::error_code ec;
    const auto temp = m_link.string() + ".new";
    // create_symlink fails on an existing name, so a leftover has to go first.
    std::filesystem::remove(temp, ec);
    std::filesystem::create_symlink(name, temp, ec);
    // The rename swaps the link in one step: a program opening it finds the old terminal or the
    // new one, not a gap.
    if (!ec) std::filesystem::rename(temp, m_link, ec);
    if (ec) {
      ::close(keeper);
      ::close(master);
      return false;
    }
  }
  // Stored only once nothing can fail any more, m_master last, because IsUp and Descriptor read it
  // without the lock.
  std::lock_guard guard(m_lock);
  m_terminalPath = name;
  m_slaveKeeper = keeper;
  m_master = master;
  return true;
}

void CSimLine::Close() {
  std::lock_guard guard(m_lock);
  // Like the device node of an unplugged adapter, the link goes too.
  if (!m_link.empty() && m_master >= 0) {
    std::error_code ec;
    std::filesystem::remove(m_link, ec);
  }
  // The exchange runs before the close, so IsUp turns false before the descriptor goes. A second
  // Close finds -1 and does nothing.
  if (m_master >= 0) ::close(m_master.exchange(-1));
  if (m_slaveKeeper >= 0) ::close(m_slaveKeeper);
  m_slaveKeeper = -1;
}

void CSimLine::RemoveLink() {
  if (!m_link.empty()) {
    std::error_code ec;
    std::filesystem::remove(m_link, ec);
  }
}

std::string CSimLine::PortPath() const {
  if (!m_link.empty()) return m_link.string();
  return TerminalPath();
}

std::string CSimLine::TerminalPath() const {
  std::lock_guard guard(m_lock);
  return m_terminalPath;
}

std::uint32_t CSimLine::Baud() const {
  std::lock_guard guard(m_lock);
  return m_baud;
}

void CSimLine::SetBaud(std::uint32_t baud) {
  std::lock_guard guard(m_lock);
  m_baud = baud;
}

// Ten bits in nanoseconds: at 9600 baud 10,000,000,000 / 9600 = 1,041,666 ns. The speed must not
// be 0.
std::chrono::nanoseconds CSimLine::ByteTime() const { return std::chrono::nanoseconds(10'000'000'000LL / Baud()); }

bool CSimLine::AtOwnSpeed() const {
  std::uint32_t baud = 0;
  return ReadLineSpeed(m_master.load(), baud) && baud == Baud();
}

void CSimLine::SetPacing(bool on) {
  std::lock_guard guard(m_lock);
  m_pacing = on;
}

bool CSimLine::Pacing() const {
  std::lock_guard guard(m_lock);
  return m_pacing;
}

void CSimLine::SetByteGap(std::chrono::milliseconds gap) {
  std::lock_guard guard(m_lock);
  m_byteGap = gap;
}

ssize_t CSimLine::Read(std::uint8_t* buffer, std::size_t size) {
  const ssize_t n = ::read(m_master.load(), buffer, size);
  if (n > 0) m_bytesHeard += static_cast<std::uint64_t>(n);
  return n;
}

// A byte gap wins over pacing. `start` and `byteTime` count only for paced sending; otherwise the
// first byte goes at once. A failed write or a stop ends the send with the rest unsent.
void CSimLine::Send(const std::vector<std::uint8_t>& bytes, Clock::time_point start,
                    std::chrono::nanoseconds byteTime) {
  const int fd = m_master.load();
  if (fd < 0) return;
  bool pacing;
  std::chrono::milliseconds gap;
  {
    std::lock_guard guard(m_lock);
    pacing = m_pacing;
    gap = m_byteGap;
  }
  auto write = [this, fd](const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
      const ssize_t w = ::write(fd, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      m_bytesSent += static_cast<std::uint64_t>(w);
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  };
  if (gap.count()) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i && !WaitUntil(Clock::now() + gap)) return;
      if (!write(&bytes[i], 1)) return;
    }
    return;
  }
  if (!pacing) {
    write(bytes.data(), bytes.size());
    return;
  }
  // A byte reaches the other end one byte time after the one before it; the
  // bytes due by the time we wake go out together.
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const auto now = Clock::now();
    // Whole byte times since the start: at 1 ms per byte, waking after 3.5 ms makes 3 due, and
    // with 1 sent two go out together.
    std::size_t due = now > start ? static_cast<std::size_t>((now - start) / byteTime) : 0;
    if (due > bytes.size()) due = bytes.size();
    if (due > sent) {
      if (!write(bytes.data() + sent, due - sent)) return;
      sent = due;
      continue;
    }
    // Counted from `start` and not from now, so late wake-ups do not add up.
    if (!WaitUntil(start + byteTime * static_cast<long>(sent + 1))) return;
  }
}

void CSimLine::SendText(std::string_view text) {
  const int fd = m_master.load();
  if (fd < 0) return;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  Send(std::vector<std::uint8_t>(p, p + text.size()), Clock::now(), ByteTime());
}

// A time already past gives true without a look at the stop event. A timeout or an interrupted
// poll goes round again and checks the clock.
bool CSimLine::WaitUntil(Clock::time_point until) {
  pollfd p{m_stopFd, POLLIN, 0};
  while (true) {
    const auto left = until - Clock::now();
    if (left.count() <= 0) return true;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    const int r = ::ppoll(&p, 1, &ts, nullptr);
    if (r > 0) return false;
  }
}

// Nothing here drains this event, so it stays set and later waits end too.
void CSimLine::RequestStop() { Signal(m_stopFd); }

void CSimLine::Wake() { Signal(m_wakeFd); }

void CSimLine::TakeWake() { Drain(m_wakeFd); }

}  // namespace tarvik
