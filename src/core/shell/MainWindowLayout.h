#pragma once

namespace tarvik {

// Sizes of the main window that follow the display's resolution.
class CMainWindowLayout {
 public:
  struct SSize {
    int width = 0;
    int height = 0;
    bool operator==(const SSize&) const = default;
  };

  // The size the window opens with, in pixels.
  static constexpr SSize kInitialSize{1185, 780};

  // The window cannot be made smaller than 1185 × 780 pixels at 96 dots per
  // inch, each side scaled with the display's resolution on its axis and
  // rounded to the nearest pixel (1481 × 975 at 120 dots per inch).
  static SSize MinimumSize(int dotsPerInchX, int dotsPerInchY);

  // `pixels` at 96 dots per inch at `dotsPerInch`, rounded to the nearest
  // pixel (halves away from zero).
  static int Scale(int pixels, int dotsPerInch);
};

}  // namespace tarvik
