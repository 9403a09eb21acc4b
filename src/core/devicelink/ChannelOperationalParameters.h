#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tarvik {

// The live value of one channel (3 registers per channel from 0x2000).
struct SChannelOperationalParameters {
  // State: 0 valid, 1 off, 2 timeout, 3 overload, 4 break, 5 network error;
  // -1 undefined; kNotRead for an entry whose block was not read.
  static constexpr std::int32_t kNotRead = -2;

  std::int32_t state = kNotRead;
  std::int32_t value_type = 0;  // 0 int16, 1 uint16, 2 int32, 3 uint32, 4 float
  std::int32_t net_error = 0;   // 0..15, with state 5
  std::uint32_t value = 0;      // read by the value type; 16-bit types use the low half

  friend bool operator==(const SChannelOperationalParameters&, const SChannelOperationalParameters&) = default;
};

inline constexpr std::uint16_t kOperationalStart = 0x2000;
inline constexpr std::uint16_t kOperationalFirstCount = 120;  // channels 0..39
inline constexpr std::uint16_t kOperationalSecondStart = 0x2078;
inline constexpr std::uint16_t kOperationalSecondCount = 72;  // channels 40..63

using ChannelOperationalValues = std::array<SChannelOperationalParameters, 64>;

// Decodes consecutive 3-register entries into `out`, starting at entry `first`.
void DecodeOperationalParameters(std::span<const std::uint16_t> regs, std::size_t first, ChannelOperationalValues& out);
SChannelOperationalParameters DecodeOperationalEntry(std::span<const std::uint16_t, 3> regs);

}  // namespace tarvik
