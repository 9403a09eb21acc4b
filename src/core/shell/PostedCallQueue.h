#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "core/base/CancelEvent.h"

namespace tarvik {

// Calls handed from any thread to the one thread that owns this queue and
// runs them in the order they came: what a window's queued calls are to a
// console run, which has no window.
class CPostedCallQueue {
 public:
  CPostedCallQueue() = default;
  CPostedCallQueue(const CPostedCallQueue&) = delete;
  CPostedCallQueue& operator=(const CPostedCallQueue&) = delete;

  // Any thread; never waits for the owner.
  void Post(std::function<void()> call);
  // Runs the calls that were waiting when it was called, in order, and returns
  // how many ran. Owner thread only.
  std::size_t RunPending();
  // Runs the oldest waiting call; false when none was waiting.
  bool RunOne();
  // Waits until a call is waiting, `also` is set or `ms` milliseconds have
  // passed (a negative value waits without limit). True when a call waits.
  bool Wait(int ms, const CCancelEvent* also = nullptr) const;
  bool Empty() const;

 private:
  mutable std::mutex m_lock;
  std::deque<std::function<void()>> m_calls;
  CCancelEvent m_ready;  // set while calls wait
};

}  // namespace tarvik
