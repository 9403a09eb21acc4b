/*
 * Keeps the lock as one token in an eventfd, so that a single poll can wait for the lock and the
 * cancel event together. Lock reads the token out and notes owner and depth; the last Unlock
 * writes it back.
 */
#include "core/devicelink/DeviceLock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace tarvik {

CDeviceLock::CDeviceLock() : m_token(::eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE)) {
  if (m_token < 0) std::abort();  // out of descriptors: nothing sensible can go on
}

CDeviceLock::~CDeviceLock() { ::close(m_token); }

bool CDeviceLock::Lock(const CCancelEvent* stop) {
  if (IsOwnedByCurrentThread()) {
    if (stop && stop->IsSet()) return false;
    ++m_depth;
    return true;
  }
  // poll skips a negative descriptor, so without a stop event only the token is waited for.
  pollfd fds[2] = {{m_token, POLLIN, 0}, {stop ? stop->fd() : -1, POLLIN, 0}};
  while (true) {
    const int r = ::poll(fds, 2, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents & POLLIN) return false;
    if (!(fds[0].revents & POLLIN)) continue;
    std::uint64_t value = 0;
    if (::read(m_token, &value, sizeof value) != sizeof value) continue;  // another thread took it first
    m_owner.store(std::this_thread::get_id());
    m_depth = 1;
    if (stop && stop->IsSet()) {
      Unlock();
      return false;
    }
    return true;
  }
}

void CDeviceLock::Unlock() {
  if (!IsOwnedByCurrentThread()) return;
  if (--m_depth > 0) return;
  // The owner is cleared before the token goes back; in the other order this could wipe the id of
  // a thread that has just taken it.
  m_owner.store(std::thread::id());
  const std::uint64_t one = 1;
  while (::write(m_token, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

}  // namespace tarvik
