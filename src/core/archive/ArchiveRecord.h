#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "core/archive/ArchiveTime.h"

namespace tarvik {

// Number of value fields of an archive line (one per archive channel).
inline constexpr int kArchiveChannelCount = 64;

// +infinity stands for "undefined": an empty field or one that is not a number.
inline constexpr double kUndefinedArchiveValue = std::numeric_limits<double>::infinity();

// One channel value of one archive line. The value comes first so that the
// record packs into 32 bytes and a range hit's status fits into its tail:
// select by range keeps one hit per line and channel.
struct SArchiveRecord {
  double value = kUndefinedArchiveValue;
  std::int32_t channel = -1;  // 0 to 63; -1 in an empty result slot
  SArchiveTime time;

  friend bool operator==(const SArchiveRecord&, const SArchiveRecord&) = default;
};

// The records of one valid line, index = channel.
using TArchiveLineRecords = std::array<SArchiveRecord, kArchiveChannelCount>;

}  // namespace tarvik
