#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tarvik {

// The logger's RS2 line (through which it polls its instruments) and its
// archiving settings (registers 0x0040-0x004C).
struct SGlobalArchiveParameters {
  std::int32_t baud_code = 3;            // RS2 speed code
  std::int32_t stop_bits = 0;            // 0 one, 1 two
  std::int32_t parity = 0;               // 0 none, 1 even, 2 odd
  std::uint16_t device_address = 16;     // the logger's own address on RS2
  std::uint16_t answer_delay = 1;        // ms
  std::int32_t mode = 0;                 // 0 Master, 1 Spy, 2 Slave
  std::uint16_t polling_period = 1000;   // ms
  std::uint16_t archive_period = 10;     // s
  std::int32_t overflow_behavior = 0;    // 0 stop, 1 erase the oldest
  std::int16_t clock_correction = 0;     // s per 10 days, a one-time correction
  std::uint16_t master_spy_timeout = 0;  // s; 0 = no automatic switching
  bool digital_signature = false;
  std::uint16_t last_valid_values = 0;  // 0 = errors are registered

  friend bool operator==(const SGlobalArchiveParameters&, const SGlobalArchiveParameters&) = default;
};

inline constexpr std::uint16_t kGlobalArchiveParametersStart = 0x0040;
inline constexpr std::uint16_t kGlobalArchiveParametersCount = 13;

std::array<std::uint16_t, kGlobalArchiveParametersCount> EncodeGlobalArchiveParameters(
    const SGlobalArchiveParameters& p);
SGlobalArchiveParameters DecodeGlobalArchiveParameters(
    std::span<const std::uint16_t, kGlobalArchiveParametersCount> regs);

}  // namespace tarvik
