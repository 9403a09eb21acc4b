/*
 * Packs the signature key into register words, low byte first: the bytes 0x34, 0x12 become the
 * word 0x1234.
 */
#include "core/devicelink/DigitalSignatureKeyCodec.h"

namespace tarvik {

std::array<std::uint16_t, kSignatureKeyCount> EncodeSignatureKey(std::span<const std::uint8_t, 16> key) {
  std::array<std::uint16_t, kSignatureKeyCount> regs{};
  for (std::size_t i = 0; i < regs.size(); ++i) {
    regs[i] = static_cast<std::uint16_t>(key[2 * i] | (key[2 * i + 1] << 8));
  }
  return regs;
}

}  // namespace tarvik
