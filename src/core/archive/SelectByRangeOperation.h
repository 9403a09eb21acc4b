#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/archive/ArchiveFilesScan.h"
#include "core/base/FileFolderInfo.h"
#include "core/archive/RangeBounds.h"
#include "core/archive/RangeChannelResult.h"
#include "core/base/LongRunOperation.h"

namespace tarvik {

// Classifies every valid line's value of each chosen channel: failure range
// (tested first), warning range, or neither. The files are streamed: a line is
// kept, as the hits of all chosen channels, only when one of them lies in a
// range, so memory grows with the lines the result shows, not with the input.
// Its progress counts the bytes of the files (their sizes at the start), the
// item being the file at hand; a file that is over counts as its size.
class CSelectByRangeOperation : public CLongRunOperation {
 public:
  // `channels`: ascending channel indexes 0 to 63. The files are the caller's
  // entries; they must outlive the operation.
  CSelectByRangeOperation(std::vector<const CFileFolderInfo*> files, std::vector<int> channels, SRangeBounds bounds);

  // One entry per chosen channel, in the order of the channel list. Read
  // only after Run returned 1 (Completed()).
  const std::vector<SRangeChannelResult>* GetResult() const { return m_result.get(); }
  std::unique_ptr<std::vector<SRangeChannelResult>> TakeResult() { return std::move(m_result); }

  // The status of a value: 1 in the failure range, else 0 in the warning
  // range, else 2 (the bounds compared as doubles).
  static std::int32_t Classify(double value, const SRangeBounds& bounds);

  bool OutOfMemory() const { return m_outOfMemory; }

  std::uint64_t LinesDone() const { return m_scan.LinesDone(); }
  std::uint64_t BytesRead() const { return m_scan.BytesRead(); }
  std::size_t FilesDone() const { return m_scan.FilesDone(); }
  // Lines over the line bound, skipped like other invalid lines, and the
  // largest line buffer of the last run.
  const SLineReadStats& ReadStats() const { return m_scan.ReadStats(); }

 protected:
  // 1 unless cancelled or out of memory (OutOfMemory() then tells so). The
  // result is null when no file held a valid line.
  int Work() override;

 private:
  int Select();

  std::vector<const CFileFolderInfo*> m_files;
  std::vector<int> m_channels;
  SRangeBounds m_bounds;
  std::unique_ptr<std::vector<SRangeChannelResult>> m_result;
  bool m_outOfMemory = false;
  CArchiveFilesScan m_scan;
};

}  // namespace tarvik
