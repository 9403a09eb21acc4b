#pragma once

#include <atomic>

#include "core/base/CancelEvent.h"

namespace tarvik {

// An answer that a worker waits for while another thread (the window's)
// asks the operator. The worker's wait also ends when its cancel event is
// set, so a window that goes away without answering never leaves the worker
// hanging.
class CPendingAnswer {
 public:
  // The answer is there (any thread, once; later answers are ignored).
  void Answer(int value);
  // Worker: waits until the answer is given or `cancel` (may be null) is set.
  // Returns the answer, or `cancelled` when the cancel event ended the wait
  // first.
  int Wait(const CCancelEvent* cancel, int cancelled) const;
  bool IsAnswered() const { return m_answered.IsSet(); }

 private:
  std::atomic<int> m_value{0};
  std::atomic<bool> m_given{false};
  CCancelEvent m_answered;
};

}  // namespace tarvik
