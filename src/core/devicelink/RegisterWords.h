#pragma once

#include <bit>
#include <cstdint>
#include <span>

namespace tarvik {

// Register image helpers. Registers are 16-bit values in host order here;
// the transaction layer puts them on the wire high byte first. A 32-bit value
// takes two registers, high word first.

inline constexpr std::uint16_t LowByte(std::int64_t value) { return static_cast<std::uint16_t>(value & 0xFF); }

inline void PutUint32(std::span<std::uint16_t> regs, std::size_t at, std::uint32_t value) {
  regs[at] = static_cast<std::uint16_t>(value >> 16);
  regs[at + 1] = static_cast<std::uint16_t>(value & 0xFFFF);
}

inline std::uint32_t GetUint32(std::span<const std::uint16_t> regs, std::size_t at) {
  return (static_cast<std::uint32_t>(regs[at]) << 16) | regs[at + 1];
}

inline void PutFloat(std::span<std::uint16_t> regs, std::size_t at, float value) {
  PutUint32(regs, at, std::bit_cast<std::uint32_t>(value));
}

inline float GetFloat(std::span<const std::uint16_t> regs, std::size_t at) {
  return std::bit_cast<float>(GetUint32(regs, at));
}

}  // namespace tarvik
