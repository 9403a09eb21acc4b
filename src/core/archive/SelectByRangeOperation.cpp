#include "archive/SelectByRangeOperation.h"

#include "archive/ArchiveFile.h"

namespace tarvik {

namespace {
constexpr std::uint64_t kLinesPerCancelCheck = 500;
}  // namespace

CSelectByRangeOperation::CSelectByRangeOperation(std::vector<const CFileFolderInfo*> files, std::vector<int> channels,
                                                 SRangeBounds bounds)
    : m_files(std::move(files)), m_channels(std::move(channels)), m_bounds(bounds) {}

std::int32_t CSelectByRangeOperation::Classify(double v, const SRangeBounds& b) {
  if (static_cast<double>(b.failureLower) <= v && v <= static_cast<double>(b.failureUpper)) return SRangeHit::kFailure;
  if (static_cast<double>(b.warningLower) <= v && v <= static_cast<double>(b.warningUpper)) return SRangeHit::kWarning;
  return SRangeHit::kNone;
}

int CSelectByRangeOperation::Run(CCancelEvent* cancelEvent) {
  Initialize(cancelEvent);
  m_result.reset();
  auto result = std::make_unique<std::vector<SRangeChannelResult>>(m_channels.size());
  std::uint64_t lines = 0;
  bool cancelled = false;
  for (const CFileFolderInfo* file : m_files) {
    if (m_cancel.IsCancelled()) return 0;
    ReadArchiveFile(
        file->path,
        [&](const TArchiveLineRecords& records) {
          for (std::size_t i = 0; i < m_channels.size(); ++i) {
            const int channel = m_channels[i];
            SRangeHit hit;
            if (channel >= 0 && channel < kArchiveChannelCount) {
              static_cast<SArchiveRecord&>(hit) = records[static_cast<std::size_t>(channel)];
              hit.status = Classify(hit.value, m_bounds);
            } else {
              // A channel index outside the line: an undefined value at the line's time.
              hit.time = records[0].time;
              hit.status = Classify(hit.value, m_bounds);
            }
            SRangeChannelResult& channelResult = (*result)[i];
            channelResult.hits.push_back(hit);
            if (hit.status == SRangeHit::kFailure ||
                (hit.status == SRangeHit::kWarning && channelResult.overall == SRangeHit::kNone))
              channelResult.overall = hit.status;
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
  m_result = std::move(result);
  return 1;
}

}  // namespace tarvik
