#pragma once

#include <cstdint>
#include <string>

#include "core/devicelink/TarvikState.h"

namespace tarvik {

class CLocalization;

// The status pane's state line, built from the logger's state: four labels,
// each followed by ": " and its value, a point and a tab:
//   "Причина последнего старта: <causes>.\tПоследняя сетевая ошибка: <n>.\t"
//   "Сигнатура памяти: <0x...>.\tФлаги статуса: <flags>.\t"
// The causes are named software reset first, then hard reset, power-on and
// the three watchdog and low-power resets, joined by ", "; the network error
// is an unsigned 16-bit number; the flags are named in bit order joined by
// "; ", or "не установлены" when no flag at all is set (flags without a
// name leave the value empty).
std::string StateLineText(const CLocalization& localization, const STarvikState& state);

// The memory card is in its slot: the no-memory-card flag is clear. The
// window enables its memory-card page only then.
constexpr bool IsMemoryCardPresent(std::uint16_t statusFlags) {
  return (statusFlags & STarvikState::kNoMemoryCard) == 0;
}

}  // namespace tarvik
