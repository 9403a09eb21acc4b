#pragma once

#include <cstdint>

namespace tarvik {

// Outcome of the last modem command; reported next to the ModbusError.
enum class ModemStatus : std::uint8_t {
  Success = 0,
  Timeout = 1,
  ReadError = 2,
  WriteError = 3,
  InvalidAnswer = 4,
  NoModemChannel = 5,
  PortNotOpened = 6,
  Cancelled = 7,
};

constexpr int ToInt(ModemStatus s) { return static_cast<int>(s); }

}  // namespace tarvik
