/*
 * Carries one archive channel's settings between the application's CChanelData, the
 * SIndividualArchiveParameters record and the 31-register block. Sending goes through
 * ToIndividualArchiveParameters and then the encoder; receiving goes through the decoder and then
 * FromIndividualArchiveParameters. The functions share no state, but encoder and decoder must
 * agree on every register position, so a change to one needs the same change in the other.
 */
#include "core/devicelink/IndividualArchiveParameters.h"

#include "core/base/CodePage.h"
#include "core/devicelink/RegisterWords.h"
#include "core/base/ChanelData.h"

namespace tarvik {

std::array<std::uint16_t, kChannelBlockCount> EncodeIndividualArchiveParameters(const SIndividualArchiveParameters& p) {
  std::array<std::uint16_t, kChannelBlockCount> regs{};
  // Two flags share register 0: bit 0 is archiving, bit 1 polling, so both on gives 3.
  regs[0] = static_cast<std::uint16_t>((p.archiving_on ? 1 : 0) | (p.polling_on ? 2 : 0));
  // The name: code-page bytes, at most 31, terminated; the rest of the 32 bytes are zero.
  std::string bytes = ToDeviceText(p.name);
  // The cut comes after the conversion because the limit counts code-page bytes, not the UTF-8
  // bytes of p.name.
  if (bytes.size() > kChannelNameBytes) bytes.resize(kChannelNameBytes);
  bytes.resize(kChannelNameBytes + 1, '\0');
  for (std::size_t i = 0; i < 16; ++i) {
    // The first character goes in the high byte: "AB" becomes 0x4142. Without the unsigned char
    // casts a byte above 0x7F could sign-extend, and as the low byte it would overwrite the high
    // one.
    regs[1 + i] = static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[2 * i]) << 8) |
                                             static_cast<unsigned char>(bytes[2 * i + 1]));
  }
  regs[17] = LowByte(p.protocol);
  regs[18] = p.net_address;
  regs[19] = p.timeout;
  regs[20] = LowByte(p.data_type);
  // A negative power keeps its bit pattern: -2 goes out as 0xFFFE, and the decoder's cast to
  // int16_t brings -2 back.
  regs[21] = static_cast<std::uint16_t>(p.decimal_point);
  regs[22] = p.archive_on_failure ? 1 : 0;
  // A zero threshold always goes as +0.0.
  PutFloat(regs, 23, p.threshold == 0.0f ? 0.0f : p.threshold);
  regs[25] = LowByte(p.read_function);
  regs[26] = p.register_address;
  regs[27] = p.chain;
  regs[28] = LowByte(p.address_length);
  regs[29] = p.hash;
  regs[30] = p.command_index;
  return regs;
}

SIndividualArchiveParameters DecodeIndividualArchiveParameters(
    std::span<const std::uint16_t, kChannelBlockCount> regs) {
  SIndividualArchiveParameters p;
  p.archiving_on = (regs[0] & 0x01) != 0;
  p.polling_on = (regs[0] & 0x02) != 0;
  // Up to the terminator; a name without one is cut at 31 bytes.
  std::string bytes;
  // A zero in either half of a register ends the name. With 31 bytes and no terminator, the high
  // byte of the sixteenth register is the 31st byte, and the low one is left out.
  for (std::size_t i = 0; i < 16 && bytes.size() < kChannelNameBytes; ++i) {
    const char high = static_cast<char>(regs[1 + i] >> 8);
    const char low = static_cast<char>(regs[1 + i] & 0xFF);
    if (high == '\0') break;
    bytes += high;
    if (low == '\0' || bytes.size() == kChannelNameBytes) break;
    bytes += low;
  }
  p.name = FromDeviceText(bytes);
  p.protocol = regs[17];
  p.net_address = regs[18];
  p.timeout = regs[19];
  p.data_type = regs[20];
  p.decimal_point = static_cast<std::int16_t>(regs[21]);
  p.archive_on_failure = regs[22] != 0;
  p.threshold = GetFloat(regs, 23);
  p.read_function = regs[25];
  p.register_address = regs[26];
  p.chain = regs[27];
  p.address_length = regs[28];
  p.hash = regs[29];
  p.command_index = regs[30];
  return p;
}

SIndividualArchiveParameters ToIndividualArchiveParameters(const CChanelData& d, std::int16_t channel) {
  SIndividualArchiveParameters p;
  // Only the value 1 counts as archiving here, while any non-zero in_use counts as polling.
  p.archiving_on = d.archiving_state == 1;
  p.polling_on = d.in_use != 0;
  p.archive_on_failure = d.crash == 1;
  p.name = d.name;  // cut to 31 code-page bytes when encoded
  p.protocol = d.protocol;
  p.net_address = static_cast<std::uint16_t>(d.net_address);
  p.timeout = static_cast<std::uint16_t>(d.delay);
  p.data_type = d.datatype;
  p.decimal_point = static_cast<std::int16_t>(d.format_float_digits);
  p.threshold = d.bound;
  p.read_function = d.function;
  p.register_address = static_cast<std::uint16_t>(d.register_address);
  p.chain = static_cast<std::uint16_t>(d.chain);
  p.address_length = d.address_length;
  p.hash = static_cast<std::uint16_t>(d.hash);
  p.command_index = static_cast<std::uint16_t>(d.index);
  p.channel = channel;
  return p;
}

// Writes only the fields listed here and leaves the rest of d as it was. p.channel is not stored,
// so the caller must pass the record of the right channel.
void FromIndividualArchiveParameters(const SIndividualArchiveParameters& p, CChanelData& d) {
  d.archiving_state = p.archiving_on ? 1 : 0;
  d.in_use = p.polling_on ? 1 : 0;
  d.crash = p.archive_on_failure ? 1 : 0;
  d.name = p.name;
  d.protocol = p.protocol;
  d.net_address = p.net_address;
  d.delay = p.timeout;
  d.datatype = p.data_type;
  d.format_float_digits = p.decimal_point;
  d.bound = p.threshold;
  d.function = p.read_function;
  d.register_address = p.register_address;
  d.chain = p.chain;
  d.address_length = p.address_length;
  d.hash = p.hash;
  d.index = p.command_index;
}

}  // namespace tarvik
