#pragma once

#include <cstdint>

namespace tarvik {

// How the PC reaches the logger; the numbers are those of the settings file
// (connection_type) and of the command line's --mode.
enum class EConnectionType : std::int32_t {
  kModem = 0,   // through a dial-up modem on the port
  kDirect = 1,  // RS-232 (or a USB-serial adapter) straight to the logger
  kTcp = 2,     // a serial device server on the network, over TCP
};

// How a TCP connection carries the line (tcp_mode).
enum class ETcpMode : std::int32_t {
  kRaw = 0,       // the bytes untouched; the server's line speed is its own
  kRfc2217 = 1,   // telnet with the COM port option: the line speed is set from here
};

constexpr std::int32_t ToInt(EConnectionType type) { return static_cast<std::int32_t>(type); }
constexpr std::int32_t ToInt(ETcpMode mode) { return static_cast<std::int32_t>(mode); }

}  // namespace tarvik
