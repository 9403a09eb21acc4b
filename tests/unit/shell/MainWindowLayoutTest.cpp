#include <gtest/gtest.h>

#include "core/shell/MainWindowLayout.h"

using namespace tarvik;

TEST(MainWindowLayout, MinimumSizeScalesWithEachAxis) {
  struct Case {
    double dpiX, dpiY;
    SWindowSize expected;
  };
  const Case cases[] = {
      {96, 96, {1185, 780}},
      {120, 120, {1481, 975}},
      {144, 96, {1778, 780}},  // 1777.5 rounds up
      {192, 192, {2370, 1560}},
      {72, 72, {889, 585}},
      {0, -1, {1185, 780}},  // an unknown resolution counts as 96
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MainWindowMinimumSize(c.dpiX, c.dpiY), c.expected) << c.dpiX << " x " << c.dpiY;
  }
}

TEST(MainWindowLayout, ToolbarIsOneTextRowHigh) {
  EXPECT_EQ(MainToolbarHeight(96), 28);
  EXPECT_EQ(MainToolbarHeight(120), 35);
}

TEST(MainWindowLayout, ColumnsFollowTheResolutionOrAWiderFont) {
  struct SCase {
    int pixels;
    double dpi;
    int charWidth;
    int expected;
  } const cases[] = {
      {70, 96, 5, 70},     // the classic font at 96 dpi
      {70, 96, 4, 70},     // a narrower font never shrinks a column
      {70, 144, 7, 105},   // 150 %: the font grew with the display
      {70, 96, 6, 84},     // a wider desktop font at 96 dpi
      {65, 0, 5, 65},      // no resolution known
  };
  for (const SCase& c : cases) EXPECT_EQ(ScaleColumnWidth(c.pixels, c.dpi, c.charWidth), c.expected) << c.pixels;
}
