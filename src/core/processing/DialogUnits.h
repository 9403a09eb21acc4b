#pragma once

namespace tarvik {

// Sizes of the processing dialogs are given in dialog units
// (core/base/DialogUnits.h), which follow the dialog's font.
struct SDialogPixels {
  int width = 0;
  int height = 0;

  friend bool operator==(const SDialogPixels&, const SDialogPixels&) = default;
};

// `lettersWidth`: the width of "a".."z" and "A".."Z" in the font;
// `fontHeight`: the font's height, both in pixels.
SDialogPixels DialogUnitsToPixels(int width, int height, int lettersWidth, int fontHeight);

// The letters whose width gives the average character width.
inline constexpr const char* kDialogUnitLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The dialogs' sizes in dialog units.
inline constexpr int kSelectChanelsDlgWidth = 217, kSelectChanelsDlgHeight = 210;
inline constexpr int kRangeSelectDlgWidth = 316, kRangeSelectDlgHeight = 93;
inline constexpr int k3ExtrenumResultDlgWidth = 572, k3ExtrenumResultDlgHeight = 112;
inline constexpr int kSelectByRangeResultDlgWidth = 496, kSelectByRangeResultDlgHeight = 204;

}  // namespace tarvik
