/*
 * Checks the rules of the archiving schedule: its default, which controls are enabled, how
 * elements are coloured, when a write is due and how times pass to and from a picker. The settings
 * carry the stored schedule and a flag telling whether it was matched with the logger, and the
 * rules compare a separately given record with them. Storing a record as synchronized closes the
 * circle: the same record is then neither changed nor due for writing.
 */
#include <gtest/gtest.h>

#include "core/base/AppSettings.h"
#include "core/config/ScheduleRules.h"

using namespace tarvik;

namespace {

using STime = CArchivingScheduleParameters::STime;

constexpr EChangedState kNormal = EChangedState::kNormal;
constexpr EChangedState kChanged = EChangedState::kChanged;

// Starts from the default schedule, so the times stay at their defaults and only the mode and the
// four ticks vary.
CArchivingScheduleParameters Scheduled(bool r1, bool r2, bool r3, bool r4) {
  CArchivingScheduleParameters s = DefaultSchedule();
  s.continious = false;
  s.ranges[0].enabled = r1;
  s.ranges[1].enabled = r2;
  s.ranges[2].enabled = r3;
  s.ranges[3].enabled = r4;
  return s;
}

// Gives a uniform expectation that a test can use whole or adjust element by element.
SScheduleStates AllStates(EChangedState state) {
  SScheduleStates states;
  states.mode = state;
  states.box.fill(state);
  states.start.fill(state);
  states.end.fill(state);
  return states;
}

}  // namespace

TEST(ScheduleRules, DefaultScheduleIsContinuousWithFourRanges) {
  const CArchivingScheduleParameters d = DefaultSchedule();
  EXPECT_TRUE(d.continious);
  // Only the hours vary; the second range, for example, runs from 6:00:00 to 11:00:00.
  const struct { std::uint16_t from, to; } hours[] = {{0, 5}, {6, 11}, {12, 17}, {18, 23}};
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    EXPECT_TRUE(d.ranges[i].enabled) << i;
    EXPECT_EQ(d.ranges[i].start, (STime{hours[i].from, 0, 0})) << i;
    EXPECT_EQ(d.ranges[i].end, (STime{hours[i].to, 0, 0})) << i;
  }
}

TEST(ScheduleRules, RangeControlsAreEnabledOnlyWhenScheduledAndTicked) {
  const struct {
    CArchivingScheduleParameters shown;
    SScheduleEnabling enabling;
  } cases[] = {
      // Continuous: every range box and picker is disabled, ticked or not.
      {DefaultSchedule(), {false, {false, false, false, false}}},
      {[] {
         // Ranges 1 and 3 are ticked but the mode is continuous, which shows that the mode
         // outweighs the ticks.
         auto s = Scheduled(false, true, false, true);
         s.continious = true;
         return s;
       }(),
       {false, {false, false, false, false}}},
      {Scheduled(true, true, true, true), {true, {true, true, true, true}}},
      {Scheduled(false, true, false, true), {true, {false, true, false, true}}},
      {Scheduled(false, false, false, false), {true, {false, false, false, false}}},
  };
  // The first flag covers the range boxes, the array the pickers of each range. In scheduled mode
  // the boxes stay enabled even when unticked, or a range could not be ticked again.
  for (const auto& c : cases) EXPECT_EQ(ScheduleEnabling(c.shown), c.enabling);
}

