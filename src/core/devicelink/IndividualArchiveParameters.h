#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tarvik {

class CChanelData;

// One archive channel as the logger holds it (31 registers from 0x0100 + 0x40 * channel).
struct SIndividualArchiveParameters {
  bool archiving_on = false;
  bool polling_on = false;
  std::string name;           // UTF-8 here; at most 31 code-page bytes on the wire
  std::int32_t protocol = 0;  // 0 RTU, 1 ASCII, 2 Ravlen, 3..6 current input 1..4
  std::uint16_t net_address = 16;
  std::uint16_t timeout = 1000;    // ms
  std::int32_t data_type = 0;      // 0..12
  std::int16_t decimal_point = 0;  // power of ten applied when shown
  bool archive_on_failure = false;
  float threshold = 0.0f;
  std::int32_t read_function = 0;  // 0 function 3, 1 function 4
  std::uint16_t register_address = 0;
  std::uint16_t chain = 0;               // group-request chain 0..32
  std::int32_t address_length = 0;       // Ravlen: 0 8 bit, 1 11 bit
  std::uint16_t hash = 0;                // Ravlen parameter-name hash
  std::uint16_t command_index = 0xFFFF;  // Ravlen command index; 0xFFFF none
  std::int16_t channel = -1;             // 0..63; selects the block, never sent

  friend bool operator==(const SIndividualArchiveParameters&, const SIndividualArchiveParameters&) = default;
};

inline constexpr std::size_t kChannelCount = 64;
inline constexpr std::uint16_t kChannelBlockStart = 0x0100;
inline constexpr std::uint16_t kChannelBlockStride = 0x40;
inline constexpr std::uint16_t kChannelBlockCount = 31;
inline constexpr std::size_t kChannelNameBytes = 31;

constexpr std::uint16_t ChannelBlockStart(std::size_t channel) {
  return static_cast<std::uint16_t>(kChannelBlockStart + kChannelBlockStride * channel);
}

std::array<std::uint16_t, kChannelBlockCount> EncodeIndividualArchiveParameters(const SIndividualArchiveParameters& p);
// The channel number is not part of the block; the caller sets it.
SIndividualArchiveParameters DecodeIndividualArchiveParameters(std::span<const std::uint16_t, kChannelBlockCount> regs);

// Between the application model and the logger's record.
SIndividualArchiveParameters ToIndividualArchiveParameters(const CChanelData& data, std::int16_t channel);
void FromIndividualArchiveParameters(const SIndividualArchiveParameters& p, CChanelData& data);

}  // namespace tarvik
