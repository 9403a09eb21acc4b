/*
 * Converts the current inputs between three forms: the register block, the parameter structs and
 * the channel data object. Encoding and decoding must use the same offsets, or values written
 * would read back in the wrong fields.
 */
#include "core/devicelink/CurrentChannelArchiveParameters.h"

#include "core/devicelink/RegisterWords.h"
#include "core/base/CurrentChannelData.h"

namespace tarvik {

std::array<std::uint16_t, kCurrentChannelsCount> EncodeCurrentChannels(const CurrentChannels& inputs) {
  std::array<std::uint16_t, kCurrentChannelsCount> regs{};
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    // Six registers per input: input 2 starts at 12, with its floats at 14 and 16.
    const std::size_t at = 6 * k;
    regs[at] = LowByte(inputs[k].meter_range);
    regs[at + 1] = inputs[k].filter;
    PutFloat(regs, at + 2, inputs[k].min_phisical);
    PutFloat(regs, at + 4, inputs[k].max_phisical);
  }
  return regs;
}

CurrentChannels DecodeCurrentChannels(std::span<const std::uint16_t, kCurrentChannelsCount> regs) {
  CurrentChannels inputs;
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const std::size_t at = 6 * k;
    // The braces fill the members in declaration order, so reordering the struct would silently
    // swap values here.
    inputs[k] = {regs[at], regs[at + 1], GetFloat(regs, at + 2), GetFloat(regs, at + 4)};
  }
  return inputs;
}

SCurrentChannelArchiveParameters ToCurrentChannelArchiveParameters(const CCurrentChannelData& d) {
  return {d.meter_range, d.filter, d.min_phisical, d.max_phisical};
}

void FromCurrentChannelArchiveParameters(const SCurrentChannelArchiveParameters& p, CCurrentChannelData& d) {
  d.meter_range = p.meter_range;
  d.filter = p.filter;
  d.min_phisical = p.min_phisical;
  d.max_phisical = p.max_phisical;
}

}  // namespace tarvik
