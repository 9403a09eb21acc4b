/*
 * Converts the clock between its fields and six register words; the year is written whole, and
 * decoding takes words without checking ranges.
 */
#include "core/devicelink/TarvikDateTime.h"

#include "core/devicelink/RegisterWords.h"

namespace tarvik {

std::array<std::uint16_t, kDateTimeCount> EncodeDateTime(const STarvikDateTime& t) {
  return {LowByte(t.second), LowByte(t.minute), LowByte(t.hour), LowByte(t.day), LowByte(t.month), t.year};
}

STarvikDateTime DecodeDateTime(std::span<const std::uint16_t, kDateTimeCount> regs) {
  return {regs[0], regs[1], regs[2], regs[3], regs[4], regs[5]};
}

}  // namespace tarvik
