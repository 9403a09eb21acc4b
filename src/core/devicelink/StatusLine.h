#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/devicelink/TarvikState.h"

namespace tarvik {

class CLocalization;

// One item of the state line: its label, and the whole item as shown, the
// label followed by ": ", the value and a point.
struct SStateLineItem {
  std::string label;
  std::string text;

  bool operator==(const SStateLineItem&) const = default;
};

// The four items of the state line, in their order: the causes of the last
// start, the last network error, the memory signature, the status flags.
// The causes are named software reset first, then hard reset, power-on and
// the three watchdog and low-power resets, joined by ", "; the network error
// is an unsigned 16-bit number; the flags are named in bit order joined by
// "; ", or "не установлены" when no flag at all is set (flags without a
// name leave the value empty).
using StateLineItems = std::array<SStateLineItem, 4>;
StateLineItems MakeStateLineItems(const CLocalization& localization, const STarvikState& state);

// The status pane's state line as one text, each item followed by a tab:
//   "Причина последнего старта: <causes>.\tПоследняя сетевая ошибка: <n>.\t"
//   "Сигнатура памяти: <0x...>.\tФлаги статуса: <flags>.\t"
std::string StateLineText(const CLocalization& localization, const STarvikState& state);

// How the screen measures a text and shortens one: `width` gives a text's
// width, `elide` cuts a text at its end, marking the cut with an ellipsis,
// so that it is at most `width` wide.
struct STextMetrics {
  std::function<int(const std::string& text)> width;
  std::function<std::string(const std::string& text, int width)> elide;
};

// What parts two items of a row of the state line.
inline constexpr char kStateLineGap[] = "    ";

// The pane shows the state line in two rows, two items to a row: the start
// causes and the network error, then the memory signature and the status
// flags, parted by the gap.
using StateLineRows = std::array<std::string, 2>;
StateLineRows MakeStateLineRows(const StateLineItems& items);

// The two rows as they fit `width`. A row too wide gives way from its first
// item, which is cut at its end, so that the item after it stays whole: the
// network error however many causes are set, the flags beside the long
// signature. Only when the second item would leave the first less than its
// label and an ellipsis is the second item cut as well.
StateLineRows FitStateLineRows(const StateLineItems& items, int width, const STextMetrics& metrics);

// The memory card is in its slot: the no-memory-card flag is clear. The
// window enables its memory-card page only then.
constexpr bool IsMemoryCardPresent(std::uint16_t statusFlags) {
  return (statusFlags & STarvikState::kNoMemoryCard) == 0;
}

}  // namespace tarvik
