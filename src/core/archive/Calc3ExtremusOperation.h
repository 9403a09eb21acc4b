#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/archive/ArchiveFilesScan.h"
#include "core/archive/ChannelExtremes.h"
#include "core/base/FileFolderInfo.h"
#include "core/base/LongRunOperation.h"

namespace tarvik {

// Finds for each chosen channel its three largest and three smallest values,
// with their times, over the valid lines of all selected files. Ties keep
// the earliest record; undefined values are never chosen while the channel
// has a number. The files are streamed: memory depends on the number of
// channels, not on the size of the input.
// Its progress counts the bytes of the files (their sizes at the start), the
// item being the file at hand; a file that is over counts as its size.
class CCalc3ExtremusOperation : public CLongRunOperation {
 public:
  // `channels`: ascending channel indexes 0 to 63. The files are the caller's
  // entries; they must outlive the operation.
  CCalc3ExtremusOperation(std::vector<const CFileFolderInfo*> files, std::vector<int> channels);

  // One entry per chosen channel, in the order of the channel list. Read
  // only after Run returned 1 (Completed()).
  const std::vector<SChannelExtremes>* GetResult() const { return m_result.get(); }
  std::unique_ptr<std::vector<SChannelExtremes>> TakeResult() { return std::move(m_result); }

  std::uint64_t LinesDone() const { return m_scan.LinesDone(); }
  std::uint64_t BytesRead() const { return m_scan.BytesRead(); }
  std::size_t FilesDone() const { return m_scan.FilesDone(); }
  // Lines over the line bound, skipped like other invalid lines, and the
  // largest line buffer of the last run.
  const SLineReadStats& ReadStats() const { return m_scan.ReadStats(); }

 protected:
  // 1 unless cancelled. The result is null when no file held a valid line.
  int Work() override;

 private:
  std::vector<const CFileFolderInfo*> m_files;
  std::vector<int> m_channels;
  std::unique_ptr<std::vector<SChannelExtremes>> m_result;
  CArchiveFilesScan m_scan;
};

}  // namespace tarvik
