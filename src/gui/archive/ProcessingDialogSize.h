#pragma once

#include <QFontMetrics>
#include <QSize>
#include <QWidget>

#include "core/processing/DialogUnits.h"

namespace tarvik {

// A size in dialog units as pixels in the dialog's font.
inline QSize ProcessingDialogSize(const QWidget& dialog, int width, int height) {
  const QFontMetrics metrics = dialog.fontMetrics();
  const SDialogPixels pixels = DialogUnitsToPixels(
      width, height, metrics.horizontalAdvance(QLatin1String(kDialogUnitLetters)), metrics.height());
  return {pixels.width, pixels.height};
}

}  // namespace tarvik
