// Card names between the logger's code page and the program's UTF-8.

#include <gtest/gtest.h>

#include <string>

#include "core/base/CodePage.h"

namespace tarvik::test {
namespace {

// Every byte string comes back from a name to a path unchanged, the bytes
// without a character (0x98 in Windows-1251) included.
TEST(CardNames, EveryByteComesBackUnchanged) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ToDevicePath(FromDeviceName(all)), all);
  EXPECT_EQ(FromDeviceName("\xC0\xF0\xF5\xE8\xE2"), "Архив");
  EXPECT_EQ(ToDevicePath("\\Архив\\день 1.csv"), "\\\xC0\xF0\xF5\xE8\xE2\\\xE4\xE5\xED\xFC 1.csv");
}

struct SShownName {
  std::string name;
  std::string local;
  std::string printable;
};

class ShownNames : public ::testing::TestWithParam<SShownName> {};

TEST_P(ShownNames, StandInsAreQuestionMarksAndControlCharactersAreReplaced) {
  const auto& c = GetParam();
  EXPECT_EQ(LocalNameFromCardName(c.name), c.local);
  EXPECT_EQ(PrintableCardName(c.name), c.printable);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownNames,
    ::testing::Values(SShownName{"plain.csv", "plain.csv", "plain.csv"},
                      SShownName{"Январь.csv", "Январь.csv", "Январь.csv"},
                      SShownName{FromDeviceName("BAD\x98.CSV"), "BAD?.CSV", "BAD?.CSV"},
                      // Control characters never reach a local name: "_" there.
                      SShownName{"A\x1b[8mHIDE.CSV", "A_[8mHIDE.CSV", "A?[8mHIDE.CSV"},
                      SShownName{"tab\there\x7f", "tab_here_", "tab?here?"},
                      // U+009B, the one-character CSI.
                      SShownName{"x\xC2\x9B" "1mY", "x_1mY", "x?1mY"}));

}  // namespace
}  // namespace tarvik::test
