/*
 * Checks how a long operation ends under COperationRunner: by itself, by a cancel during or before
 * its wait, by the runner's destruction, and when run with no runner. The operation blocks on its
 * cancel event in Work, and its result, 1 when the wait ran out and 0 when cancelled, comes back
 * through Wait and the Finished subscription. Tests that need the worker inside Work take the
 * future of `started` before the operation is moved into the runner.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "core/base/OperationRunner.h"

using namespace tarvik;

namespace {

// Waits on its cancel event, as a device read does, or ends by itself.
class CWaitingOperation : public CLongRunOperation {
 public:
  explicit CWaitingOperation(int waitMs) : m_waitMs(waitMs) {}
  // Work fulfils this, and a std::promise throws on a second set_value, so one object can run only
  // once.
  std::promise<void> started;

 protected:
  int Work() override {
    started.set_value();
    const bool cancelled = GetCancelEvent()->Wait(m_waitMs);
    return cancelled || IsCancelled() ? 0 : 1;
  }

 private:
  int m_waitMs;
};

}  // namespace

TEST(OperationRunner, CompletesByItself) {
  auto op = std::make_unique<CWaitingOperation>(0);
  COperationRunner runner(std::move(op));
  std::atomic<int> finished{0};
  std::atomic<int> told{-1};
  const CSubscription end = runner.Finished().Subscribe([&](int result) {
    ++finished;
    told = result;
  });
  ASSERT_TRUE(runner.Start());
  EXPECT_EQ(runner.Wait(), 1);
  EXPECT_EQ(finished.load(), 1);
  EXPECT_EQ(told.load(), 1);
  EXPECT_TRUE(runner.IsFinished());
  // Cancel after completion changes nothing.
  runner.Cancel();
  EXPECT_EQ(runner.Result(), 1);
  EXPECT_FALSE(runner.Start());
}

TEST(OperationRunner, CancelEndsAWaitAtOnce) {
  auto op = std::make_unique<CWaitingOperation>(-1);  // would wait forever
  auto started = op->started.get_future();
  COperationRunner runner(std::move(op));
  std::atomic<int> finished{0};
  std::atomic<int> told{-1};
  const CSubscription end = runner.Finished().Subscribe([&](int result) {
    ++finished;
    told = result;
  });
  ASSERT_TRUE(runner.Start());
  started.wait();
  runner.Cancel();
  EXPECT_EQ(runner.Wait(), 0);
  EXPECT_EQ(finished.load(), 1);
  EXPECT_EQ(told.load(), 0);
}

TEST(OperationRunner, CancelBeforeTheWorkerTookTheEvent) {
  // Repeated because the outcome may depend on thread timing; a lost early cancel would leave Wait
  // blocked, as the operation waits without limit.
  for (int i = 0; i < 200; ++i) {
    COperationRunner runner(std::make_unique<CWaitingOperation>(-1));
    runner.Cancel();
    ASSERT_TRUE(runner.Start());
    EXPECT_EQ(runner.Wait(), 0);
  }
}

TEST(OperationRunner, DestructorCancelsAndJoins) {
  auto op = std::make_unique<CWaitingOperation>(-1);
  auto started = op->started.get_future();
  {
    COperationRunner runner(std::move(op));
    ASSERT_TRUE(runner.Start());
    started.wait();
  }
  SUCCEED();
}

TEST(OperationRunner, OwnEventWhenRunAlone) {
  CWaitingOperation op(0);
  EXPECT_EQ(op.Run(nullptr), 1);
  ASSERT_NE(op.GetCancelEvent(), nullptr);
  op.Cancel();
  EXPECT_TRUE(op.IsCancelled());
}
