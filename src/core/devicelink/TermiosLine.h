#pragma once

#include <cstdint>

#include "core/devicelink/LineSettings.h"

namespace tarvik {

// Terminal line settings through the kernel's termios2 interface, which takes
// any baud as a number (14400 and 28800 have no classic Bnnn constant).

// Raw mode with the given data bits, parity, stop bits and baud; receiver on,
// modem control lines ignored, no flow control. False when the driver refuses.
bool ApplyRawLine(int fd, const SLineSettings& settings);
// The line settings the terminal has now.
bool ReadLine(int fd, SLineSettings& settings);
// The output speed of a terminal; on the master side of a pseudo-terminal this
// is the speed the program on the other side has set.
bool ReadLineSpeed(int fd, std::uint32_t& baud);

}  // namespace tarvik
