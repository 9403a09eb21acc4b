#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/base/CancelEvent.h"
#include "core/base/Subscription.h"

namespace tarvik {

// What the done and total counts of a run's progress count.
enum class EProgressUnit : int {
  // Nothing is counted (yet): a window shows that the work goes on, not how far.
  kNone = 0,
  // Bytes of files, read or transferred.
  kBytes,
  // Channels of a list read from or written to the logger.
  kChannels,
  // Line speeds tried in a search for the logger.
  kSpeeds,
};

// The progress of a run as one window refresh sees it.
struct SProgressSnapshot {
  EProgressUnit unit = EProgressUnit::kNone;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  // The item at hand (a file, a channel, a speed), fit to be shown, and how
  // far it is in bytes where it has a size (0 of 0 otherwise).
  std::string itemName;
  std::uint64_t itemDone = 0;
  std::uint64_t itemSize = 0;

  bool operator==(const SProgressSnapshot&) const = default;
};

// How far a run is: written by the operation on its worker thread, read by
// windows on any thread. Reading never waits for the worker: the counts are
// atomics and the item name is copied under a lock that is held only for the
// copy. Each value is read on its own, so a snapshot taken while the worker
// moves on may pair the counts of one moment with the name of the next.
class CProgressReport {
 public:
  // --- Worker side ---
  // A new count in `unit` of `total`: nothing done, no item.
  void Start(EProgressUnit unit, std::uint64_t total);
  // The counts become meaningful in `unit` (a total gathered while the unit
  // was still none, as the copy does).
  void SetUnit(EProgressUnit unit) { m_unit.store(unit); }
  void AddTotal(std::uint64_t amount) { m_total.fetch_add(amount); }
  void AddDone(std::uint64_t amount) { m_done.fetch_add(amount); }
  void SetDone(std::uint64_t done) { m_done.store(done); }
  // A new item of `size` bytes (0 when it has no size): nothing of it done.
  void BeginItem(const std::string& name, std::uint64_t size = 0);
  // Part of the item done; the run's count advances with it, up to the
  // item's size (a file that grew after it was measured counts no more), so
  // that a count in bytes never goes back and never passes its total.
  void AdvanceItem(std::uint64_t amount);
  void SetItemDone(std::uint64_t done) { m_itemDone.store(done); }
  // The item is over, read whole or not: the run's count becomes what it was
  // when the item began plus the item's size (for counts in bytes, where each
  // item counts as its size however much of it was read).
  void EndItem();
  // The counters for code that advances them itself (a card file read).
  std::atomic<std::uint64_t>& DoneCounter() { return m_done; }
  std::atomic<std::uint64_t>& ItemDoneCounter() { return m_itemDone; }

  // --- Any thread ---
  EProgressUnit Unit() const { return m_unit.load(); }
  std::uint64_t Done() const { return m_done.load(); }
  std::uint64_t Total() const { return m_total.load(); }
  std::uint64_t ItemDone() const { return m_itemDone.load(); }
  std::uint64_t ItemSize() const { return m_itemSize.load(); }
  std::string ItemName() const;
  SProgressSnapshot Snapshot() const;

 private:
  std::atomic<EProgressUnit> m_unit{EProgressUnit::kNone};
  std::atomic<std::uint64_t> m_done{0};
  std::atomic<std::uint64_t> m_total{0};
  std::atomic<std::uint64_t> m_itemDone{0};
  std::atomic<std::uint64_t> m_itemSize{0};
  mutable std::mutex m_nameLock;
  std::string m_itemName;
  // The run's count when the item began; the worker's own.
  std::uint64_t m_itemStart = 0;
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
  // Runs the work on the calling thread: clears the completed flag and the
  // progress, takes `event` as the cancel event (Initialize), then does the
  // work. 1 when it ended normally and was not cancelled, 0 when it was
  // cancelled or failed. What the operation produced is read only after a 1.
  int Run(CCancelEvent* event);
  virtual void Reserved() {}
  // Asks the work to stop: sets the cancel event if there is one. Any thread.
  virtual void Cancel();

  bool IsCancelled() const;
  CCancelEvent* GetCancelEvent() const { return m_cancelEvent.load(); }
  // The last run returned 1: false from the moment a run starts until it
  // returns, and after a run that returned 0. Any thread.
  bool Completed() const { return m_completed.load(); }

  // --- What the run tells while it runs ---
  // Each is called on the worker, with no lock held (not the device lock
  // either); subscribers must not block: a window turns each call into a
  // queued call on its own thread. Subscribe before the run starts.

  // The copy knows how many bytes it will transfer (the dialog switches from
  // gathering to copying); a run cancelled while gathering never tells.
  CNotifier<std::uint64_t>& TotalKnown() { return m_totalKnown; }
  // A list is worked through item by item (channels of a transfer, speeds of
  // a search): the item (channel number, speed code) and its index start ...
  CNotifier<int, int>& ItemStarting() { return m_itemStarting; }
  // ... and are finished.
  CNotifier<int, int>& ItemFinished() { return m_itemFinished; }

  // --- How far the run is: any thread, never waits for the worker ---
  EProgressUnit ProgressUnit() const { return m_report.Unit(); }
  std::uint64_t ProgressDone() const { return m_report.Done(); }
  std::uint64_t ProgressTotal() const { return m_report.Total(); }
  // The item at hand, fit to be shown (empty before the first), and its
  // bytes where it has a size.
  std::string CurrentItemName() const { return m_report.ItemName(); }
  std::uint64_t CurrentItemDone() const { return m_report.ItemDone(); }
  std::uint64_t CurrentItemSize() const { return m_report.ItemSize(); }
  SProgressSnapshot ProgressSnapshot() const { return m_report.Snapshot(); }

 protected:
  CLongRunOperation() = default;

  // The work itself, with the cancel event in place; what Run returns.
  virtual int Work() = 0;
  // Where the work tells how far it is. A run starts with nothing counted
  // (unit none) until the work says otherwise.
  CProgressReport& Report() { return m_report; }

 private:
  std::atomic<CCancelEvent*> m_cancelEvent{nullptr};
  std::unique_ptr<CCancelEvent> m_ownEvent;
  CNotifier<std::uint64_t> m_totalKnown;
  CNotifier<int, int> m_itemStarting;
  CNotifier<int, int> m_itemFinished;
  std::atomic<bool> m_completed{false};
  CProgressReport m_report;
};

// An operation that talks to the logger. Every device call gets the
// operation's cancel event, which the port polls next to its descriptor, so
// cancelling ends a pending read or write at once.
class CLongRunDeviceOperation : public CLongRunOperation {
 protected:
  CLongRunDeviceOperation() = default;
};

}  // namespace tarvik
