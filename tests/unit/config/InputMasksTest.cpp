/*
 * Checks the keyboard rules of a hexadecimal mask field, the character filter of a hash field and
 * the rule that limits input length. ApplyMaskEditKey maps a text with its selection and a key to
 * the next state, or to nothing when the key is ignored, so the table cases do not depend on each
 * other. The two numbers in a state are the ends of the selection, and equal ends are a plain
 * caret.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/config/InputMasks.h"

using namespace tarvik;

namespace {

struct SMaskCase {
  const char* name;
  SEditState before;
  SEditKey key;
  // An ignored key differs from one that changes nothing: Delete at the end of the text returns
  // the same state, not none.
  std::optional<SEditState> after;  // none: the key is ignored
};

TEST(InputMasksTest, MaskFieldKeepsItsPrefixOutOfReach) {
  const auto K = SEditKey::Char;
  const SEditKey bs = SEditKey::Backspace();
  const SEditKey del = SEditKey::Delete();
  // Position 2 is the first one behind the 0x prefix. With 0xAB12 fully selected, the range 0 to 6
  // is cut to 2 to 6, the typed 5 replaces AB12, and the caret lands at 3. A selection of 0 to 2
  // has nothing left after the cut, and the key is then ignored rather than inserted at 2.
  const SMaskCase cases[] = {
      // Only hexadecimal digits are typed, in upper case.
      {"letter g", {"0x12", 4, 4}, K('g'), std::nullopt},
      {"minus", {"0x12", 4, 4}, K('-'), std::nullopt},
      {"space", {"0x12", 2, 2}, K(' '), std::nullopt},
      {"lower-case digit", {"0x12", 4, 4}, K('b'), SEditState{"0x12B", 5, 5}},
      {"digit behind the prefix", {"0x12", 2, 2}, K('F'), SEditState{"0xF12", 3, 3}},
      {"digit inside the prefix", {"0x12", 1, 1}, K('5'), std::nullopt},
      {"digit at the start", {"0x12", 0, 0}, K('5'), std::nullopt},
      // A selection reaching into the prefix is cut back behind it.
      {"select all and type", {"0xAB12", 0, 6}, K('5'), SEditState{"0x5", 3, 3}},
      {"selection into the first digit", {"0xAB12", 1, 3}, K('c'), SEditState{"0xCB12", 3, 3}},
      {"selection of the prefix only", {"0xAB12", 0, 2}, K('5'), std::nullopt},
      {"selection behind the prefix", {"0xAB12", 3, 5}, K('7'), SEditState{"0xA72", 4, 4}},
      // Typing stops at the input limit; a selection makes room.
      {"full", {"0xAB12", 6, 6}, K('3'), std::nullopt},
      {"full with a selection", {"0xAB12", 5, 6}, K('3'), SEditState{"0xAB13", 6, 6}},
      // Backspace.
      {"backspace behind the prefix", {"0x12", 2, 2}, bs, std::nullopt},
      {"backspace in the prefix", {"0x12", 1, 1}, bs, std::nullopt},
      {"backspace of the first digit", {"0x12", 3, 3}, bs, SEditState{"0x2", 2, 2}},
      {"backspace at the end", {"0x12", 4, 4}, bs, SEditState{"0x1", 3, 3}},
      {"backspace over everything", {"0x12", 0, 4}, bs, SEditState{"0x", 2, 2}},
      {"backspace over the prefix only", {"0x12", 0, 2}, bs, std::nullopt},
      // Delete.
      {"delete behind the prefix", {"0x12", 2, 2}, del, SEditState{"0x2", 2, 2}},
      {"delete in the prefix", {"0x12", 1, 1}, del, std::nullopt},
      {"delete over everything", {"0x12", 0, 4}, del, SEditState{"0x", 2, 2}},
      {"delete over the prefix only", {"0x12", 1, 2}, del, std::nullopt},
      {"delete of a later digit", {"0x12", 3, 3}, del, SEditState{"0x1", 3, 3}},
      {"delete at the end", {"0x12", 4, 4}, del, SEditState{"0x12", 4, 4}},
      // A reversed selection is the same selection.
      {"reversed selection", {"0xAB12", 6, 0}, K('5'), SEditState{"0x5", 3, 3}},
  };
  for (const SMaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ApplyMaskEditKey(c.before, c.key), c.after);
  }
}

TEST(InputMasksTest, MaskFieldLeavesALongerOwnerTextAsItIs) {
  // The owner may put in more than the limit; the keyboard only cannot add.
  const SEditState longer{"0x123456", 8, 8};
  EXPECT_EQ(ApplyMaskEditKey(longer, SEditKey::Char('7')), std::nullopt);
  EXPECT_EQ(ApplyMaskEditKey(longer, SEditKey::Backspace()), (SEditState{"0x12345", 7, 7}));
  // A limit of 0 means no limit; taken literally, it would refuse the fourth character.
  EXPECT_EQ(ApplyMaskEditKey({"0x1", 3, 3}, SEditKey::Char('7'), 0), (SEditState{"0x17", 4, 4}));
}

TEST(InputMasksTest, HashFieldTakesNamesAndHexadecimalTexts) {
  // The letters and digits are the ends of their ranges, where an off-by-one comparison would
  // show. The cast prints the code point as a number when a check fails.
  for (char32_t ch : std::u32string(U"azAZ09 -./_")) {
    EXPECT_TRUE(HashEditAccepts(ch)) << static_cast<std::uint32_t>(ch);
  }
  // Cyrillic letters and an accented e are refused too, so only ASCII letters count as letters
  // here.
  for (char32_t ch : std::u32string(U",+*:;\\\"'\tЖж\u00e9")) {
    EXPECT_FALSE(HashEditAccepts(ch)) << static_cast<std::uint32_t>(ch);
  }
}

TEST(InputMasksTest, InputLimitCountsTheSelectionThatIsReplaced) {
  // The length after typing one character is length - selected + 1: 7 - 0 + 1 = 8 fits a limit of
  // 8, 8 - 0 + 1 = 9 does not, and 8 - 1 + 1 = 8 fits again.
  EXPECT_TRUE(FitsInputLimit(7, 0, 8));
  EXPECT_FALSE(FitsInputLimit(8, 0, 8));
  EXPECT_TRUE(FitsInputLimit(8, 1, 8));
  EXPECT_FALSE(FitsInputLimit(10, 1, 8));  // an owner's longer text does not grow
  EXPECT_TRUE(FitsInputLimit(100, 0, 0));
}

}  // namespace
