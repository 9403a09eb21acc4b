/*
 * Passes calls between threads through a locked deque paired with an event that poll can wait on.
 * Post sets m_ready and RunOne resets it on taking the last call, both under m_lock, so the event
 * and the deque agree.
 */
#include "core/shell/PostedCallQueue.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace tarvik {

void CPostedCallQueue::Post(std::function<void()> call) {
  if (!call) return;
  std::lock_guard guard(m_lock);
  m_calls.push_back(std::move(call));
  m_ready.Set();
}

bool CPostedCallQueue::RunOne() {
  std::function<void()> call;
  {
    std::lock_guard guard(m_lock);
    if (m_calls.empty()) return false;
    call = std::move(m_calls.front());
    m_calls.pop_front();
    if (m_calls.empty()) m_ready.Reset();
  }
  // The lock is released by now, so the call may itself post.
  call();
  return true;
}

std::size_t CPostedCallQueue::RunPending() {
  // Counting first leaves calls posted meanwhile for the next round; a call that reposts itself
  // cannot keep this loop going.
  std::size_t waiting = 0;
  {
    std::lock_guard guard(m_lock);
    waiting = m_calls.size();
  }
  std::size_t ran = 0;
  while (ran < waiting && RunOne()) ++ran;
  return ran;
}

bool CPostedCallQueue::Empty() const {
  std::lock_guard guard(m_lock);
  return m_calls.empty();
}

bool CPostedCallQueue::Wait(int ms, const CCancelEvent* also) const {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
  pollfd fds[2] = {{m_ready.fd(), POLLIN, 0}, {also ? also->fd() : -1, POLLIN, 0}};
  int timeout = ms;
  while (true) {
    const int r = ::poll(fds, also ? 2 : 1, timeout);
    if (r > 0) return (fds[0].revents & POLLIN) != 0;
    if (r == 0 || errno != EINTR) return false;
    // After a signal, only the remaining time is waited for.
    if (ms >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      timeout = static_cast<int>(left);
    }
  }
}

}  // namespace tarvik
