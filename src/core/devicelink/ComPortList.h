#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// Natural order of port names: runs of digits compare by value, so that
// "ttyS2" comes before "ttyS10".
bool NaturalLess(std::string_view a, std::string_view b);

// The serial ports of the machine as names the port opens: the kernel's
// names (ttyUSB0, ttyACM0, ttyS0 …; a ttyS the driver found no UART for is
// left out) in natural order, then the stable names under /dev/serial/by-id
// ("serial/by-id/usb-…") in natural order. Missing folders give no names.
std::vector<std::string> EnumerateComPorts(const std::filesystem::path& sysClassTty = "/sys/class/tty",
                                           const std::filesystem::path& dev = "/dev");

}  // namespace tarvik
