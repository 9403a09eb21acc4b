#pragma once

#include <cstdint>
#include <vector>

#include "archive/RangeHit.h"

namespace tarvik {

// Select by range for one channel.
struct SRangeChannelResult {
  std::vector<SRangeHit> hits;  // one per valid line of all files, in file and line order
  std::int32_t overall = SRangeHit::kNone;  // 1 if any hit is 1, else 0 if any is 0, else 2

  friend bool operator==(const SRangeChannelResult&, const SRangeChannelResult&) = default;
};

}  // namespace tarvik
