#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tarvik {

// Network parameters of the logger's configuration port (registers 0x0000-0x0002).
struct SNetParameters {
  std::int32_t baud_code = 3;  // speed code 0..9
  std::uint16_t address = 16;  // Modbus slave address
  std::uint16_t delay = 1;     // answer delay, ms

  friend bool operator==(const SNetParameters&, const SNetParameters&) = default;
};

inline constexpr std::uint16_t kNetParametersStart = 0x0000;
inline constexpr std::uint16_t kNetParametersCount = 3;

std::array<std::uint16_t, kNetParametersCount> EncodeNetParameters(const SNetParameters& p);
SNetParameters DecodeNetParameters(std::span<const std::uint16_t, kNetParametersCount> regs);

}  // namespace tarvik
