#pragma once

#include <cstdint>

namespace tarvik {

// Which card files a copy takes. The first three are the synchronization's
// choices, with the numbers of the settings file (files) and of the command
// line's --filter; without a filter a copy also makes the folders that
// receive no file.
enum class EFileFilter : std::int32_t {
  kAllFiles = 0,
  kCsvOnly = 1,  // names ending in ".csv"
  kZipOnly = 2,  // names ending in ".zip": the archived CSV files
  kNoFilter = 3,
};

constexpr std::int32_t ToInt(EFileFilter filter) { return static_cast<std::int32_t>(filter); }

}  // namespace tarvik
