#pragma once

#include <atomic>
#include <memory>

#include "operations/CancelEvent.h"

namespace tarvik {

// The cancel event of an operation: the one its runner passes to Run, or one
// of its own when Run is given none. Cancel may be called from any thread.
class CCancelHandle {
 public:
  // Uses `event` when given (the caller keeps owning it), else creates one.
  void Initialize(CCancelEvent* event) {
    if (event) {
      m_event.store(event);
    } else {
      if (!m_owned) m_owned = std::make_unique<CCancelEvent>();
      m_event.store(m_owned.get());
    }
  }
  bool IsCancelled() const {
    const CCancelEvent* event = m_event.load();
    return event && event->IsSet();
  }
  void Cancel() {
    if (CCancelEvent* event = m_event.load()) event->Set();
  }

 private:
  std::atomic<CCancelEvent*> m_event{nullptr};
  std::unique_ptr<CCancelEvent> m_owned;
};

}  // namespace tarvik
