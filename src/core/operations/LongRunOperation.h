#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "operations/CancelEvent.h"

namespace tarvik {

// What an operation reports while it runs. Called on the worker thread; an
// implementation must not block (a window turns each call into a queued call
// on its own thread).
class IOperationProgress {
 public:
  virtual ~IOperationProgress() = default;
  // The copy knows how many bytes it will transfer.
  virtual void OnTotalSizeKnown(std::uint64_t /*bytes*/) {}
  // A channel transfer starts or finished an item of its list.
  virtual void OnItemStarting(int /*channel*/, int /*index*/) {}
  virtual void OnItemFinished(int /*channel*/, int /*index*/) {}
};

// A job that runs on a worker thread and can be cancelled from another one.
class CLongRunOperation {
 public:
  virtual ~CLongRunOperation() = default;
  CLongRunOperation(const CLongRunOperation&) = delete;
  CLongRunOperation& operator=(const CLongRunOperation&) = delete;

  // Makes `event` the cancel event (owned by the caller), or creates one of
  // the operation's own when it is null.
  virtual void Initialize(CCancelEvent* event);
  // Runs the work on the calling thread: clears the completed flag, takes
  // `event` as the cancel event (Initialize), then does the work. 1 when it
  // ended normally and was not cancelled, 0 when it was cancelled or failed.
  // What the operation produced is read only after a 1.
  int Run(CCancelEvent* event);
  virtual void Reserved() {}
  // Asks the work to stop: sets the cancel event if there is one. Any thread.
  virtual void Cancel();

  bool IsCancelled() const;
  CCancelEvent* GetCancelEvent() const { return m_cancelEvent.load(); }
  // The last run returned 1: false from the moment a run starts until it
  // returns, and after a run that returned 0. Any thread.
  bool Completed() const { return m_completed.load(); }

  // Where progress goes; none by default.
  void SetProgress(IOperationProgress* progress) { m_progress.store(progress); }
  IOperationProgress* Progress() const { return m_progress.load(); }

 protected:
  CLongRunOperation() = default;

  // The work itself, with the cancel event in place; what Run returns.
  virtual int Work() = 0;

 private:
  std::atomic<CCancelEvent*> m_cancelEvent{nullptr};
  std::unique_ptr<CCancelEvent> m_ownEvent;
  std::atomic<IOperationProgress*> m_progress{nullptr};
  std::atomic<bool> m_completed{false};
};

// An operation that talks to the logger. Every device call gets the
// operation's cancel event, which the port polls next to its descriptor, so
// cancelling ends a pending read or write at once.
class CLongRunDeviceOperation : public CLongRunOperation {
 protected:
  CLongRunDeviceOperation() = default;
};

}  // namespace tarvik
