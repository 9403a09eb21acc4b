/*
 * A plain value type whose default describes continuous archiving with four five-hour ranges
 * already filled in; nothing here checks a range, and two schedules are equal only when the flag
 * and all four ranges match, disabled ranges included.
 */
#pragma once

#include <array>
#include <cstdint>

namespace tarvik {

// Archiving by schedule: continuous, or within up to four daily ranges.
class CArchivingScheduleParameters {
 public:
  struct STime {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    friend bool operator==(const STime&, const STime&) = default;
  };
  struct SRange {
    bool enabled = true;
    STime start;
    STime end;
    friend bool operator==(const SRange&, const SRange&) = default;
  };

  bool continious = true;
  std::array<SRange, 4> ranges{{
      {true, {0, 0, 0}, {5, 0, 0}},
      {true, {6, 0, 0}, {11, 0, 0}},
      {true, {12, 0, 0}, {17, 0, 0}},
      {true, {18, 0, 0}, {23, 0, 0}},
  }};

  friend bool operator==(const CArchivingScheduleParameters&, const CArchivingScheduleParameters&) = default;
};

}  // namespace tarvik
