#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tarvik {

// The 16-byte signature key goes to registers 0x00C0-0x00C7 as eight
// little-endian words: register i carries bytes 2i (low) and 2i + 1 (high).
inline constexpr std::uint16_t kSignatureKeyStart = 0x00C0;
inline constexpr std::uint16_t kSignatureKeyCount = 8;

std::array<std::uint16_t, kSignatureKeyCount> EncodeSignatureKey(std::span<const std::uint8_t, 16> key);

}  // namespace tarvik
