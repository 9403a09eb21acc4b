#pragma once

#include <cmath>
#include <cstdint>

#include "core/devicelink/LineSettings.h"

namespace tarvik {

// Timeouts of port reads and writes, in milliseconds. A read of N bytes ends
// when N bytes have arrived, when the gap after a received byte exceeds the
// interval timeout (0 = no interval limit), or when multiplier × N + constant
// have passed (both 0 = no total limit). Writes have the total limit only.
struct SCommTimeouts {
  std::uint32_t ReadIntervalTimeout = 0;
  std::uint32_t ReadTotalTimeoutMultiplier = 0;
  std::uint32_t ReadTotalTimeoutConstant = 0;
  std::uint32_t WriteTotalTimeoutMultiplier = 0;
  std::uint32_t WriteTotalTimeoutConstant = 0;

  friend bool operator==(const SCommTimeouts&, const SCommTimeouts&) = default;
};

// The default timeouts of the device link for a line: one character time per
// byte (at least 1 ms), 125 ms constants, and an interval timeout of 50 ms at
// 115200 baud, else sqrt(288000000 / baud).
inline SCommTimeouts TimeoutsForLine(const SLineSettings& s) {
  SCommTimeouts t;
  const std::uint32_t baud = s.baud ? s.baud : 1;
  std::uint32_t perChar = BitsPerCharacter(s) * 1000u / baud;
  if (perChar < 1) perChar = 1;
  t.ReadTotalTimeoutMultiplier = t.WriteTotalTimeoutMultiplier = perChar;
  t.ReadTotalTimeoutConstant = t.WriteTotalTimeoutConstant = 125;
  t.ReadIntervalTimeout =
      baud == 115200 ? 50u : static_cast<std::uint32_t>(std::sqrt(288000000.0 / static_cast<double>(baud)));
  return t;
}

}  // namespace tarvik
