#pragma once

namespace tarvik {

// Sizes given at 96 dots per inch, scaled with the display's resolution
// (rounded to the nearest pixel, halves away from zero). An unknown
// resolution counts as 96.

// `pixels` at 96 dots per inch on a display of `dpi` dots per inch.
int ScaleForDpi(int pixels, double dpi);

// A list column's width, given in pixels at 96 dots per inch for the classic
// 8-point dialog font (whose characters average 5 pixels), for this display
// and font: scaled with the resolution, or with the font where its
// characters are wider still, so that a column holds what it was made for.
int ScaleColumnWidth(int pixels, double dpi, int averageCharWidth);

}  // namespace tarvik
