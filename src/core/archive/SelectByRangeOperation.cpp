#include "core/archive/SelectByRangeOperation.h"

#include <cstdint>
#include <new>

namespace tarvik {

CSelectByRangeOperation::CSelectByRangeOperation(std::vector<const CFileFolderInfo*> files, std::vector<int> channels,
                                                 SRangeBounds bounds)
    : m_files(std::move(files)), m_channels(std::move(channels)), m_bounds(bounds) {}

std::int32_t CSelectByRangeOperation::Classify(double v, const SRangeBounds& b) {
  if (static_cast<double>(b.failureLower) <= v && v <= static_cast<double>(b.failureUpper)) return SRangeHit::kFailure;
  if (static_cast<double>(b.warningLower) <= v && v <= static_cast<double>(b.warningUpper)) return SRangeHit::kWarning;
  return SRangeHit::kNone;
}

int CSelectByRangeOperation::Work() {
  m_outOfMemory = false;
  try {
    return Select();
  } catch (const std::bad_alloc&) {
    // The result (the chosen channels' hits of every line in a range) does
    // not fit in memory.
    m_result.reset();
    m_outOfMemory = true;
    return 0;
  }
}

int CSelectByRangeOperation::Select() {
  m_result.reset();
  auto result = std::make_unique<std::vector<SRangeChannelResult>>(m_channels.size());
  // The chosen channels' hits of the line at hand; they join the result only
  // when one of them lies in a range.
  std::vector<SRangeHit> lineHits(m_channels.size());
  const bool read = m_scan.Run(
      m_files, [this] { return IsCancelled(); },
      [&](const TArchiveLineRecords& records) {
        bool inRange = false;
        for (std::size_t i = 0; i < m_channels.size(); ++i) {
          const int channel = m_channels[i];
          SRangeHit& hit = lineHits[i];
          if (channel >= 0 && channel < kArchiveChannelCount) {
            static_cast<SArchiveRecord&>(hit) = records[static_cast<std::size_t>(channel)];
          } else {
            // A channel index outside the line: an undefined value at the line's time.
            static_cast<SArchiveRecord&>(hit) = SArchiveRecord{};
            hit.time = records[0].time;
          }
          hit.status = Classify(hit.value, m_bounds);
          SRangeChannelResult& channelResult = (*result)[i];
          if (hit.status == SRangeHit::kFailure ||
              (hit.status == SRangeHit::kWarning && channelResult.overall == SRangeHit::kNone))
            channelResult.overall = hit.status;
          inRange |= hit.status != SRangeHit::kNone;
        }
        if (inRange)
          for (std::size_t i = 0; i < m_channels.size(); ++i) (*result)[i].hits.push_back(lineHits[i]);
      },
      &Report());
  if (!read || IsCancelled()) return 0;
  if (m_scan.LinesDone() == 0) return 1;
  m_result = std::move(result);
  return 1;
}

}  // namespace tarvik
