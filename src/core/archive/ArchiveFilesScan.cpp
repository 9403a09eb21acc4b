/*
 * Runs a list of archive files through ReadArchiveFile on one thread, while relaxed atomic
 * counters let another thread watch. The flag `stop` ties the parts together: the file loop, the
 * line sink and the long-line hook all set it, and it decides the result.
 */
#include "core/archive/ArchiveFilesScan.h"

namespace tarvik {

bool CArchiveFilesScan::Run(const std::vector<const CFileFolderInfo*>& files, const std::function<bool()>& stopped,
                            const LineHandler& onLine, CProgressReport* report) {
  m_linesDone.store(0, std::memory_order_relaxed);
  m_bytesRead.store(0, std::memory_order_relaxed);
  m_filesDone.store(0, std::memory_order_relaxed);
  m_readStats = {};
  SMeasuredFiles measured;
  if (report) {
    measured = MeasureFiles(files);
    report->Start(EProgressUnit::kBytes, measured.total);
  }
  // The bytes read that the report has been told of.
  std::uint64_t told = 0;
  auto tell = [&] {
    if (!report) return;
    const std::uint64_t read = m_bytesRead.load(std::memory_order_relaxed);
    // The report takes increments, while m_bytesRead is a running total over all files.
    report->AdvanceItem(read - told);
    told = read;
  };
  std::uint64_t lines = 0;
  bool stop = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const CFileFolderInfo* file = files[i];
    if (stopped()) {
      stop = true;
      break;
    }
    if (report) report->BeginItem(file->findData.name, measured.sizes[i]);
    SArchiveReadHooks hooks;
    hooks.bytesRead = &m_bytesRead;
    // Inside a line over the bound: the progress goes on and Cancel is heard.
    hooks.stopped = [&] {
      tell();
      // The assignment is meant: ReadArchiveFile returns true after a stop too, so the flag has to
      // carry it out.
      return stop = stopped();
    };
    hooks.stats = &m_readStats;
    ReadArchiveFile(
        file->path,
        [&](const TArchiveLineRecords& records) {
          onLine(records);
          if (++lines % kLinesPerStopCheck == 0) {
            m_linesDone.store(lines, std::memory_order_relaxed);
            tell();
            stop = stopped();
          }
          return !stop;
        },
        hooks);
    // Leaves before EndItem, so an interrupted file is not counted as done.
    if (stop) break;
    tell();
    if (report) report->EndItem();
    m_filesDone.fetch_add(1, std::memory_order_relaxed);
  }
  // Publishes the lines since the last multiple of 500: after 1234 lines the counter still stood
  // at 1000.
  m_linesDone.store(lines, std::memory_order_relaxed);
  return !stop;
}

}  // namespace tarvik
