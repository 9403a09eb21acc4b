#pragma once

// Three extremes and select by range exactly as their algorithms are written
// down for the logger's tools: every valid line of every file is read into
// memory first, then each chosen channel's records are evaluated. Kept only
// as the reference the streaming operations are held against.

#include <list>
#include <memory>
#include <vector>

#include "core/archive/ArchiveFile.h"
#include "core/archive/ChannelExtremes.h"
#include "core/base/FileFolderInfo.h"
#include "core/archive/RangeBounds.h"
#include "core/archive/RangeChannelResult.h"

namespace tarvik::testing {

inline std::vector<TArchiveLineRecords> ReadAllLines(const std::vector<const CFileFolderInfo*>& files) {
  std::vector<TArchiveLineRecords> lines;
  for (const CFileFolderInfo* file : files)
    ReadArchiveFile(file->path, [&](const TArchiveLineRecords& records) {
      lines.push_back(records);
      return true;
    });
  return lines;
}

inline std::unique_ptr<std::vector<SChannelExtremes>> WrittenThreeExtremes(
    const std::vector<const CFileFolderInfo*>& files, const std::vector<int>& channels) {
  const std::vector<TArchiveLineRecords> lines = ReadAllLines(files);
  if (lines.empty()) return nullptr;
  auto result = std::make_unique<std::vector<SChannelExtremes>>();
  for (int c : channels) {
    std::list<SArchiveRecord> pool;
    for (const auto& line : lines) pool.push_back(line[static_cast<std::size_t>(c)]);
    SChannelExtremes entry;
    for (int pass = 0; pass < 3; ++pass) {
      if (pass > 0 && pool.empty()) break;
      // The minimum: keep the first, replace only by a strictly smaller value.
      auto min = pool.begin();
      for (auto it = pool.begin(); it != pool.end(); ++it)
        if (it->value < min->value) min = it;
      if (pass == 0 && min->value != kUndefinedArchiveValue)
        pool.remove_if([](const SArchiveRecord& r) { return r.value == kUndefinedArchiveValue; });
      // The maximum: keep the first, replace only by a strictly larger value.
      auto max = pool.begin();
      for (auto it = pool.begin(); it != pool.end(); ++it)
        if (it->value > max->value) max = it;
      entry.pairs[static_cast<std::size_t>(pass)] = {*max, *min};
      if (pass < 2) {
        if (min != max) pool.erase(min);
        pool.erase(max);
      }
    }
    result->push_back(entry);
  }
  return result;
}

inline std::unique_ptr<std::vector<SRangeChannelResult>> WrittenSelectByRange(
    const std::vector<const CFileFolderInfo*>& files, const std::vector<int>& channels, const SRangeBounds& b) {
  const std::vector<TArchiveLineRecords> lines = ReadAllLines(files);
  if (lines.empty()) return nullptr;
  auto result = std::make_unique<std::vector<SRangeChannelResult>>();
  for (int c : channels) {
    SRangeChannelResult entry;
    bool anyFailure = false, anyWarning = false;
    for (const auto& line : lines) {
      const SArchiveRecord& r = line[static_cast<std::size_t>(c)];
      const double v = r.value;
      SRangeHit hit;
      static_cast<SArchiveRecord&>(hit) = r;
      if (b.failureLower <= v && v <= b.failureUpper) {
        hit.status = 1;
      } else if (b.warningLower <= v && v <= b.warningUpper) {
        hit.status = 0;
      } else {
        hit.status = 2;
      }
      anyFailure |= hit.status == 1;
      anyWarning |= hit.status == 0;
      entry.hits.push_back(hit);
    }
    entry.overall = anyFailure ? 1 : anyWarning ? 0 : 2;
    result->push_back(std::move(entry));
  }
  return result;
}

}  // namespace tarvik::testing
