#pragma once

#include <atomic>
#include <thread>

#include "core/base/CancelEvent.h"

namespace tarvik {

// The lock that keeps exchanges of different threads apart on the wire.
// Recursive for the thread that owns it; a wait for it ends early when the
// caller's cancel event is set.
class CDeviceLock {
 public:
  CDeviceLock();
  ~CDeviceLock();
  CDeviceLock(const CDeviceLock&) = delete;
  CDeviceLock& operator=(const CDeviceLock&) = delete;

  // Waits for the lock without limit. False, without the lock, when `stop` is
  // set before the lock is obtained or is found set once it is.
  bool Lock(const CCancelEvent* stop = nullptr);
  // Releases one level of ownership; only the owner may call it.
  void Unlock();
  bool IsOwnedByCurrentThread() const { return m_owner.load() == std::this_thread::get_id(); }

 private:
  // A semaphore eventfd that holds one token while the lock is free.
  int m_token = -1;
  std::atomic<std::thread::id> m_owner;
  int m_depth = 0;  // touched by the owner only
};

}  // namespace tarvik
