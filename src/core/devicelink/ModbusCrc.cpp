/*
 * Computes the Modbus CRC-16 one byte at a time from a lookup table that all calls share.
 */
#include "core/devicelink/ModbusCrc.h"

namespace tarvik {

const std::array<std::uint16_t, 256>& ModbusCrcTable() {
  static const std::array<std::uint16_t, 256> table = [] {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
      std::uint16_t crc = static_cast<std::uint16_t>(i);
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
      t[i] = crc;
    }
    return t;
  }();
  return table;
}

std::uint16_t ModbusCrc16(const std::uint8_t* data, std::size_t length) {
  const auto& table = ModbusCrcTable();
  std::uint16_t crc = 0xFFFF;
  // One byte 0x00 gives index 0xFF and 0x00FF ^ 0x4040 = 0x40BF; length 0 returns 0xFFFF.
  for (std::size_t i = 0; i < length; ++i) crc = static_cast<std::uint16_t>((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
  return crc;
}

}  // namespace tarvik
