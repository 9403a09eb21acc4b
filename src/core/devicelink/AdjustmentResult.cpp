/*
 * Decodes the five adjustment registers and formats them as one localized line.
 */
#include "core/devicelink/AdjustmentResult.h"

#include "StringIds.h"
#include "core/devicelink/RegisterWords.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

SAdjustmentResult DecodeAdjustmentResult(std::span<const std::uint16_t, kAdjustmentCount> regs) {
  // The status is the low byte of the first register; each float spans two registers, starting at
  // 1 and 3.
  return {static_cast<std::int32_t>(regs[0] & 0xFF), GetFloat(regs, 1), GetFloat(regs, 3)};
}

std::string AdjustmentResultText(const CLocalization& localization, const SAdjustmentResult& result) {
  // Indexed by the status code, so the order must follow the codes 0 to 4.
  static constexpr SStringId kStatus[] = {IDS_ADJUSTMENT_RESULT_OK, IDS_ADJUSTMENT_RESULT_ERROR_RMS,
                                          IDS_ADJUSTMENT_RESULT_ERROR_VALUE, IDS_ADJUSTMENT_RESULT_ERROR_FLASH,
                                          IDS_ADJUSTMENT_RESULT_ERROR_TIMEOUT};
  // The range test guards the table index: status 7 leaves the status text empty, while RMS and
  // value are still printed.
  const std::string status =
      result.status >= 0 && result.status < 5 ? localization.GetString(kStatus[result.status]) : std::string();
  return FormatText("%s: %s; RMS=%.3f Value=%.3f", localization.GetString(IDS_ADJUSTMENT_RESULT), status,
                    static_cast<double>(result.rms), static_cast<double>(result.value));
}

}  // namespace tarvik
