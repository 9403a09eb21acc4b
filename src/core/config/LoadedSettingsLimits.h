#pragma once

#include <string>
#include <vector>

namespace tarvik {

class CLocalization;
class CSettingsFileNumbers;
struct SAppSettings;

// A value of a settings file that its field on the pages could not hold and
// that was changed into one it can: the field's element in the file, and for
// the elements of a list the channel, current input or schedule range (from
// 0); -1 for the others.
struct SLimitedValue {
  std::string element;
  int item = -1;

  friend bool operator==(const SLimitedValue&, const SLimitedValue&) = default;
};

// Brings every value of a record just read from a settings file within the
// limits that its field applies when the value is typed, with the fields' own
// rules, and returns what it changed in the order of the file. `numbers` has
// the integers as the file wrote them (the record holds them cut to their
// widths: an address of 70000 holds 4464, which must still count as 70000).
//  - Bounded numbers (addresses, delays, periods, the clock correction, the
//    modem's delay and repeat count, the channels' and inputs' numbers) are
//    clamped as a typed number is; the switch time-out keeps 0 (off).
//  - A list code that no entry of its list has takes the field's default; a
//    check box (a channel's polling and archiving, the signature) that holds
//    another number than 0 or 1 holds 1, as it shows ticked.
//  - A real number that is not finite becomes what its field makes of it.
//  - Schedule times hold a time of day; the synchronization period 1..24 h.
//  - Texts lose what XML 1.0 cannot hold ("?" takes each such character's
//    place); a channel name is one line of at most the name cell's 31
//    characters (control characters become "?", the rest is cut).
//  - A phone number with anything but dial characters, or longer than its
//    field, is dropped: a number cut or cleaned would call someone else.
std::vector<SLimitedValue> ApplyFieldLimits(SAppSettings& settings, const CSettingsFileNumbers& numbers);

// The field as the pages name it: its group and its label ("Параметры сети:
// Адрес устройства", "Канал 5: Таймаут", "Токовый вход 2: Фильтр").
std::string LimitedValueName(const SLimitedValue& value, const CLocalization& localization);

// The message after loading a file whose values were changed: the heading
// and the fields, one a line; past kListedLimitedValues the rest are counted
// ("и ещё 12").
inline constexpr std::size_t kListedLimitedValues = 20;
std::string LimitedValuesMessage(const std::vector<SLimitedValue>& values, const CLocalization& localization);

}  // namespace tarvik
