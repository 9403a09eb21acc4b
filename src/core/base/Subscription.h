#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tarvik {

// How the core tells its listeners that something happened.
//
// An object offers one notifier per kind of event, named after what it means
// (ResultReported, StateRead, ...); the notifier's declaration says on which
// thread its subscribers are called and which lock, if any, is held then. A
// listener subscribes with a callback and keeps the returned handle for as
// long as it wants to hear; releasing the handle (Reset, or its destructor)
// ends the subscription.
//
// - Notify calls every subscriber on the calling thread, in the order they
//   subscribed, with no lock of the notifier held: a callback may subscribe,
//   release any handle (its own included) and notify again. A subscriber
//   added during a Notify is first called by the next one; one released
//   during a Notify is not called by it any more.
// - Releasing a handle waits for a call of its callback that is in progress
//   on another thread. When the release returns, the callback is never called
//   again and has been destroyed, so whatever it refers to may go. Released
//   from within its own callback, on the same thread, it does not wait for
//   that call (the caller's own); the callback is destroyed when it returns.
// - Callbacks must not block: a window turns each call into a queued call on
//   its own thread. A callback that waits for a thread which is releasing
//   that callback's handle would wait for ever.
// - Records are handed over as `const T&`, and an answer that may be missing
//   as `const T*` (null when there is none). Both are valid for the call
//   only: a subscriber that keeps one, or passes it to another thread,
//   copies it.
// - A handle may outlive its notifier; releasing it then only destroys the
//   callback.

namespace subscription_detail {

// One subscriber. Its callback runs only between a successful Enter and the
// matching Leave, and Enter fails once the subscriber is released.
class CSlot {
 public:
  CSlot() = default;
  virtual ~CSlot() = default;
  CSlot(const CSlot&) = delete;
  CSlot& operator=(const CSlot&) = delete;

  // A call on this thread begins; false once released.
  bool Enter();
  // That call has returned.
  void Leave();
  // No call begins any more. Waits until no other thread is inside the
  // callback, then destroys it, or leaves that to the last call of this
  // thread when this thread is inside it.
  void Release();

 protected:
  // Destroys the callback; called once, when no call is in progress.
  virtual void DropCallback() noexcept = 0;

 private:
  std::mutex m_lock;
  std::condition_variable m_left;
  bool m_released = false;
  // Released from within a call of this thread: the callback goes when the
  // last such call leaves.
  bool m_dropOnLeave = false;
  // The thread of each call in progress (a thread appears once per nested
  // call).
  std::vector<std::thread::id> m_callers;
};

// The subscribers of one notifier, shared with the handles so that a handle
// can take its subscriber out. A Notify walks a snapshot: adding and removing
// make a new list, never change one that a Notify may be walking.
class CSubscriberList {
 public:
  using Slots = std::vector<std::shared_ptr<CSlot>>;

  void Add(std::shared_ptr<CSlot> slot);
  void Remove(const CSlot* slot);
  std::shared_ptr<const Slots> Snapshot() const;

 private:
  mutable std::mutex m_lock;
  std::shared_ptr<const Slots> m_slots = std::make_shared<const Slots>();
};

}  // namespace subscription_detail

// A subscription to a notifier: the subscriber is called until the handle is
// released. Move-only; an empty handle (default-made, moved from, or
// released) holds nothing.
class CSubscription {
 public:
  CSubscription() = default;
  CSubscription(CSubscription&& other) noexcept = default;
  // Releases what this handle held, then takes the other's subscription.
  CSubscription& operator=(CSubscription&& other) noexcept;
  CSubscription(const CSubscription&) = delete;
  CSubscription& operator=(const CSubscription&) = delete;
  ~CSubscription() { Reset(); }

  // Ends the subscription (see the rules above); nothing for an empty handle.
  void Reset() noexcept;
  bool IsActive() const { return m_slot != nullptr; }

 private:
  template <typename...>
  friend class CNotifier;

  CSubscription(std::shared_ptr<subscription_detail::CSlot> slot,
                std::weak_ptr<subscription_detail::CSubscriberList> list)
      : m_slot(std::move(slot)), m_list(std::move(list)) {}

  std::shared_ptr<subscription_detail::CSlot> m_slot;
  std::weak_ptr<subscription_detail::CSubscriberList> m_list;
};

// A kind of event that subscribers hear with the arguments `Args`.
template <typename... Args>
class CNotifier {
 public:
  using Callback = std::function<void(Args...)>;

  CNotifier() = default;
  CNotifier(const CNotifier&) = delete;
  CNotifier& operator=(const CNotifier&) = delete;

  // The callback is called by every Notify from now on until the handle is
  // released. An empty callback gives an empty handle.
  [[nodiscard]] CSubscription Subscribe(Callback callback) {
    if (!callback) return {};
    auto slot = std::make_shared<CCallbackSlot>(std::move(callback));
    m_list->Add(slot);
    return CSubscription(std::move(slot), m_list);
  }

  // Calls every subscriber on this thread, in the order they subscribed.
  void Notify(Args... args) {
    const auto subscribers = m_list->Snapshot();
    for (const auto& slot : *subscribers) {
      if (!slot->Enter()) continue;
      struct SLeave {
        subscription_detail::CSlot& slot;
        ~SLeave() { slot.Leave(); }
      } leave{*slot};
      static_cast<CCallbackSlot&>(*slot).Call(args...);
    }
  }

  bool HasSubscribers() const { return !m_list->Snapshot()->empty(); }

 private:
  class CCallbackSlot final : public subscription_detail::CSlot {
   public:
    explicit CCallbackSlot(Callback callback) : m_callback(std::move(callback)) {}
    template <typename... CallArgs>
    void Call(CallArgs&... args) {
      m_callback(args...);
    }

   protected:
    void DropCallback() noexcept override {
      Callback gone = std::move(m_callback);
      m_callback = nullptr;
    }

   private:
    Callback m_callback;
  };

  std::shared_ptr<subscription_detail::CSubscriberList> m_list =
      std::make_shared<subscription_detail::CSubscriberList>();
};

}  // namespace tarvik