TEST(ScheduleRules, ElementsAreColouredAgainstTheStoredSchedule) {
  SAppSettings settings;
  // Set explicitly so that the values are equal and the synchronized flag alone decides the first
  // two results.
  settings.archiving_schedule = DefaultSchedule();

  // Never matched with the logger: equal elements are changed too.
  EXPECT_EQ(ScheduleStates(settings, DefaultSchedule()), AllStates(kChanged));

  settings.schedule_synchronized = true;
  EXPECT_EQ(ScheduleStates(settings, DefaultSchedule()), AllStates(kNormal));

  // Each change hits a different kind of element in a different range, so a mixed-up index or
  // element would break the comparison.
  CArchivingScheduleParameters shown = DefaultSchedule();
  shown.continious = false;
  shown.ranges[1].enabled = false;
  shown.ranges[2].start.minute = 30;
  shown.ranges[3].end.hour = 22;
  SScheduleStates expected = AllStates(kNormal);
  expected.mode = kChanged;
  expected.box[1] = kChanged;
  expected.start[2] = kChanged;
  expected.end[3] = kChanged;
  EXPECT_EQ(ScheduleStates(settings, shown), expected);

  // Without the flag the comparison no longer counts, and even the elements that match are
  // changed.
  settings.schedule_synchronized = false;
  EXPECT_EQ(ScheduleStates(settings, shown), AllStates(kChanged));
}

TEST(ScheduleRules, PickersCompareWhatTheyShow) {
  // The logger may hold seconds; a picker shows hours and minutes only.
  SAppSettings settings;
  settings.archiving_schedule = DefaultSchedule();
  // The stored start is 0:00:15 and the shown one 0:00:00; comparing seconds would mark start[0]
  // as changed.
  settings.archiving_schedule.ranges[0].start.second = 15;
  settings.schedule_synchronized = true;
  EXPECT_EQ(ScheduleStates(settings, DefaultSchedule()), AllStates(kNormal));
}

// A write is due when the record was never matched or when it differs from the stored one; it is
// skipped only if both reasons are absent.
TEST(ScheduleRules, WriteDecision) {
  const struct {
    bool synchronized;
    bool changed;
    bool due;
  } cases[] = {
      {false, false, true},
      {false, true, true},
      {true, false, false},
      {true, true, true},
  };
  for (const auto& c : cases) {
    SAppSettings settings;
    settings.archiving_schedule = DefaultSchedule();
    settings.schedule_synchronized = c.synchronized;
    CArchivingScheduleParameters record = DefaultSchedule();
    if (c.changed) record.ranges[0].end.minute = 45;
    EXPECT_EQ(ScheduleWriteDue(settings, record), c.due) << c.synchronized << c.changed;
  }
}

TEST(ScheduleRules, WritingTwiceWritesOnce) {
  SAppSettings settings;
  const CArchivingScheduleParameters record = Scheduled(true, false, true, false);
  // Due because fresh settings are not synchronized, whatever schedule they hold.
  ASSERT_TRUE(ScheduleWriteDue(settings, record));
  StoreSynchronizedSchedule(settings, record);
  EXPECT_EQ(settings.archiving_schedule, record);
  EXPECT_TRUE(settings.schedule_synchronized);
  EXPECT_FALSE(ScheduleWriteDue(settings, record));
  EXPECT_EQ(ScheduleStates(settings, record), AllStates(kNormal));
}

TEST(ScheduleRules, PickersShowTheTimeOnTheFirstOfJanuary2000) {
  const struct {
    STime time;
    // The fields run from second, minute and hour to day, month and year, the reverse of STime's
    // time order: 13:45 is written 0, 45, 13.
    STarvikDateTime picker;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0, 1, 1, 2000}},
      {{13, 45, 0}, {0, 45, 13, 1, 1, 2000}},
      {{23, 59, 30}, {0, 59, 23, 1, 1, 2000}},  // seconds are not shown
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SchedulePickerTime(c.time), c.picker) << c.time.hour << ":" << c.time.minute;
    // The way back restores hour and minute but not seconds, so 23:59:30 returns as 23:59:00.
    EXPECT_EQ(ScheduleTimeFromPicker(c.picker), (STime{c.time.hour, c.time.minute, 0}));
  }
  // A picker's seconds and date do not reach the record.
  EXPECT_EQ(ScheduleTimeFromPicker({42, 7, 6, 15, 8, 2023}), (STime{6, 7, 0}));
}
