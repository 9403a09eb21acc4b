#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "core/base/CancelEvent.h"
#include "core/base/LongRunOperation.h"
#include "core/base/Subscription.h"

namespace tarvik {

// Runs one operation on a worker thread: the protocol a busy dialog and the
// console both use. The runner owns the cancel event that the operation gets;
// the worker stores the result and then tells Finished (a dialog posts itself
// a queued call and closes when it arrives). Cancel never waits; Wait, and
// the destructor, join the worker.
class COperationRunner {
 public:
  explicit COperationRunner(std::unique_ptr<CLongRunOperation> operation);
  ~COperationRunner();
  COperationRunner(const COperationRunner&) = delete;
  COperationRunner& operator=(const COperationRunner&) = delete;

  // Starts the worker, once. False when it was started before or cannot start.
  bool Start();
  // Sets the cancel event and asks the operation to stop. Any thread, any time.
  void Cancel();
  // Waits for the worker to end and returns the result.
  int Wait();
  // Start, then Wait.
  int RunAndWait();

  bool IsFinished() const { return m_finished.load(); }
  // 1 completed, 0 cancelled or failed; 0 until the worker has finished.
  int Result() const { return m_result.load(); }
  CLongRunOperation& Operation() { return *m_operation; }
  // Takes the operation out (after Wait) so that its result outlives the runner.
  std::unique_ptr<CLongRunOperation> Release();

  // The run has ended: called on the worker with the run's result once
  // Result() and IsFinished() tell it, no lock held; the worker ends right
  // after. Subscribe before Start. Subscribers must not block, nor call Wait
  // or the destructor.
  CNotifier<int>& Finished() { return m_finishedNotifier; }

 private:
  std::unique_ptr<CLongRunOperation> m_operation;
  CCancelEvent m_event;
  std::thread m_worker;
  bool m_started = false;
  std::atomic<int> m_result{0};
  std::atomic<bool> m_finished{false};
  CNotifier<int> m_finishedNotifier;
};

}  // namespace tarvik
