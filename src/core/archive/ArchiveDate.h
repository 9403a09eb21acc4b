#pragma once

#include <cstdint>

namespace tarvik {

// The date an archive file's name gives to its records.
struct SArchiveDate {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t day = 0;

  friend bool operator==(const SArchiveDate&, const SArchiveDate&) = default;
};

}  // namespace tarvik
