/*
 * Supplies the default archiving schedule, decides which schedule controls are enabled and
 * coloured as changed, and converts range times to and from picker values. The shown schedule is
 * compared with the copy in the settings, and the settings' synchronized flag decides whether
 * equality is enough. Apart from StoreSynchronizedSchedule, which replaces that copy and sets the
 * flag together, the functions change nothing they are given.
 */
#include "core/config/ScheduleRules.h"

#include "core/base/AppSettings.h"

namespace tarvik {

namespace {

EChangedState ElementState(bool equal, bool synchronized) {
  // Starting from kChanged leaves an equal value coloured until the schedule is synchronized; no
  // earlier state is remembered.
  return EvaluateChangedState(EChangedState::kChanged, equal, synchronized);
}

// A picker shows hours and minutes only.
bool SamePickerTime(const CArchivingScheduleParameters::STime& a, const CArchivingScheduleParameters::STime& b) {
  // Seconds are left out, so a stored 06:00:30 equals a shown 06:00:00 and is not coloured for a
  // difference nobody can see.
  return a.hour == b.hour && a.minute == b.minute;
}

}  // namespace

CArchivingScheduleParameters DefaultSchedule() {
  CArchivingScheduleParameters schedule;
  schedule.continious = true;
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    // Range 0 runs 00:00 to 05:00, range 1 06:00 to 11:00; index 3 ends at 23:00, the last that
    // fits in a day.
    const auto hour = static_cast<std::uint16_t>(6 * i);
    schedule.ranges[i] = {true, {hour, 0, 0}, {static_cast<std::uint16_t>(hour + 5), 0, 0}};
  }
  return schedule;
}

SScheduleEnabling ScheduleEnabling(const CArchivingScheduleParameters& shown) {
  SScheduleEnabling enabling;
  enabling.rangeBoxes = !shown.continious;
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i)
    enabling.rangePickers[i] = enabling.rangeBoxes && shown.ranges[i].enabled;
  return enabling;
}

SScheduleStates ScheduleStates(const SAppSettings& settings, const CArchivingScheduleParameters& shown) {
  const CArchivingScheduleParameters& stored = settings.archiving_schedule;
  const bool synchronized = settings.schedule_synchronized;
  SScheduleStates states;
  states.mode = ElementState(shown.continious == stored.continious, synchronized);
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    states.box[i] = ElementState(shown.ranges[i].enabled == stored.ranges[i].enabled, synchronized);
    states.start[i] = ElementState(SamePickerTime(shown.ranges[i].start, stored.ranges[i].start), synchronized);
    states.end[i] = ElementState(SamePickerTime(shown.ranges[i].end, stored.ranges[i].end), synchronized);
  }
  return states;
}

bool ScheduleWriteDue(const SAppSettings& settings, const CArchivingScheduleParameters& record) {
  return !(settings.schedule_synchronized && record == settings.archiving_schedule);
}

void StoreSynchronizedSchedule(SAppSettings& settings, const CArchivingScheduleParameters& schedule) {
  settings.archiving_schedule = schedule;
  settings.schedule_synchronized = true;
}

CArchivingScheduleParameters::STime ScheduleTimeWithinDay(std::uint64_t hour, std::uint64_t minute,
                                                          std::uint64_t second) {
  // Compares at 64 bits before narrowing: an hour of 65537 becomes 23, whereas cutting it first
  // would give 1.
  auto upTo = [](std::uint64_t value, std::uint64_t highest) {
    return static_cast<std::uint16_t>(value > highest ? highest : value);
  };
  return {upTo(hour, 23), upTo(minute, 59), upTo(second, 59)};
}

STarvikDateTime SchedulePickerTime(const CArchivingScheduleParameters::STime& time) {
  STarvikDateTime picked;
  // The date is only a fixed valid filler, which ScheduleTimeFromPicker ignores.
  picked.year = 2000;
  picked.month = 1;
  picked.day = 1;
  picked.hour = time.hour;
  picked.minute = time.minute;
  picked.second = 0;
  return picked;
}

CArchivingScheduleParameters::STime ScheduleTimeFromPicker(const STarvikDateTime& picked) {
  return {picked.hour, picked.minute, 0};
}

}  // namespace tarvik
