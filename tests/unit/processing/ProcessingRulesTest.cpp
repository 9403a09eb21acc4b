// The rules of the processing commands and of the channel selection and
// range dialogs.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "core/base/Localization.h"
#include "core/processing/DialogUnits.h"
#include "core/processing/ProcessingCommandSteps.h"
#include "core/processing/ProcessingTexts.h"
#include "core/processing/RangeInput.h"

namespace tarvik {
namespace {

// The TARVIK_SOURCE_DIR environment variable takes precedence over the path compiled in as
// TARVIK_TEST_SOURCE_DIR, so the test binary can read resources from a source tree that is not
// where it was built.
std::filesystem::path SourceDir() {
  const char* dir = std::getenv("TARVIK_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(TARVIK_TEST_SOURCE_DIR);
}

// A function-local static is built on the first call and lives until the program ends, so tests
// can share it by reference without keeping a copy. No resource folder is passed, and the texts
// expected from it below are Russian.
const CLocalization& BuiltIn() {
  static const CLocalization localization;
  return localization;
}

// Channels are passed as zero-based indexes and shown counting from one, so index 63 reads as 64.
TEST(ProcessingTexts, ChannelsAreNamedByTheirNumberInTheActiveLanguage) {
  EXPECT_EQ(ArchiveChannelText(0, BuiltIn()), "Канал 1");
  EXPECT_EQ(ArchiveChannelText(2, BuiltIn()), "Канал 3");
  EXPECT_EQ(ArchiveChannelText(63, BuiltIn()), "Канал 64");
  // English needs the resource folder, so these three checks depend on SourceDir() pointing at a
  // source tree.
  CLocalization english(SourceDir() / "resources" / "Localization");
  english.SetLanguage("English");
  EXPECT_EQ(ArchiveChannelText(16, english), "Channel 17");
  EXPECT_EQ(SelectChanelsTexts(english).selectNone, "Deselect all");
  EXPECT_EQ(RangeSelectTexts(english).caption, "Select limits");
}

TEST(ProcessingTexts, DialogAndMessageTexts) {
  const SSelectChanelsTexts select = SelectChanelsTexts(BuiltIn());
  EXPECT_EQ(select.caption, "Выберите каналы");
  EXPECT_EQ(select.ok, "ОК");
  EXPECT_EQ(select.cancel, "Отмена");
  EXPECT_EQ(select.selectAll, "Выбрать все");
  EXPECT_EQ(select.selectNone, "Снять все");
  EXPECT_EQ(select.column, "Имя");
  const SRangeSelectTexts range = RangeSelectTexts(BuiltIn());
  EXPECT_EQ(range.caption, "Выбор пределов");
  EXPECT_EQ(range.warning, "Предупреждение");
  EXPECT_EQ(range.failure, "Авария");
  EXPECT_EQ(range.upper, "Верхняя граница:");
  EXPECT_EQ(range.lower, "Нижняя граница:");
  EXPECT_EQ(ThreeExtremesResultTexts(BuiltIn()).caption, "Результаты 3 экстремумов");
  EXPECT_EQ(SelectByRangeResultTexts(BuiltIn()).caption, "Результаты выбора по диапазону");
  EXPECT_EQ(NoValuesOfCorrectFormatMessage(BuiltIn()),
            (SProcessingMessage{"Ошибка файла", "Отсутствуют данные необходимого формата"}));
  EXPECT_EQ(NoValuesWithinRangeMessage(BuiltIn()),
            (SProcessingMessage{"Результаты выбора по диапазону", "Значения в указанных диапазонах отсутствуют"}));
}

// A row's position in the vector is its zero-based channel index, so ticks at positions 2 and 4
// give {2, 4}. The vector may be shorter than kSelectableChannelCount, as the five-row and one-row
// cases show.
TEST(ProcessingCommandSteps, ChosenChannelsAreTheTickedRowsInAscendingOrder) {
  std::vector<bool> all(kSelectableChannelCount, true);
  std::vector<int> every;
  for (int i = 0; i < kSelectableChannelCount; ++i) every.push_back(i);
  const struct {
    std::vector<bool> ticked;
    std::vector<int> channels;
  } cases[] = {
      {std::vector<bool>(kSelectableChannelCount, false), {}},
      {all, every},
      {{false, false, true, false, true}, {2, 4}},
      {{true}, {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(ChosenChannels(c.ticked), c.channels);
  // Only the last row is ticked. The expected index 63 also pins kSelectableChannelCount to 64.
  std::vector<bool> last(kSelectableChannelCount, false);
  last.back() = true;
  EXPECT_EQ(ChosenChannels(last), std::vector<int>{63});
}

// The first argument holds the chosen channels and the second the number of files. Either one
// being empty is enough to refuse, however many there are of the other.
TEST(ProcessingCommandSteps, RunsOnlyWithAChannelAndAFile) {
  EXPECT_TRUE(ProcessingInputReady({3}, 1));
  EXPECT_FALSE(ProcessingInputReady({}, 2));
  EXPECT_FALSE(ProcessingInputReady({3, 5}, 0));
}

// The first argument is the operation's return value, 1 when it ran to its end and 0 when it was
// cancelled. The second tells whether there is anything to show, and it matters only after a
// completed run.
TEST(ProcessingCommandSteps, WhatFollowsTheBusyDialog) {
  EXPECT_EQ(ProcessingEnd(1, true), EProcessingEnd::kShowResult);
  EXPECT_EQ(ProcessingEnd(1, false), EProcessingEnd::kNoValuesMessage);
  // Cancelled: nothing, not even a result that happens to be there.
  EXPECT_EQ(ProcessingEnd(0, false), EProcessingEnd::kQuiet);
  EXPECT_EQ(ProcessingEnd(0, true), EProcessingEnd::kQuiet);
}

// The text is read as a leading number, rounded to a float, then printed with six decimals and its
// trailing zeros removed. Thus "+4.50" becomes 4.500000 and then "4.5", while text with no number
// at the start becomes "0".
TEST(RangeInput, FieldTextAfterTheFocusLeaves) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"", "0"},
      {"12,5", "12"},  // a comma ends the number
      {"1.25", "1.25"},
      {"-3", "-3"},
      {"+4.50", "4.5"},
      {"0.1", "0.1"},  // the float's "%f" has six decimals
      {"  7x", "7"},
      {"abc", "0"},
      {"1e3", "1000"},
      {"123456.7", "123456.703125"},  // the nearest float
      {"9999999999", "10000000000"},  // longer than the field takes from typing
      {"1e39", "inf"},                // beyond the float range
      {"-1e39", "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(RangeFieldText(c.typed), c.shown) << c.typed;
}

// Values are compared exactly, without a tolerance, because field text and value must come from
// the same float. The last typed value, 3.4e38, is just inside the float range and so must stay
// finite on the way through the text.
TEST(RangeInput, FieldValuesAreFloats) {
  EXPECT_EQ(RangeFieldValue(""), 0.0f);
  EXPECT_EQ(RangeFieldValue("12,5"), 12.0f);
  EXPECT_EQ(RangeFieldValue("0.1"), 0.1f);
  EXPECT_EQ(RangeFieldValue("1e39"), std::numeric_limits<float>::infinity());
  // What the field shows reads back as the same number.
  for (const char* typed : {"0.1", "123456.7", "-2,75", "3.4e38"})
    EXPECT_EQ(RangeFieldValue(RangeFieldText(typed)), RangeFieldValue(typed)) << typed;
}

// An error is reported when a lower bound is greater than its upper one, and it points at the
// lower field. Parsing comes first, which is why "0,5" against an empty upper field passes (0
// against 0) and "0.5" fails.
TEST(RangeInput, OkChecksTheWarningRangeFirst) {
  using F = ERangeField;
  const struct {
    TRangeFieldTexts texts;  // warning upper, warning lower, failure upper, failure lower
    std::optional<F> balloonOn;
  } cases[] = {
      {{"", "", "", ""}, std::nullopt},          // all bounds 0
      {{"20", "10", "30", "15"}, std::nullopt},  // the ranges may overlap
      {{"10", "10", "-5", "-5"}, std::nullopt},  // equal bounds are allowed
      {{"10", "20", "30", "15"}, F::kWarningLower},
      {{"20", "10", "15", "30"}, F::kFailureLower},
      {{"10", "20", "15", "30"}, F::kWarningLower},  // both wrong: the warning range first
      {{"", "0,5", "", ""}, std::nullopt},           // "0,5" is 0
      {{"", "0.5", "", ""}, F::kWarningLower},
  };
  for (const auto& c : cases) {
    const SRangeFieldsCheck check = CheckRangeFields(c.texts, BuiltIn());
    // This has to be an ASSERT: the lines below dereference both optionals, which is valid only
    // when the two agree on holding a value.
    ASSERT_EQ(check.error.has_value(), c.balloonOn.has_value()) << c.texts[0] << " " << c.texts[1];
    if (!c.balloonOn) continue;
    EXPECT_EQ(check.error->field, *c.balloonOn);
    EXPECT_EQ(check.error->title, "Неверные введенные данные");
    EXPECT_EQ(check.error->text, "Значение нижней границы не должно превышать значение верхней");
  }
  // The bounds are filled from the parsed numbers: "10,9" stops at the comma and gives 10, "-2e1"
  // gives -20. The failure range is valid because -20 is below -1.5.
  const SRangeFieldsCheck ok = CheckRangeFields({"20", "10,9", "-1.5", "-2e1"}, BuiltIn());
  ASSERT_FALSE(ok.error);
  EXPECT_EQ(ok.bounds.warningUpper, 20.0f);
  EXPECT_EQ(ok.bounds.warningLower, 10.0f);
  EXPECT_EQ(ok.bounds.failureUpper, -1.5f);
  EXPECT_EQ(ok.bounds.failureLower, -20.0f);
}

// The third argument is the pixel width of 52 characters and the fourth the font height. A
// horizontal unit is a quarter of the average character width and a vertical one an eighth of the
// height, so 4 by 8 units give exactly one character cell, 6 by 13. In the first check 858 is 572
// * 6 / 4 and 182 is 112 * 13 / 8.
TEST(DialogUnits, FollowTheFont) {
  // The system's dialog font: 6 by 13 pixels.
  EXPECT_EQ(DialogUnitsToPixels(k3ExtrenumResultDlgWidth, k3ExtrenumResultDlgHeight, 6 * 52, 13),
            (SDialogPixels{858, 182}));
  EXPECT_EQ(DialogUnitsToPixels(4, 8, 6 * 52, 13), (SDialogPixels{6, 13}));
  // A larger font: larger dialogs.
  EXPECT_EQ(DialogUnitsToPixels(kRangeSelectDlgWidth, kRangeSelectDlgHeight, 7 * 52 + 10, 16),
            (SDialogPixels{553, 186}));
}

}  // namespace
}  // namespace tarvik
