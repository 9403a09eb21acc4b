#pragma once

#include <cstdint>

namespace tarvik {

// How the PC reaches the logger; the numbers are those of the settings file
// (connection_type) and of the command line's --mode.
enum class EConnectionType : std::int32_t {
  kModem = 0,   // through a dial-up modem on the port
  kDirect = 1,  // RS-232 (or a USB-serial adapter) straight to the logger
};

constexpr std::int32_t ToInt(EConnectionType type) { return static_cast<std::int32_t>(type); }

}  // namespace tarvik
