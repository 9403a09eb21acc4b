#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvik {

// Modbus CRC-16: reflected polynomial 0xA001, initial value 0xFFFF, no final
// XOR; sent low byte first. The table is built once, on first use.
const std::array<std::uint16_t, 256>& ModbusCrcTable();
std::uint16_t ModbusCrc16(const std::uint8_t* data, std::size_t length);

}  // namespace tarvik
