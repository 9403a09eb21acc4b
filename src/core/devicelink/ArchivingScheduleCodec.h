#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/base/ArchivingScheduleParameters.h"

namespace tarvik {

// Wire layout of the schedule from 0x4000: the mode, then per range the
// enabled flag and the start and end times as second, minute, hour.
inline constexpr std::uint16_t kScheduleStart = 0x4000;
inline constexpr std::uint16_t kScheduleCount = 29;

std::array<std::uint16_t, kScheduleCount> EncodeSchedule(const CArchivingScheduleParameters& s);
CArchivingScheduleParameters DecodeSchedule(std::span<const std::uint16_t, kScheduleCount> regs);

}  // namespace tarvik
