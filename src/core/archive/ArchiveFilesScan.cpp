#include "archive/ArchiveFilesScan.h"

namespace tarvik {

bool CArchiveFilesScan::Run(const std::vector<const CFileFolderInfo*>& files, const std::function<bool()>& stopped,
                            const LineHandler& onLine) {
  m_linesDone.store(0, std::memory_order_relaxed);
  m_bytesRead.store(0, std::memory_order_relaxed);
  m_filesDone.store(0, std::memory_order_relaxed);
  std::uint64_t lines = 0;
  bool stop = false;
  for (const CFileFolderInfo* file : files) {
    if (stopped()) {
      stop = true;
      break;
    }
    ReadArchiveFile(
        file->path,
        [&](const TArchiveLineRecords& records) {
          onLine(records);
          if (++lines % kLinesPerStopCheck == 0) {
            m_linesDone.store(lines, std::memory_order_relaxed);
            stop = stopped();
          }
          return !stop;
        },
        &m_bytesRead);
    if (stop) break;
    m_filesDone.fetch_add(1, std::memory_order_relaxed);
  }
  m_linesDone.store(lines, std::memory_order_relaxed);
  return !stop;
}

}  // namespace tarvik
