/*
 * Checks that the window's minimum size and the toolbar height, given for 96 dpi, scale by dpi /
 * 96 and round to whole numbers.
 */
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
  // 28 * 120 / 96 is exactly 35, with nothing to round.
  EXPECT_EQ(MainToolbarHeight(120), 35);
}
