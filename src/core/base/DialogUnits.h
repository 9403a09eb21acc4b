#pragma once

namespace tarvik {

// Dialog sizes are given in dialog units, which follow the dialog's font: a
// horizontal unit is a quarter of the font's average character width, a
// vertical one an eighth of its height (rounded to the nearest pixel).
struct SDialogUnits {
  int x = 0;
  int y = 0;
  bool operator==(const SDialogUnits&) const = default;
};

// The average character width of a font from the width of the 52 Latin
// letters, rounded to the nearest pixel.
constexpr int AverageCharWidth(int widthOf52Letters) { return (widthOf52Letters / 26 + 1) / 2; }

constexpr int DialogUnitsToPixels(int units, int base, int divisor) {
  return (units * base + divisor / 2) / divisor;
}

// `units` in pixels for a font of `averageCharWidth` and `charHeight`.
constexpr SDialogUnits DialogUnitsToPixels(SDialogUnits units, int averageCharWidth, int charHeight) {
  return {DialogUnitsToPixels(units.x, averageCharWidth, 4), DialogUnitsToPixels(units.y, charHeight, 8)};
}

}  // namespace tarvik
