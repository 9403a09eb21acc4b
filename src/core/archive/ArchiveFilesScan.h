#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/archive/ArchiveFile.h"
#include "core/archive/LineReader.h"
#include "core/base/FileFolderInfo.h"
#include "core/base/LongRunOperation.h"

namespace tarvik {

// Streams the valid lines of a list of archive files, in order, for an
// operation on a worker thread: keeps the counters its progress display
// reads from another thread, and asks whether to stop before each file,
// every kLinesPerStopCheck lines and between the chunks of a line over the
// reader's bound. Files that cannot be opened are skipped.
class CArchiveFilesScan {
 public:
  static constexpr std::uint64_t kLinesPerStopCheck = 500;
  using LineHandler = std::function<void(const TArchiveLineRecords&)>;

  // Restarts the counters and reads the files. False when `stopped` ended
  // the scan. With a report, the run's progress counts the bytes of all
  // files (their sizes at the start), the item being the file at hand:
  // it advances at each stop test, and a file that is over counts as its
  // measured size (read whole, skipped or grown meanwhile).
  bool Run(const std::vector<const CFileFolderInfo*>& files, const std::function<bool()>& stopped,
           const LineHandler& onLine, CProgressReport* report = nullptr);

  std::uint64_t LinesDone() const { return m_linesDone.load(std::memory_order_relaxed); }
  std::uint64_t BytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }
  std::size_t FilesDone() const { return m_filesDone.load(std::memory_order_relaxed); }
  // Lines over the reader's bound and the largest line buffer of the last
  // run; read after it.
  const SLineReadStats& ReadStats() const { return m_readStats; }

 private:
  SLineReadStats m_readStats;
  std::atomic<std::uint64_t> m_linesDone{0};
  std::atomic<std::uint64_t> m_bytesRead{0};
  std::atomic<std::size_t> m_filesDone{0};
};

}  // namespace tarvik
