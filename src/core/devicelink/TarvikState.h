#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarvik {

class CLocalization;

// The logger's state (read only, registers 0x20C0-0x20D2).
struct STarvikState {
  // Bits of the cause of the last start.
  static constexpr std::uint32_t kHardReset = 0x01;
  static constexpr std::uint32_t kPowerOn = 0x02;
  static constexpr std::uint32_t kSoftReset = 0x04;
  static constexpr std::uint32_t kWatchdogReset = 0x08;
  static constexpr std::uint32_t kWindowWatchdogReset = 0x10;
  static constexpr std::uint32_t kLowPowerReset = 0x20;
  // Status flags.
  static constexpr std::uint16_t kDefaultParameters = 0x0001;
  static constexpr std::uint16_t kFlashFailure = 0x0002;
  static constexpr std::uint16_t kArchivingSwitchOff = 0x0004;
  static constexpr std::uint16_t kArchivingDataLost = 0x0008;
  static constexpr std::uint16_t kNoMemoryCard = 0x8000;

  std::uint32_t start_cause = 0;
  std::uint32_t last_net_error = 0;
  // "0x" and the 32 signature bytes in wire order, two upper-case digits each.
  std::string memory_signature;
  std::uint16_t status_flags = 0;
};

inline constexpr std::uint16_t kTarvikStateStart = 0x20C0;
inline constexpr std::uint16_t kTarvikStateCount = 19;

STarvikState DecodeTarvikState(std::span<const std::uint16_t, kTarvikStateCount> regs);

// The status flags as text: the names of the bits that are set, separated by
// "; ", or "не установлены" when none is.
std::string StatusFlagsText(const CLocalization& localization, std::uint16_t flags);
// The start cause as text: the names of the set bits, software reset first,
// separated by ", " (empty when no known bit is set).
std::string StartCauseText(const CLocalization& localization, std::uint32_t cause);

}  // namespace tarvik
