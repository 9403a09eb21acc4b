#pragma once

#include <array>
#include <cstdint>

#include "core/base/ArchivingScheduleParameters.h"
#include "core/config/PageColours.h"
#include "core/devicelink/TarvikDateTime.h"

namespace tarvik {

struct SAppSettings;

// The rules of the archiving schedule on the archiving parameters page: the
// two radio buttons (continuous or scheduled) and four daily ranges, each
// with its check box and a start and an end time picker.

inline constexpr std::size_t kScheduleRangeCount = 4;

// The schedule of the defaults button: continuous, all four ranges on,
// 00:00-05:00, 06:00-11:00, 12:00-17:00 and 18:00-23:00.
CArchivingScheduleParameters DefaultSchedule();

// Which controls are enabled: the range boxes only while "scheduled" is
// chosen; a range's labels and pickers only while "scheduled" is chosen and
// the range's box is ticked.
struct SScheduleEnabling {
  bool rangeBoxes = false;
  std::array<bool, kScheduleRangeCount> rangePickers{};

  friend bool operator==(const SScheduleEnabling&, const SScheduleEnabling&) = default;
};
SScheduleEnabling ScheduleEnabling(const CArchivingScheduleParameters& shown);

// The colour state of each element compared with the stored schedule: an
// equal element is normal when the schedule is synchronised, else changed; a
// different one is changed. The radio buttons compare the continuous flag,
// the pickers the hour and minute they show.
struct SScheduleStates {
  EChangedState mode = EChangedState::kChanged;
  std::array<EChangedState, kScheduleRangeCount> box{};
  std::array<EChangedState, kScheduleRangeCount> start{};
  std::array<EChangedState, kScheduleRangeCount> end{};

  friend bool operator==(const SScheduleStates&, const SScheduleStates&) = default;
};
SScheduleStates ScheduleStates(const SAppSettings& settings, const CArchivingScheduleParameters& shown);

// Whether writing the schedule is due: not when it is synchronised and the
// record equals the stored schedule.
bool ScheduleWriteDue(const SAppSettings& settings, const CArchivingScheduleParameters& record);

// A successful read (the answer) or write (the record written): the record
// becomes the stored schedule and the schedule is synchronised.
void StoreSynchronizedSchedule(SAppSettings& settings, const CArchivingScheduleParameters& schedule);

// The time a range picker can hold for the numbers of a time: hours up to
// 23, minutes and seconds up to 59; larger numbers become the largest.
CArchivingScheduleParameters::STime ScheduleTimeWithinDay(std::uint64_t hour, std::uint64_t minute,
                                                          std::uint64_t second);

// What a range picker shows for a time: its hour and minute on 2000-01-01,
// seconds 0.
STarvikDateTime SchedulePickerTime(const CArchivingScheduleParameters::STime& time);
// The time a range picker stands for: its hour and minute, seconds 0.
CArchivingScheduleParameters::STime ScheduleTimeFromPicker(const STarvikDateTime& picked);

}  // namespace tarvik
