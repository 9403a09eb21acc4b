#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "archive/ArchiveTime.h"

namespace tarvik {

// Number of value fields of an archive line (one per archive channel).
inline constexpr int kArchiveChannelCount = 64;

// +infinity stands for "undefined": an empty field or one that is not a number.
inline constexpr double kUndefinedArchiveValue = std::numeric_limits<double>::infinity();

// One channel value of one archive line.
struct SArchiveRecord {
  std::int32_t channel = -1;  // 0 to 63; -1 in an empty result slot
  double value = kUndefinedArchiveValue;
  SArchiveTime time;

  friend bool operator==(const SArchiveRecord&, const SArchiveRecord&) = default;
};

// The records of one valid line, index = channel.
using TArchiveLineRecords = std::array<SArchiveRecord, kArchiveChannelCount>;

}  // namespace tarvik
