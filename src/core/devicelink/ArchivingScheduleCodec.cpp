/*
 * Converts the schedule to and from its register block; both directions must keep the same
 * offsets.
 */
#include "core/devicelink/ArchivingScheduleCodec.h"

#include "core/devicelink/RegisterWords.h"

namespace tarvik {

std::array<std::uint16_t, kScheduleCount> EncodeSchedule(const CArchivingScheduleParameters& s) {
  std::array<std::uint16_t, kScheduleCount> regs{};
  // The register holds the opposite of the flag: 0 is continuous, 1 is scheduled.
  regs[0] = s.continious ? 0 : 1;
  for (std::size_t r = 0; r < s.ranges.size(); ++r) {
    const auto& range = s.ranges[r];
    // Register 0 is the mode and each range takes seven, so range 3 starts at 1 + 7 * 3 = 22 and
    // ends at 28, the last register.
    const std::size_t at = 1 + 7 * r;
    regs[at] = range.enabled ? 1 : 0;
    regs[at + 1] = LowByte(range.start.second);
    regs[at + 2] = LowByte(range.start.minute);
    regs[at + 3] = LowByte(range.start.hour);
    regs[at + 4] = LowByte(range.end.second);
    regs[at + 5] = LowByte(range.end.minute);
    regs[at + 6] = LowByte(range.end.hour);
  }
  return regs;
}

CArchivingScheduleParameters DecodeSchedule(std::span<const std::uint16_t, kScheduleCount> regs) {
  CArchivingScheduleParameters s;
  s.continious = regs[0] == 0;
  for (std::size_t r = 0; r < s.ranges.size(); ++r) {
    auto& range = s.ranges[r];
    const std::size_t at = 1 + 7 * r;
    range.enabled = regs[at] != 0;
    // Registers run second, minute, hour, so they are picked in reverse to fill hour first.
    range.start = {regs[at + 3], regs[at + 2], regs[at + 1]};
    range.end = {regs[at + 6], regs[at + 5], regs[at + 4]};
  }
  return s;
}

}  // namespace tarvik
