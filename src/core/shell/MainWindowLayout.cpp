/*
 * Scales fixed base sizes, the width by the horizontal resolution and the heights by the vertical
 * one.
 */
#include "core/shell/MainWindowLayout.h"

namespace tarvik {

namespace {
constexpr int kMinimumWidth = 1185;
constexpr int kMinimumHeight = 780;
constexpr int kToolbarHeight = 24 + 4;
}  // namespace

SWindowSize MainWindowMinimumSize(double dpiX, double dpiY) {
  // At 144 dpi the width 1777.5 becomes 1778.
  return {ScaleForDpi(kMinimumWidth, dpiX), ScaleForDpi(kMinimumHeight, dpiY)};
}

int MainToolbarHeight(double dpiY) { return ScaleForDpi(kToolbarHeight, dpiY); }

}  // namespace tarvik
