/*
 * Runs a derived class's Work between clearing and setting the completed flag, with a cancel event
 * from the caller or one of its own. While no event is stored, Cancel does nothing.
 */
#include "operations/LongRunOperation.h"

namespace tarvik {

int CLongRunOperation::Run(CCancelEvent* event) {
  m_completed.store(false);
  Initialize(event);
  const int result = Work();
  // Only a result of exactly 1 counts as completed.
  m_completed.store(result == 1);
  return result;
}

void CLongRunOperation::Initialize(CCancelEvent* event) {
  if (event) {
    m_cancelEvent.store(event);
    return;
  }
  if (!m_ownEvent) m_ownEvent = std::make_unique<CCancelEvent>();
  m_cancelEvent.store(m_ownEvent.get());
}

void CLongRunOperation::Cancel() {
  if (CCancelEvent* event = m_cancelEvent.load()) event->Set();
}

bool CLongRunOperation::IsCancelled() const {
  const CCancelEvent* event = m_cancelEvent.load();
  return event && event->IsSet();
}

}  // namespace tarvik
