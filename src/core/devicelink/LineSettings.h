#pragma once

#include <cstdint>

namespace tarvik {

enum class Parity : std::uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBits : std::uint8_t { One = 0, OnePointFive = 1, Two = 2 };

// Line settings of the serial port. DTR and RTS are always on and there is no
// flow control. A baud of 0 means "not set yet".
struct SLineSettings {
  std::uint32_t baud = 0;
  std::uint8_t dataBits = 8;
  Parity parity = Parity::None;
  StopBits stopBits = StopBits::One;

  friend bool operator==(const SLineSettings&, const SLineSettings&) = default;
};

// Bits on the wire per character: start bit, data bits, parity bit, stop bits
// (1.5 and 2 stop bits count as two).
constexpr std::uint32_t BitsPerCharacter(const SLineSettings& s) {
  return s.dataBits + 2u + (s.parity != Parity::None ? 1u : 0u) + (s.stopBits != StopBits::One ? 1u : 0u);
}

// The Modbus RTU silent interval of 3.5 characters in whole milliseconds
// (truncated; 0 below one millisecond and for an unset baud).
constexpr std::uint32_t SilentIntervalMs(const SLineSettings& s) {
  if (s.baud == 0) return 0;
  return static_cast<std::uint32_t>(35ull * BitsPerCharacter(s) * 1000ull / (10ull * s.baud));
}

}  // namespace tarvik
