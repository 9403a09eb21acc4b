/*
 * Runs a cancellable job and publishes its progress without making readers wait for the work. Run
 * resets the state, installs the cancel event through Initialize and calls Work, which reports
 * through CProgressReport. Cancel only sets the installed event; the work has to notice it and
 * return.
 */
#include "core/base/LongRunOperation.h"

#include <algorithm>

namespace tarvik {

void CProgressReport::Start(EProgressUnit unit, std::uint64_t total) {
  // The unit is none while the counts are reset and is set last, so a reader that sees the new
  // unit also sees its total.
  m_unit.store(EProgressUnit::kNone);
  m_done.store(0);
  m_itemDone.store(0);
  m_itemSize.store(0);
  m_itemStart = 0;
  {
    std::lock_guard guard(m_nameLock);
    m_itemName.clear();
  }
  m_total.store(total);
  m_unit.store(unit);
}

void CProgressReport::BeginItem(const std::string& name, std::uint64_t size) {
  m_itemStart = m_done.load();
  m_itemDone.store(0);
  m_itemSize.store(size);
  std::lock_guard guard(m_nameLock);
  m_itemName = name;
}

void CProgressReport::AdvanceItem(std::uint64_t amount) {
  // Only the worker writes the item's count: no other writer can come between.
  const std::uint64_t before = m_itemDone.load();
  // With size 100, 90 done and an amount of 30, the item goes to 100 and the run advances by 10.
  // The max keeps the count from falling when it is already above the size.
  const std::uint64_t after = std::max(before, std::min(m_itemSize.load(), before + amount));
  m_itemDone.store(after);
  m_done.fetch_add(after - before);
}

void CProgressReport::EndItem() {
  const std::uint64_t size = m_itemSize.load();
  m_itemDone.store(size);
  // Replaces whatever was counted for the item: begun at 1000 with size 500 and only 200 read, the
  // run still ends at 1500.
  m_done.store(m_itemStart + size);
}

std::string CProgressReport::ItemName() const {
  std::lock_guard guard(m_nameLock);
  return m_itemName;
}

SProgressSnapshot CProgressReport::Snapshot() const {
  SProgressSnapshot snapshot;
  // The unit first: a total stored before its unit is then the one that goes with it.
  snapshot.unit = m_unit.load();
  snapshot.total = m_total.load();
  snapshot.done = m_done.load();
  snapshot.itemSize = m_itemSize.load();
  snapshot.itemDone = m_itemDone.load();
  snapshot.itemName = ItemName();
  return snapshot;
}

int CLongRunOperation::Run(CCancelEvent* event) {
  m_completed.store(false);
  m_report.Start(EProgressUnit::kNone, 0);
  Initialize(event);
  const int result = Work();
  m_completed.store(result == 1);
  return result;
}

void CLongRunOperation::Initialize(CCancelEvent* event) {
  if (event) {
    m_cancelEvent.store(event);
    return;
  }
  // Created on first need and kept as a member, so the stored pointer stays valid after the run
  // ends.
  if (!m_ownEvent) m_ownEvent = std::make_unique<CCancelEvent>();
  m_cancelEvent.store(m_ownEvent.get());
}

void CLongRunOperation::Cancel() {
  if (CCancelEvent* event = m_cancelEvent.load()) event->Set();
}

bool CLongRunOperation::IsCancelled() const {
  const CCancelEvent* event = m_cancelEvent.load();
  return event && event->IsSet();
}

}  // namespace tarvik
