#pragma once

#include <cstdint>
#include <vector>

#include "core/archive/RangeHit.h"

namespace tarvik {

// Select by range for one channel. `hits` hold only the lines in which some
// chosen channel has status 0 or 1 (the lines the result shows), one hit per
// such line, in file and line order; every channel of a result holds the same
// lines. `overall` covers every valid line of all files, whether kept or not.
struct SRangeChannelResult {
  std::vector<SRangeHit> hits;
  std::int32_t overall = SRangeHit::kNone;  // 1 if any line's status is 1, else 0 if any is 0, else 2

  friend bool operator==(const SRangeChannelResult&, const SRangeChannelResult&) = default;
};

}  // namespace tarvik
