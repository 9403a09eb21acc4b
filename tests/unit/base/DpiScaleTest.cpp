#include <gtest/gtest.h>

#include "core/base/DpiScale.h"

using namespace tarvik;

TEST(DpiScale, ColumnsFollowTheResolutionOrAWiderFont) {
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
