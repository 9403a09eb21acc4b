#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tarvik {

class CLocalization;

// Result of the adjustment of the current inputs (registers 0x3010-0x3014).
struct SAdjustmentResult {
  std::int32_t status = 0;  // 0 OK, 1 RMS error, 2 value error, 3 flash error, 4 timeout
  float rms = 0.0f;
  float value = 0.0f;
};

inline constexpr std::uint16_t kAdjustmentStart = 0x3010;
inline constexpr std::uint16_t kAdjustmentCount = 5;

SAdjustmentResult DecodeAdjustmentResult(std::span<const std::uint16_t, kAdjustmentCount> regs);
// "Результат юстировки: ОК; RMS=0.123 Value=4.000"; an unknown status shows no text.
std::string AdjustmentResultText(const CLocalization& localization, const SAdjustmentResult& result);

}  // namespace tarvik
