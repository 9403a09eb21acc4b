#pragma once

#include "core/base/DpiScale.h"

namespace tarvik {

// Sizes of the main window, given at 96 dots per inch and scaled with the
// display's resolution on each axis (rounded to the nearest pixel, halves
// away from zero).
struct SWindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const SWindowSize&) const = default;
};

// The window's size when it opens and the least it can be made.
SWindowSize MainWindowMinimumSize(double dpiX, double dpiY);

// The toolbar's height: one text row of 24 pixels plus 4.
int MainToolbarHeight(double dpiY);

}  // namespace tarvik
