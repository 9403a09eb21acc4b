#pragma once

#include <array>

#include "core/archive/ExtremumPair.h"

namespace tarvik {

// The three extremes of one channel: first, second and third {maximum, minimum}.
struct SChannelExtremes {
  std::array<SExtremumPair, 3> pairs;

  friend bool operator==(const SChannelExtremes&, const SChannelExtremes&) = default;
};

}  // namespace tarvik
