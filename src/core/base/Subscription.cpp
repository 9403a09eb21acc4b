#include "core/base/Subscription.h"

#include <algorithm>

namespace tarvik {

namespace subscription_detail {

bool CSlot::Enter() {
  std::lock_guard guard(m_lock);
  if (m_released) return false;
  m_callers.push_back(std::this_thread::get_id());
  return true;
}

void CSlot::Leave() {
  bool drop = false;
  {
    std::lock_guard guard(m_lock);
    const auto it = std::find(m_callers.begin(), m_callers.end(), std::this_thread::get_id());
    if (it != m_callers.end()) m_callers.erase(it);
    // The last call of a subscriber released from within it. (A release
    // from another thread waits for this call and drops the callback
    // itself, so that it is gone when the release returns.)
    if (m_dropOnLeave && m_callers.empty()) {
      m_dropOnLeave = false;
      drop = true;
    }
  }
  m_left.notify_all();
  if (drop) DropCallback();
}

void CSlot::Release() {
  const std::thread::id self = std::this_thread::get_id();
  bool drop = false;
  {
    std::unique_lock lock(m_lock);
    m_released = true;
    // Only calls of this very thread may remain: they are below us on its
    // stack and end after this returns.
    m_left.wait(lock, [&] {
      return std::all_of(m_callers.begin(), m_callers.end(), [&](std::thread::id id) { return id == self; });
    });
    if (m_callers.empty()) {
      drop = true;
    } else {
      m_dropOnLeave = true;
    }
  }
  if (drop) DropCallback();
}

void CSubscriberList::Add(std::shared_ptr<CSlot> slot) {
  std::lock_guard guard(m_lock);
  auto subscribers = std::make_shared<Slots>(*m_slots);
  subscribers->push_back(std::move(slot));
  m_slots = std::move(subscribers);
}

void CSubscriberList::Remove(const CSlot* slot) {
  std::lock_guard guard(m_lock);
  auto subscribers = std::make_shared<Slots>(*m_slots);
  std::erase_if(*subscribers, [slot](const std::shared_ptr<CSlot>& s) { return s.get() == slot; });
  m_slots = std::move(subscribers);
}

std::shared_ptr<const CSubscriberList::Slots> CSubscriberList::Snapshot() const {
  std::lock_guard guard(m_lock);
  return m_slots;
}

}  // namespace subscription_detail

CSubscription& CSubscription::operator=(CSubscription&& other) noexcept {
  if (this != &other) {
    Reset();
    m_slot = std::move(other.m_slot);
    m_list = std::move(other.m_list);
  }
  return *this;
}

void CSubscription::Reset() noexcept {
  if (!m_slot) return;
  // Out of the list first, so that a Notify starting now does not even look
  // at it; then no call begins any more and the calls of other threads end.
  if (const auto list = m_list.lock()) list->Remove(m_slot.get());
  m_slot->Release();
  m_slot.reset();
  m_list.reset();
}

}  // namespace tarvik
