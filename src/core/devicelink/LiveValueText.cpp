/*
 * Turns live channel entries into grid text and handles the interval at which they are read.
 * ChannelLiveValueText looks up whether the channel's configuration is known and its decimal
 * position, LiveValueText picks the text by state, and ScaledLiveValue does the arithmetic for
 * state 0. The interval functions separate typed text, which is parsed and may be raised with a
 * notice, from a stored number, which is raised silently.
 */
#include "core/devicelink/LiveValueText.h"

#include <bit>
#include <algorithm>
#include <cmath>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

std::optional<float> ScaledLiveValue(const SChannelOperationalParameters& entry, std::int32_t decimalPosition) {
  float value = 0.0f;
  switch (entry.value_type) {
    case 0:
      // Only the low half counts, and the 16-bit cast restores its sign: 0x0000FFFE reads as -2,
      // where type 1 gives 65534.
      value = static_cast<float>(static_cast<std::int16_t>(entry.value & 0xFFFF));
      break;
    case 1:
      value = static_cast<float>(static_cast<std::uint16_t>(entry.value & 0xFFFF));
      break;
    case 2:
      value = static_cast<float>(static_cast<std::int32_t>(entry.value));
      break;
    case 3:
      value = static_cast<float>(entry.value);
      break;
    case 4:
      // The 32 bits are the float itself, so they are reinterpreted, not converted: 0x41200000 is
      // 10.0.
      value = std::bit_cast<float>(entry.value);
      break;
    default:
      return std::nullopt;
  }
  // Narrowing restores the sign of a position kept as an unsigned 16-bit number: 65534 becomes -2,
  // and a value of 1234 then shows as 12.34.
  const auto position = static_cast<std::int16_t>(decimalPosition);
  if (position != 0) value *= std::pow(10.0f, static_cast<float>(position));
  return value;
}

std::string LiveValueText(const CLocalization& localization, const SChannelOperationalParameters& entry,
                          bool configurationKnown, std::int32_t decimalPosition) {
  switch (entry.state) {
    case 0: {
      // Without the configuration the decimal position is not known, so the text says so instead
      // of showing a number that may be off by a power of ten.
      if (!configurationKnown) return localization.GetString(IDS_MULTIPLIER_UKNOWN);
      const std::optional<float> value = ScaledLiveValue(entry, decimalPosition);
      return value ? FormatFloatTrimmed(static_cast<double>(*value)) : std::string();
    }
    case 1:
      return localization.GetString(IDS_CHANNEL_STATE_OFF);
    case 2:
      return localization.GetString(IDS_CHANNEL_STATE_TIMEOUT);
    case 3:
      return localization.GetString(IDS_CHANNEL_STATE_OVERLOAD);
    case 4:
      return localization.GetString(IDS_CHANNEL_STATE_BREAK);
    case -1:
      return localization.GetString(IDS_CHANNEL_STATE_UNDEFINED);
    case 5:
      return FormatText("%s: %d", localization.GetString(IDS_NET_ERROR), entry.net_error);
    default:
      return {};
  }
}

bool IsChannelConfigurationKnown(const SAppSettings& settings, std::size_t channel) {
  return channel < settings.channel_synchronized.size() && settings.channel_synchronized[channel];
}

std::string ChannelLiveValueText(const CLocalization& localization, const SAppSettings& settings, std::size_t channel,
                                 const SChannelOperationalParameters& entry) {
  const bool known = IsChannelConfigurationKnown(settings, channel);
  // The flag is tested before the channel's stored copy is indexed; the 0 used otherwise never
  // reaches the display, because LiveValueText ignores the position when known is false.
  const std::int32_t position = known ? settings.archiving_channels[channel].format_float_digits : 0;
  return LiveValueText(localization, entry, known, position);
}

SLiveGridPlace LiveGridPlace(std::size_t channel) {
  const int c = static_cast<int>(channel);
  // Four channels share a row, each taking two columns: channel 6 lands in row 1, with its number
  // in column 4 and its value in column 5.
  return {c / 4, 2 * (c % 4), 2 * (c % 4) + 1};
}

}  // namespace tarvik

namespace tarvik {

std::optional<std::uint16_t> ParseLiveValuesInterval(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // With at most five characters the sum below cannot exceed 99999, so it never overflows before
  // it is capped.
  if (text.empty() || text.size() > 5) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // The cap must come before the cast: 70000 would otherwise wrap to 4464.
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(value, 65535));
}

SLiveValuesIntervalEntry EnterLiveValuesInterval(std::string_view text) {
  SLiveValuesIntervalEntry entry;
  entry.interval = ParseLiveValuesInterval(text);
  // "50" gives 200 with belowLeast set, "200" passes unchanged, and text that is not a number
  // leaves the interval empty and the flag false.
  if (entry.interval && *entry.interval < kLeastLiveValuesInterval) {
    entry.interval = kLeastLiveValuesInterval;
    entry.belowLeast = true;
  }
  return entry;
}

std::uint16_t LiveValuesIntervalInForce(std::uint16_t interval) {
  return std::max(interval, kLeastLiveValuesInterval);
}

int LiveValuesTimerPeriod(std::uint16_t interval) { return LiveValuesIntervalInForce(interval); }

}  // namespace tarvik
