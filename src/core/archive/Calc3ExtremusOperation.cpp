/*
 * Streams the selected files' valid lines through one extremes tracker per chosen channel, then
 * gathers the trackers' results in channel-list order. The scan drives the work: it calls back
 * with one line's records at a time and is given the cancel test and the progress report. The
 * result is stored last, so a run that returns 0 leaves it null.
 */
#include "core/archive/Calc3ExtremusOperation.h"

#include "core/archive/ExtremesTracker.h"

namespace tarvik {

CCalc3ExtremusOperation::CCalc3ExtremusOperation(std::vector<const CFileFolderInfo*> files, std::vector<int> channels)
    : m_files(std::move(files)), m_channels(std::move(channels)) {}

int CCalc3ExtremusOperation::Work() {
  m_result.reset();
  std::vector<CExtremesTracker> trackers(m_channels.size());
  const bool read = m_scan.Run(
      m_files, [this] { return IsCancelled(); },
      [&](const TArchiveLineRecords& records) {
        for (std::size_t i = 0; i < m_channels.size(); ++i) {
          const int channel = m_channels[i];
          // A channel index outside the line gets no records (empty slots).
          if (channel >= 0 && channel < kArchiveChannelCount)
            trackers[i].Add(records[static_cast<std::size_t>(channel)]);
        }
      },
      &Report());
  if (!read || IsCancelled()) return 0;
  // Still a completed run: the caller sees 1 with a null result.
  if (m_scan.LinesDone() == 0) return 1;
  auto result = std::make_unique<std::vector<SChannelExtremes>>();
  result->reserve(trackers.size());
  for (const CExtremesTracker& tracker : trackers) result->push_back(tracker.Result());
  m_result = std::move(result);
  return 1;
}

}  // namespace tarvik
