#pragma once

#include "core/archive/ArchiveRecord.h"

namespace tarvik {

// One of the three places of a channel's extremes: the k-th largest and the
// k-th smallest record. A place no record filled holds empty slots.
struct SExtremumPair {
  SArchiveRecord maximum;
  SArchiveRecord minimum;

  friend bool operator==(const SExtremumPair&, const SExtremumPair&) = default;
};

}  // namespace tarvik
