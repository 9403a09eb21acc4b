/*
 * A plain value holder for an input's range, filter and physical limits; equality compares all
 * four fields, the floats exactly, so even a rounding difference makes two inputs unequal.
 */
#pragma once

#include <cstdint>

#include "core/base/UserData.h"

namespace tarvik {

// Application model of one current input.
class CCurrentChannelData : public IUserData {
 public:
  std::int32_t meter_range = 0;
  std::uint16_t filter = 100;
  float min_phisical = 0.0f;
  float max_phisical = 100.0f;

  friend bool operator==(const CCurrentChannelData& a, const CCurrentChannelData& b) {
    return a.meter_range == b.meter_range && a.filter == b.filter && a.min_phisical == b.min_phisical &&
           a.max_phisical == b.max_phisical;
  }
};

}  // namespace tarvik
