/*
 * Hands one integer to a waiting worker: Answer stores the value before it sets the event that
 * Wait polls.
 */
#include "core/base/PendingAnswer.h"

#include <poll.h>

#include <cerrno>

namespace tarvik {

void CPendingAnswer::Answer(int value) {
  if (m_given.exchange(true)) return;
  m_value.store(value);
  m_answered.Set();
}

int CPendingAnswer::Wait(const CCancelEvent* cancel, int cancelled) const {
  // poll ignores a negative descriptor, so without a cancel event only the answer ends the wait.
  pollfd fds[2] = {{m_answered.fd(), POLLIN, 0}, {cancel ? cancel->fd() : -1, POLLIN, 0}};
  for (;;) {
    // An answer that came with the cancel still counts.
    if (m_answered.IsSet()) return m_value.load();
    if (cancel && cancel->IsSet()) return cancelled;
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return cancelled;
  }
}

}  // namespace tarvik
