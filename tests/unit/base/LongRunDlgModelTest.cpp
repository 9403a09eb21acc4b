#include <gtest/gtest.h>

#include <future>

#include "core/base/Localization.h"
#include "core/base/LongRunDlgModel.h"
#include "core/base/OperationRunner.h"

using namespace tarvik;

namespace {

using EStep = CLongRunDlgModel::EStep;

// Waits on its cancel event as a device read does, or ends by itself.
class CWaitingOperation : public CLongRunOperation {
 public:
  explicit CWaitingOperation(int waitMs) : m_waitMs(waitMs) {}
  std::promise<void> started;

 protected:
  int Work() override {
    started.set_value();
    return GetCancelEvent()->Wait(m_waitMs) ? 0 : 1;
  }

 private:
  int m_waitMs;
};

}  // namespace

TEST(LongRunDlgModel, TextsAndActivityBar) {
  const CLocalization localization;
  EXPECT_EQ(CLongRunDlgModel::Caption(localization), "Подождите...");
  EXPECT_EQ(CLongRunDlgModel::CancelText(localization), "Отмена");

  const struct { int position, next; } cases[] = {{0, 1}, {1, 2}, {99, 100}, {100, 0}, {-1, 0}, {250, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CLongRunDlgModel::NextActivityPosition(c.position), c.next) << c.position;
  }
}

// Cancel while a device read waits: the read ends at once, Run returns 0, the
// dialog closes only once the worker has finished, and the caller sees 0.
TEST(LongRunDlgModel, CancelWhileTheWorkerWaits) {
  auto operation = std::make_unique<CWaitingOperation>(-1);
  auto started = operation->started.get_future();
  COperationRunner runner(std::move(operation));
  CLongRunDlgModel model;
  ASSERT_TRUE(runner.Start());
  started.wait();

  ASSERT_EQ(model.OnCancelRequest(), EStep::kCancelOperation);
  runner.Cancel();
  // More requests while the operation winds down change nothing.
  EXPECT_EQ(model.OnCancelRequest(), EStep::kNone);
  EXPECT_TRUE(model.WorkerRunning());

  EXPECT_EQ(model.OnWorkerFinished(runner.Wait()), EStep::kClose);
  EXPECT_EQ(model.Result(), 0);
  EXPECT_TRUE(model.CancelRequested());
}

// An operation that finishes at once closes the dialog by itself; a Cancel
// after the worker returned 1 signals nothing and the caller sees 1.
TEST(LongRunDlgModel, OperationThatFinishesByItself) {
  COperationRunner runner(std::make_unique<CWaitingOperation>(0));
  CLongRunDlgModel model;
  ASSERT_TRUE(runner.Start());
  EXPECT_EQ(model.OnWorkerFinished(runner.Wait()), EStep::kClose);
  EXPECT_EQ(model.Result(), 1);

  EXPECT_EQ(model.OnCancelRequest(), EStep::kClose);
  EXPECT_FALSE(model.CancelRequested());
  EXPECT_EQ(model.Result(), 1);
}

// A worker that could not be started: the dialog stays open with result 0
// and Cancel closes it without cancelling anything.
TEST(LongRunDlgModel, WorkerThatCouldNotStart) {
  CLongRunDlgModel model;
  model.OnWorkerStartFailed();
  EXPECT_FALSE(model.WorkerRunning());
  EXPECT_EQ(model.Result(), 0);
  EXPECT_EQ(model.OnCancelRequest(), EStep::kClose);
  EXPECT_FALSE(model.CancelRequested());
}
