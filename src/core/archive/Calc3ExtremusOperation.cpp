#include "archive/Calc3ExtremusOperation.h"

#include "archive/ArchiveFile.h"
#include "archive/ExtremesTracker.h"

namespace tarvik {

namespace {
constexpr std::uint64_t kLinesPerCancelCheck = 500;
}  // namespace

CCalc3ExtremusOperation::CCalc3ExtremusOperation(std::vector<const CFileFolderInfo*> files, std::vector<int> channels)
    : m_files(std::move(files)), m_channels(std::move(channels)) {}

int CCalc3ExtremusOperation::Run(CCancelEvent* cancelEvent) {
  Initialize(cancelEvent);
  m_result.reset();
  std::vector<CExtremesTracker> trackers(m_channels.size());
  std::uint64_t lines = 0;
  bool cancelled = false;
  for (const CFileFolderInfo* file : m_files) {
    if (m_cancel.IsCancelled()) return 0;
    ReadArchiveFile(
        file->path,
        [&](const TArchiveLineRecords& records) {
          for (std::size_t i = 0; i < m_channels.size(); ++i) {
            const int channel = m_channels[i];
            // A channel index outside the line gets no records (empty slots).
            if (channel >= 0 && channel < kArchiveChannelCount)
              trackers[i].Add(records[static_cast<std::size_t>(channel)]);
          }
          if (++lines % kLinesPerCancelCheck == 0) {
            m_linesDone.store(lines, std::memory_order_relaxed);
            if (m_cancel.IsCancelled()) {
              cancelled = true;
              return false;
            }
          }
          return true;
        },
        &m_bytesRead);
    if (cancelled) return 0;
    m_filesDone.fetch_add(1, std::memory_order_relaxed);
  }
  m_linesDone.store(lines, std::memory_order_relaxed);
  if (m_cancel.IsCancelled()) return 0;
  if (lines == 0) return 1;
  auto result = std::make_unique<std::vector<SChannelExtremes>>();
  result->reserve(trackers.size());
  for (const CExtremesTracker& tracker : trackers) result->push_back(tracker.Result());
  m_result = std::move(result);
  return 1;
}

}  // namespace tarvik
