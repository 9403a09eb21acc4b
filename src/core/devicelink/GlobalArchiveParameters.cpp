/*
 * Converts the global archive settings to and from their block of 13 registers. The place in the
 * list is the register offset, so both functions must keep the same order.
 */
#include "core/devicelink/GlobalArchiveParameters.h"

#include "core/devicelink/RegisterWords.h"

namespace tarvik {

std::array<std::uint16_t, kGlobalArchiveParametersCount> EncodeGlobalArchiveParameters(
    const SGlobalArchiveParameters& p) {
  return {LowByte(p.baud_code),
          LowByte(p.stop_bits),
          LowByte(p.parity),
          p.device_address,
          p.answer_delay,
          LowByte(p.mode),
          p.polling_period,
          p.archive_period,
          LowByte(p.overflow_behavior),
          static_cast<std::uint16_t>(p.clock_correction),
          p.master_spy_timeout,
          static_cast<std::uint16_t>(p.digital_signature ? 1 : 0),
          p.last_valid_values};
}

SGlobalArchiveParameters DecodeGlobalArchiveParameters(
    std::span<const std::uint16_t, kGlobalArchiveParametersCount> regs) {
  SGlobalArchiveParameters p;
  p.baud_code = regs[0];
  p.stop_bits = regs[1];
  p.parity = regs[2];
  p.device_address = regs[3];
  p.answer_delay = regs[4];
  // Fields that go out through LowByte are read back as whole words.
  p.mode = regs[5];
  p.polling_period = regs[6];
  p.archive_period = regs[7];
  p.overflow_behavior = regs[8];
  // Restores the sign: a register of 0xFFF6 is a correction of -10.
  p.clock_correction = static_cast<std::int16_t>(regs[9]);
  p.master_spy_timeout = regs[10];
  // Any nonzero word counts as on, though encoding writes only 0 or 1.
  p.digital_signature = regs[11] != 0;
  p.last_valid_values = regs[12];
  return p;
}

}  // namespace tarvik
