#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "archive/CancelHandle.h"
#include "archive/FileFolderInfo.h"
#include "archive/RangeBounds.h"
#include "archive/RangeChannelResult.h"

namespace tarvik {

// Classifies every valid line's value of each chosen channel: failure range
// (tested first), warning range, or neither. The files are streamed: only the
// chosen channels' hits are kept, never the lines themselves.
class CSelectByRangeOperation {
 public:
  // `channels`: ascending channel indexes 0 to 63. The files are the caller's
  // entries; they must outlive the operation.
  CSelectByRangeOperation(std::vector<const CFileFolderInfo*> files, std::vector<int> channels, SRangeBounds bounds);

  void Initialize(CCancelEvent* cancelEvent) { m_cancel.Initialize(cancelEvent); }
  // 1 unless cancelled. The result is null when no file held a valid line.
  int Run(CCancelEvent* cancelEvent);
  void Cancel() { m_cancel.Cancel(); }

  // One entry per chosen channel, in the order of the channel list.
  const std::vector<SRangeChannelResult>* GetResult() const { return m_result.get(); }
  std::unique_ptr<std::vector<SRangeChannelResult>> TakeResult() { return std::move(m_result); }

  // The status of a value: 1 in the failure range, else 0 in the warning
  // range, else 2 (the bounds compared as doubles).
  static std::int32_t Classify(double value, const SRangeBounds& bounds);

  std::uint64_t LinesDone() const { return m_linesDone.load(std::memory_order_relaxed); }
  std::uint64_t BytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }
  std::size_t FilesDone() const { return m_filesDone.load(std::memory_order_relaxed); }

 private:
  std::vector<const CFileFolderInfo*> m_files;
  std::vector<int> m_channels;
  SRangeBounds m_bounds;
  CCancelHandle m_cancel;
  std::unique_ptr<std::vector<SRangeChannelResult>> m_result;
  std::atomic<std::uint64_t> m_linesDone{0};
  std::atomic<std::uint64_t> m_bytesRead{0};
  std::atomic<std::size_t> m_filesDone{0};
};

}  // namespace tarvik
