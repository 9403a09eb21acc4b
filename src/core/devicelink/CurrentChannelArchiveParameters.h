/*
 * Defines the parameters of the current inputs, the register block that carries them and the
 * conversions to and from it. The block size is part of the array and span types, so a block of
 * another fixed size does not compile.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tarvik {

class CCurrentChannelData;

// One of the four current inputs (6 registers each from 0x1100).
struct SCurrentChannelArchiveParameters {
  std::int32_t meter_range = 0;  // 0 4-20 mA, 1 0-20 mA, 2 0-5 mA
  std::uint16_t filter = 100;
  float min_phisical = 0.0f;
  float max_phisical = 100.0f;

  friend bool operator==(const SCurrentChannelArchiveParameters&, const SCurrentChannelArchiveParameters&) = default;
};

inline constexpr std::size_t kCurrentInputCount = 4;
inline constexpr std::uint16_t kCurrentChannelsStart = 0x1100;
// 4 inputs × 6 registers, 0x1100 to 0x1117; it must change together with kCurrentInputCount.
inline constexpr std::uint16_t kCurrentChannelsCount = 24;

using CurrentChannels = std::array<SCurrentChannelArchiveParameters, kCurrentInputCount>;

std::array<std::uint16_t, kCurrentChannelsCount> EncodeCurrentChannels(const CurrentChannels& inputs);
CurrentChannels DecodeCurrentChannels(std::span<const std::uint16_t, kCurrentChannelsCount> regs);

SCurrentChannelArchiveParameters ToCurrentChannelArchiveParameters(const CCurrentChannelData& data);
void FromCurrentChannelArchiveParameters(const SCurrentChannelArchiveParameters& p, CCurrentChannelData& data);

}  // namespace tarvik
