// The contract every operation gets from its base: Run takes the cancel event
// before the work starts and keeps the completed flag.

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "operations/CancelEvent.h"
#include "operations/LongRunOperation.h"

namespace tarvik::test {
namespace {

// Work that is a function of the test's, with what it saw of its operation.
class CProbeOperation : public CLongRunOperation {
 public:
  std::function<int(CProbeOperation&)> work = [](CProbeOperation&) { return 1; };

  // Seen in the last Work.
  CCancelEvent* eventInWork = nullptr;
  bool cancelledInWork = false;
  bool completedInWork = true;

 protected:
  int Work() override {
    eventInWork = GetCancelEvent();
    cancelledInWork = IsCancelled();
    completedInWork = Completed();
    return work(*this);
  }
};

TEST(LongRunOperation, RunTakesTheCancelEventBeforeTheWork) {
  CProbeOperation op;
  EXPECT_EQ(op.GetCancelEvent(), nullptr);

  // Without an event the operation makes its own, and keeps it for later runs.
  ASSERT_EQ(op.Run(nullptr), 1);
  CCancelEvent* own = op.eventInWork;
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(op.GetCancelEvent(), own);
  EXPECT_FALSE(op.cancelledInWork);

  // A given event is the one the work sees, and the one Cancel sets.
  CCancelEvent given;
  ASSERT_EQ(op.Run(&given), 1);
  EXPECT_EQ(op.eventInWork, &given);
  op.Cancel();
  EXPECT_TRUE(given.IsSet());
  EXPECT_FALSE(own->IsSet());

  // An event set before the run: the work sees the cancellation at once.
  CCancelEvent set;
  set.Set();
  op.work = [](CProbeOperation& self) { return self.IsCancelled() ? 0 : 1; };
  EXPECT_EQ(op.Run(&set), 0);
  EXPECT_EQ(op.eventInWork, &set);
  EXPECT_TRUE(op.cancelledInWork);

  // Back to the own event, which the earlier cancel did not touch.
  EXPECT_EQ(op.Run(nullptr), 1);
  EXPECT_EQ(op.eventInWork, own);
}

// Completed: false before any run and during every run; after a run, whether
// that run (not an earlier one) returned 1.
TEST(LongRunOperation, CompletedOnlyAfterARunThatReturnedOne) {
  CProbeOperation op;
  EXPECT_FALSE(op.Completed());
  const struct {
    int result;
    bool completed;
  } runs[] = {{1, true}, {1, true}, {0, false}, {1, true}, {0, false}, {0, false}, {2, false}, {1, true}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.result);
    op.work = [&](CProbeOperation&) { return run.result; };
    EXPECT_EQ(op.Run(nullptr), run.result);
    EXPECT_FALSE(op.completedInWork);
    EXPECT_EQ(op.Completed(), run.completed);
  }
}

// Another thread sees the flag clear while the work runs after a completed run.
TEST(LongRunOperation, CompletedIsClearWhileARunGoesOn) {
  CProbeOperation op;
  ASSERT_EQ(op.Run(nullptr), 1);
  ASSERT_TRUE(op.Completed());

  std::promise<void> working;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  op.work = [&](CProbeOperation&) {
    working.set_value();
    released.wait();
    return 1;
  };
  std::thread worker([&] { op.Run(nullptr); });
  working.get_future().wait();
  EXPECT_FALSE(op.Completed());
  release.set_value();
  worker.join();
  EXPECT_TRUE(op.Completed());
}

}  // namespace
}  // namespace tarvik::test
