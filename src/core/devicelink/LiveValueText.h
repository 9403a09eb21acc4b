#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/devicelink/ChannelOperationalParameters.h"

namespace tarvik {

class CLocalization;
struct SAppSettings;

// The value of a live entry by its value type (signed or unsigned 16-bit from
// the low half, signed or unsigned 32-bit, float), as a float multiplied by
// 10 to the power of `decimalPosition` when that is not 0. The conversion and
// the product are single precision, as the logger's own display has them
// (12345 with position -2 is 123.449997). Nothing for an unknown value type.
std::optional<float> ScaledLiveValue(const SChannelOperationalParameters& entry, std::int32_t decimalPosition);

// The live value grid's text for one channel:
//  - state 0: the scaled value with "%f" and its trailing zeros (and then a
//    trailing point) removed, when the channel's configuration is known;
//    "Множитель неизвестен" when it is not; empty for an unknown value type;
//  - states 1 to 4 and -1: the state's text;
//  - state 5: "Сетевая ошибка: <code>";
//  - any other state (-2, not read, included): empty.
// Only the low 16 bits of `decimalPosition` count, as the logger keeps it.
std::string LiveValueText(const CLocalization& localization, const SChannelOperationalParameters& entry,
                          bool configurationKnown, std::int32_t decimalPosition);

// Whether the program knows channel `channel`'s (0 to 63) configuration as
// the logger has it: its stored copy was read from the logger or written to
// it (the channel's synchronised flag). Only then does the stored decimal
// position scale the live value.
bool IsChannelConfigurationKnown(const SAppSettings& settings, std::size_t channel);

// LiveValueText for channel `channel` with its stored copy's decimal
// position and its synchronised flag.
std::string ChannelLiveValueText(const CLocalization& localization, const SAppSettings& settings, std::size_t channel,
                                 const SChannelOperationalParameters& entry);

// Where channel `channel` (0 to 63) stands in the live value grid of 16 rows:
// row channel / 4, its number in column 2 × (channel % 4) and its value in the
// column after it. The number shown is channel + 1.
struct SLiveGridPlace {
  int row = 0;
  int numberColumn = 0;
  int valueColumn = 0;
  bool operator==(const SLiveGridPlace&) const = default;
};
SLiveGridPlace LiveGridPlace(std::size_t channel);
inline constexpr int kLiveGridRows = 16;
inline constexpr int kLiveGridColumns = 8;

}  // namespace tarvik

namespace tarvik {

// The live values' read interval as typed in its field (milliseconds, at most
// five digits, blanks around them allowed): a number above what the setting
// holds becomes its largest value (65535) rather than wrapping round; a text
// that is not a number gives nothing, and the field shows the interval in
// force again.
std::optional<std::uint16_t> ParseLiveValuesInterval(std::string_view text);

// The least interval of the live values, in milliseconds: each read of the 64
// values takes the line for a while, and a shorter interval would leave it
// busy with nothing but these reads.
inline constexpr std::uint16_t kLeastLiveValuesInterval = 200;

// What setting the interval field does with its text: the interval to put in
// force (none when the text is not a number), a typed one below the least
// raised to the least; `belowLeast` says so, and the field then shows its
// bounds balloon.
struct SLiveValuesIntervalEntry {
  std::optional<std::uint16_t> interval;
  bool belowLeast = false;
  bool operator==(const SLiveValuesIntervalEntry&) const = default;
};
SLiveValuesIntervalEntry EnterLiveValuesInterval(std::string_view text);

// The interval in force for a stored one (a settings file may hold less than
// the least): at least kLeastLiveValuesInterval.
std::uint16_t LiveValuesIntervalInForce(std::uint16_t interval);
// The period of the live values' timer for a stored interval: the interval
// in force.
int LiveValuesTimerPeriod(std::uint16_t interval);

}  // namespace tarvik
