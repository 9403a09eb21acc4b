/*
 * Both functions multiply by a factor and round once, at the end.
 */
#include "core/base/DpiScale.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
constexpr double kBaseDpi = 96.0;
}  // namespace

int ScaleForDpi(int pixels, double dpi) {
  // Written as a negation so that NaN falls back too.
  if (!(dpi > 0)) dpi = kBaseDpi;
  return static_cast<int>(std::lround(pixels * dpi / kBaseDpi));
}

int ScaleColumnWidth(int pixels, double dpi, int averageCharWidth) {
  constexpr double kClassicCharWidth = 5.0;
  if (!(dpi > 0)) dpi = kBaseDpi;
  // At 96 dpi with 7-pixel characters the factor is max(1.0, 1.4), so 100 pixels become 140.
  const double factor = std::max(dpi / kBaseDpi, averageCharWidth / kClassicCharWidth);
  return static_cast<int>(std::lround(pixels * factor));
}

}  // namespace tarvik
