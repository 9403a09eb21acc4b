/*
 * Wraps an eventfd counter: Set adds one, Reset reads it back to zero, and Wait polls for a
 * nonzero counter without consuming it, so one Set releases all waiters.
 */
#include "core/base/CancelEvent.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace tarvik {

CCancelEvent::CCancelEvent() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (m_fd < 0) std::abort();  // out of descriptors: nothing sensible can go on
}

CCancelEvent::~CCancelEvent() { ::close(m_fd); }

void CCancelEvent::Set() {
  const std::uint64_t one = 1;
  while (::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void CCancelEvent::Reset() {
  std::uint64_t value = 0;
  // The descriptor is non-blocking, so resetting an event that is not set fails at once with
  // EAGAIN instead of hanging.
  while (::read(m_fd, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

bool CCancelEvent::IsSet() const { return Wait(0); }

bool CCancelEvent::Wait(int ms) const {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
  pollfd p{m_fd, POLLIN, 0};
  int timeout = ms;
  while (true) {
    const int r = ::poll(&p, 1, timeout);
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
    if (ms >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      // After a signal only the remaining time is waited: 500 ms interrupted after 200 leaves
      // about 300.
      timeout = static_cast<int>(left);
    }
  }
}

}  // namespace tarvik
