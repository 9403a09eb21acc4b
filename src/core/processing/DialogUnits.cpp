/*
 * Converts a processing dialog's size to pixels by passing it, with the font's average letter
 * width, to the shared conversion.
 */
#include "core/processing/DialogUnits.h"

#include "core/base/DialogUnits.h"

namespace tarvik {

SDialogPixels DialogUnitsToPixels(int width, int height, int lettersWidth, int fontHeight) {
  const SDialogUnits pixels = DialogUnitsToPixels(SDialogUnits{width, height}, AverageCharWidth(lettersWidth), fontHeight);
  return {pixels.x, pixels.y};
}

}  // namespace tarvik
