#include "archive/SelectByRangeOperation.h"

#include <sys/mman.h>

#include <cstdint>
#include <filesystem>
#include <new>

#include "archive/ArchiveFile.h"

namespace tarvik {

namespace {

constexpr std::uint64_t kLinesPerCancelCheck = 500;
constexpr std::uint64_t kLinesBeforeEstimate = 1000;

// The hit lists hold one hit per line of all files: once the first lines
// show how long a line is, room for the estimated total is made in one step,
// so that the lists are not copied as they grow, and the kernel is asked to
// back them with large pages (the lists are written through once, page by
// page, which otherwise costs a page fault every 4 KB).
void ReserveHits(std::vector<SRangeChannelResult>& result, std::uint64_t lines, std::uint64_t bytes,
                 std::uint64_t totalBytes) {
  if (lines == 0 || bytes == 0 || totalBytes <= bytes) return;
  const double bytesPerLine = static_cast<double>(bytes) / static_cast<double>(lines);
  const auto estimate = static_cast<std::size_t>(static_cast<double>(totalBytes) / bytesPerLine * 1.02) + 16;
  try {
    for (SRangeChannelResult& channel : result) {
      channel.hits.reserve(estimate);
      const auto begin = reinterpret_cast<std::uintptr_t>(channel.hits.data());
      const std::uintptr_t end = begin + channel.hits.capacity() * sizeof(SRangeHit);
      const std::uintptr_t page = 4096;
      const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
      if (end > first + page) ::madvise(reinterpret_cast<void*>(first), (end - first) & ~(page - 1), MADV_HUGEPAGE);
    }
  } catch (const std::bad_alloc&) {
    // No room for the estimate: the lists grow as they go.
  }
}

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
  m_outOfMemory = false;
  try {
    return Select();
  } catch (const std::bad_alloc&) {
    // The result (one hit per line and channel) does not fit in memory.
    m_result.reset();
    m_outOfMemory = true;
    return 0;
  }
}

int CSelectByRangeOperation::Select() {
  m_result.reset();
  m_bytesRead.store(0);
  auto result = std::make_unique<std::vector<SRangeChannelResult>>(m_channels.size());
  std::uint64_t totalBytes = 0;
  for (const CFileFolderInfo* file : m_files) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file->path, ec);
    if (!ec) totalBytes += size;
  }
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
          if (++lines == kLinesBeforeEstimate) ReserveHits(*result, lines, m_bytesRead.load(), totalBytes);
          if (lines % kLinesPerCancelCheck == 0) {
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
