#pragma once

namespace tarvik {

// Sizes of the main window, given at 96 dots per inch and scaled with the
// display's resolution on each axis (rounded to the nearest pixel, halves
// away from zero).
struct SWindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const SWindowSize&) const = default;
};

// `pixels` at 96 dots per inch on a display of `dpi` dots per inch.
int ScaleForDpi(int pixels, double dpi);

// A list column's width, given in pixels at 96 dots per inch for the classic
// 8-point dialog font (whose characters average 5 pixels), for this display
// and font: scaled with the resolution, or with the font where its
// characters are wider still, so that a column holds what it was made for.
int ScaleColumnWidth(int pixels, double dpi, int averageCharWidth);

// The window's size when it opens and the least it can be made.
SWindowSize MainWindowMinimumSize(double dpiX, double dpiY);

// The toolbar's height: one text row of 24 pixels plus 4.
int MainToolbarHeight(double dpiY);

}  // namespace tarvik
