#pragma once

#include <cstdint>

namespace tarvik {

// Date and time of an archive record, field by field as the logger's tools
// show it: the date comes from the file name, the time from the line.
struct SArchiveTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t dayOfWeek = 0;
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t milliseconds = 0;

  friend bool operator==(const SArchiveTime&, const SArchiveTime&) = default;
};

}  // namespace tarvik
