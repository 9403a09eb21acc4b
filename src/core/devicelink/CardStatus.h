#pragma once

#include <cstdint>
#include <span>

namespace tarvik {

// State of the memory card; its sizes come little-endian, unlike the rest of the link.
struct SCardStatus {
  std::int32_t state = 0;  // 0: no usable card
  bool flag = false;
  std::uint64_t capacity = 0;    // bytes
  std::uint64_t free_space = 0;  // bytes

  friend bool operator==(const SCardStatus&, const SCardStatus&) = default;
};

inline constexpr std::size_t kCardStatusBytes = 17;

// The 17 answer data bytes of the card-status subfunction.
SCardStatus DecodeCardStatus(std::span<const std::uint8_t, kCardStatusBytes> data);

}  // namespace tarvik
