#pragma once

#include <cstdint>

#include "core/archive/ArchiveRecord.h"

namespace tarvik {

// A channel's record of one line with the range it falls into.
struct SRangeHit : SArchiveRecord {
  enum EStatus : std::int32_t {
    kWarning = 0,  // in the warning range and not in the failure range
    kFailure = 1,  // in the failure range
    kNone = 2,     // in neither
  };
  std::int32_t status = kNone;

  friend bool operator==(const SRangeHit&, const SRangeHit&) = default;
};

}  // namespace tarvik
