/*
 * Unpacks live channel values from groups of three registers: one packed status word, then the
 * 32-bit value, high word first.
 */
#include "core/devicelink/ChannelOperationalParameters.h"

namespace tarvik {

SChannelOperationalParameters DecodeOperationalEntry(std::span<const std::uint16_t, 3> regs) {
  SChannelOperationalParameters e;
  // For example, 0x0345 gives network error 3, value type 4 and state 5.
  const unsigned byte0 = regs[0] >> 8;
  const unsigned byte1 = regs[0] & 0xFF;
  e.net_error = static_cast<std::int32_t>(byte0 & 0x0F);
  e.state = static_cast<std::int32_t>(byte1 & 0x0F);
  e.value_type = static_cast<std::int32_t>(byte1 >> 4);
  e.value = (static_cast<std::uint32_t>(regs[1]) << 16) | regs[2];
  return e;
}

void DecodeOperationalParameters(std::span<const std::uint16_t> regs, std::size_t first,
                                 ChannelOperationalValues& out) {
  // Stops at an incomplete last group or at the end of `out`; entries not reached keep their
  // contents.
  for (std::size_t i = 0; (i + 1) * 3 <= regs.size() && first + i < out.size(); ++i) {
    out[first + i] = DecodeOperationalEntry(regs.subspan(3 * i).first<3>());
  }
}

}  // namespace tarvik
