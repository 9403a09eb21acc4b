#pragma once

#include <cstdint>
#include <optional>

namespace tarvik {

// Colours of the configuration pages as 0xRRGGBB. The normal colour is the
// system's window (or button-face) colour and is left to the widgets.
inline constexpr std::uint32_t kChangedColour = 0xFFE1E1;  // differs from the logger
inline constexpr std::uint32_t kFixedColour = 0xC0C0C0;    // a cell that cannot be edited

// The colour state of one block (a channel row, a field) as the pages keep it.
enum class EChangedState : int { kChanged, kNormal };

// The colour of one cell of a configuration table.
enum class ECellColour : int {
  kNormal,   // the system window colour
  kChanged,  // kChangedColour
  kFixed,    // kFixedColour
};

// The background a table cell of this colour is painted in; none for the
// system's window colour, which the widgets choose.
constexpr std::optional<std::uint32_t> CellBackground(ECellColour colour) {
  switch (colour) {
    case ECellColour::kChanged: return kChangedColour;
    case ECellColour::kFixed: return kFixedColour;
    case ECellColour::kNormal: break;
  }
  return std::nullopt;
}

// The text colour of a table cell: black in the first column (the grey
// number column of every configuration table), the system's elsewhere.
constexpr std::optional<std::uint32_t> CellTextColour(int column) {
  if (column == 0) return 0x000000u;
  return std::nullopt;
}

// The changed-state rule: a value that differs from the stored copy is
// changed; an equal one becomes normal when its block is synchronised with the
// logger and otherwise keeps the state it has.
constexpr EChangedState EvaluateChangedState(EChangedState current, bool equalToStored, bool synchronized) {
  if (!equalToStored) return EChangedState::kChanged;
  return synchronized ? EChangedState::kNormal : current;
}

// The background of a control in its changed state: kChangedColour while
// changed, none (the system's colour) when normal.
constexpr std::optional<std::uint32_t> ChangedStateBackground(EChangedState state) {
  if (state == EChangedState::kChanged) return kChangedColour;
  return std::nullopt;
}

}  // namespace tarvik
