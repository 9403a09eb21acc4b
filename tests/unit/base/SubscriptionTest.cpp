// Subscriptions: who is called, in which order, and what releasing a handle
// guarantees while other threads notify. The thread tests also run under
// ThreadSanitizer (scripts/race-check).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/base/CancelEvent.h"
#include "core/base/Subscription.h"

using namespace tarvik;

namespace {

// Spins (yielding) until `done` holds: waits for a state another thread
// reaches, not for a time.
template <typename Predicate>
void Await(Predicate done) {
  while (!done()) std::this_thread::yield();
}

}  // namespace

TEST(Subscription, EverySubscriberHearsEachNotifyInTheOrderTheySubscribed) {
  CNotifier<int, const std::string&> notifier;
  std::vector<std::string> heard;
  CSubscription a =
      notifier.Subscribe([&](int n, const std::string& s) { heard.push_back("a" + s + std::to_string(n)); });
  CSubscription b =
      notifier.Subscribe([&](int n, const std::string& s) { heard.push_back("b" + s + std::to_string(n)); });
  EXPECT_TRUE(notifier.HasSubscribers());
  notifier.Notify(1, "x");
  a.Reset();
  EXPECT_FALSE(a.IsActive());
  notifier.Notify(2, "y");
  b.Reset();
  EXPECT_FALSE(notifier.HasSubscribers());
  notifier.Notify(3, "z");
  EXPECT_EQ(heard, (std::vector<std::string>{"ax1", "bx1", "by2"}));
}

TEST(Subscription, HandlesMoveAndReleaseWhatTheyHeld) {
  CNotifier<> notifier;
  int first = 0, second = 0;
  CSubscription held = notifier.Subscribe([&] { ++first; });
  CSubscription moved = std::move(held);
  EXPECT_FALSE(held.IsActive());  // NOLINT(bugprone-use-after-move): a moved-from handle is empty
  notifier.Notify();
  moved = notifier.Subscribe([&] { ++second; });  // the first subscription ends here
  notifier.Notify();
  { CSubscription scoped = std::move(moved); }
  notifier.Notify();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(notifier.Subscribe(nullptr).IsActive());
}

// Subscribing and releasing from within a callback: a subscriber added
// during a Notify is first called by the next one; one released during it is
// not called any more, itself included when it releases its own handle.
TEST(Subscription, SubscribingAndReleasingDuringANotify) {
  CNotifier<> notifier;
  std::vector<std::string> heard;
  CSubscription first, second, third, added;
  first = notifier.Subscribe([&] {
    heard.push_back("first");
    if (!added.IsActive()) added = notifier.Subscribe([&] { heard.push_back("added"); });
    third.Reset();
  });
  second = notifier.Subscribe([&] {
    heard.push_back("second");
    second.Reset();  // its own handle: no wait, no deadlock
  });
  third = notifier.Subscribe([&] { heard.push_back("third"); });
  notifier.Notify();
  notifier.Notify();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "first", "added"}));
}

// Released from within its own callback: the callback (and what it holds)
// lives until that call returns, then goes; a nested Notify from within a
// callback does not call a released subscriber either.
TEST(Subscription, ReleasedFromItsOwnCallbackTheCallbackGoesWhenTheCallReturns) {
  CNotifier<int> notifier;
  auto owned = std::make_shared<int>(7);
  std::weak_ptr<int> watch = owned;
  CSubscription self;
  std::vector<int> calls;
  bool aliveDuringCall = false;
  self = notifier.Subscribe([&, owned = std::move(owned)](int depth) {
    calls.push_back(depth);
    self.Reset();
    notifier.Notify(depth + 1);  // nested: the released subscriber is not called
    aliveDuringCall = !watch.expired() && *owned == 7;
  });
  notifier.Notify(0);
  EXPECT_EQ(calls, std::vector<int>{0});
  EXPECT_TRUE(aliveDuringCall);
  EXPECT_TRUE(watch.expired());
}

// Released on one thread while another is inside the callback: the release
// returns only after that call, and the callback is gone by then.
TEST(Subscription, ReleaseWaitsForACallInProgressOnAnotherThread) {
  CNotifier<> notifier;
  CCancelEvent entered, goOn;
  std::atomic<bool> releaseReturned{false};
  std::atomic<bool> releaseReturnedDuringCall{false};
  auto owned = std::make_shared<int>(0);
  std::weak_ptr<int> watch = owned;
  std::atomic<int> calls{0};
  CSubscription subscription = notifier.Subscribe([&, owned = std::move(owned)] {
    ++calls;
    entered.Set();
    goOn.Wait(-1);
    releaseReturnedDuringCall = releaseReturned.load();
  });

  std::thread notifying([&] { notifier.Notify(); });
  entered.Wait(-1);
  bool expiredAfterRelease = false;
  std::thread releasing([&] {
    subscription.Reset();
    releaseReturned = true;
    expiredAfterRelease = watch.expired();
  });
  // The subscriber leaves the list as the release begins: from then on the
  // releasing thread is inside Reset, waiting for the call.
  Await([&] { return !notifier.HasSubscribers(); });
  EXPECT_FALSE(releaseReturned.load());
  goOn.Set();
  releasing.join();
  notifying.join();
  EXPECT_FALSE(releaseReturnedDuringCall.load());
  EXPECT_TRUE(expiredAfterRelease);
  notifier.Notify();
  EXPECT_EQ(calls.load(), 1);
}

// Several threads notify while subscribers come and go: no subscriber is
// ever called once its release has returned, and one that stays keeps being
// called.
TEST(Subscription, NoCallAfterReleaseWhileOtherThreadsNotify) {
  CNotifier<int> notifier;
  std::atomic<bool> stop{false};
  std::atomic<int> lateCalls{0};
  std::vector<std::thread> notifiers;
  for (int t = 0; t < 3; ++t) {
    notifiers.emplace_back([&, t] {
      while (!stop) notifier.Notify(t);
    });
  }
  std::atomic<int> steadyCalls{0};
  CSubscription steady = notifier.Subscribe([&](int) { ++steadyCalls; });
  for (int round = 0; round < 300; ++round) {
    auto released = std::make_shared<std::atomic<bool>>(false);
    CSubscription s = notifier.Subscribe([released, &lateCalls](int) {
      if (released->load()) ++lateCalls;
    });
    if (round % 2 == 0) std::this_thread::yield();
    s.Reset();
    released->store(true);
  }
  const int before = steadyCalls.load();
  Await([&] { return steadyCalls.load() > before; });
  stop = true;
  for (std::thread& t : notifiers) t.join();
  EXPECT_EQ(lateCalls.load(), 0);
}

// A handle released after its notifier is gone only lets its callback go.
TEST(Subscription, AHandleMayOutliveItsNotifier) {
  auto owned = std::make_shared<int>(0);
  std::weak_ptr<int> watch = owned;
  CSubscription subscription;
  {
    CNotifier<> notifier;
    subscription = notifier.Subscribe([owned = std::move(owned)] {});
  }
  EXPECT_FALSE(watch.expired());
  subscription.Reset();
  EXPECT_TRUE(watch.expired());
}
