#include "core/processing/DialogUnits.h"

namespace tarvik {

SDialogPixels DialogUnitsToPixels(int width, int height, int lettersWidth, int fontHeight) {
  const int charWidth = (lettersWidth + 26) / 52;
  // Rounded to the nearest pixel, as the system maps a dialog rectangle.
  return {(width * charWidth + 2) / 4, (height * fontHeight + 4) / 8};
}

}  // namespace tarvik
