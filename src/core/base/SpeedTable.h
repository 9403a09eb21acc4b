#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tarvik {

// Speed codes 0..9 of the settings, the logger and the modem.
inline constexpr std::array<std::uint32_t, 10> kSpeedTable{1200,  2400,  4800,  9600,  14400,
                                                           19200, 28800, 38400, 57600, 115200};

// bit/s of a speed code; 0 when the code is out of range.
constexpr std::uint32_t BaudFromSpeedIndex(std::int64_t index) {
  return index >= 0 && index < static_cast<std::int64_t>(kSpeedTable.size())
             ? kSpeedTable[static_cast<std::size_t>(index)]
             : 0;
}

constexpr std::optional<int> SpeedIndexFromBaud(std::uint64_t baud) {
  for (std::size_t i = 0; i < kSpeedTable.size(); ++i) {
    if (kSpeedTable[i] == baud) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace tarvik
