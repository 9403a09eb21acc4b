/*
 * Copies the settings to and from their three registers; encoding cuts the speed code to its low
 * byte, 259 becoming 3.
 */
#include "core/devicelink/NetParameters.h"

#include "core/devicelink/RegisterWords.h"

namespace tarvik {

std::array<std::uint16_t, kNetParametersCount> EncodeNetParameters(const SNetParameters& p) {
  return {LowByte(p.baud_code), p.address, p.delay};
}

SNetParameters DecodeNetParameters(std::span<const std::uint16_t, kNetParametersCount> regs) {
  return {regs[0], regs[1], regs[2]};
}

}  // namespace tarvik
