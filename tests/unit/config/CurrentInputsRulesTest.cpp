/*
 * Checks the rules behind an editable table of current inputs: how its columns are laid out, how a
 * typed or chosen cell value is stored in the channel data, and how that data is turned back into
 * cell text. Committing and displaying are tested as a pair, so a value is followed from the typed
 * text through the stored number to what the cell then shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/base/Localization.h"
#include "core/config/CurrentInputsRules.h"

using namespace tarvik;

namespace {
using C = ECurrentColumn;
}  // namespace

TEST(CurrentInputsRules, Columns) {
  struct Expected {
    const char* header;
    int width;
    ECellEditor editor;
    int limit;
  };
  const Expected expected[] = {
      {"№", 30, ECellEditor::kNone, 0},
      {"Диапазон", 65, ECellEditor::kList, 0},
      {"Фильтр", 55, ECellEditor::kText, 5},
      {"Минимум физической величины", 200, ECellEditor::kText, 10},
      {"Максимум физической величины", 200, ECellEditor::kText, 10},
  };
  const CLocalization localization;
  const auto columns = CurrentInputColumns();
  // Must stop the test on a mismatch, because the loop below indexes both arrays with the same
  // counter.
  ASSERT_EQ(columns.size(), std::size(expected));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(localization.GetString(columns[i].header), expected[i].header) << i;
    EXPECT_EQ(columns[i].width, expected[i].width) << i;
    EXPECT_EQ(columns[i].editor, expected[i].editor) << i;
    EXPECT_EQ(columns[i].inputLimit, expected[i].limit) << i;
    EXPECT_FALSE(columns[i].leftAligned) << i;
  }
  EXPECT_EQ(localization.GetString(columns[1].tooltip), "Диапазон тока входа");
}

TEST(CurrentInputsRules, FilterIsClampedAsAnUnsignedNumber) {
  struct Case {
    const char* typed;
    std::uint16_t stored;
  };
  // Text is read as an unsigned number and then limited to 100 to 65535. "-1" becomes a huge
  // number and ends at 65535, while "12,5" stops at the comma, gives 12 and is raised to 100.
  const Case cases[] = {{"50", 100}, {"70000", 65535}, {"-1", 65535}, {"", 100},
                        {"100", 100}, {"65535", 65535}, {"250", 250}, {"12,5", 100}};
  const CLocalization localization;
  for (const auto& c : cases) {
    CCurrentChannelData data;
    // Differs from every expected result, so each commit is a real change and must return true.
    data.filter = 1234;
    EXPECT_TRUE(CommitCurrentInputCell(data, C::kFilter, {c.typed, std::nullopt})) << c.typed;
    EXPECT_EQ(data.filter, c.stored) << c.typed;
    EXPECT_EQ(CurrentInputCellText(data, 0, C::kFilter, localization), std::to_string(c.stored)) << c.typed;
  }
}

TEST(CurrentInputsRules, PhysicalValuesHaveNoBounds) {
  struct Case {
    const char* typed;
    float stored;
    const char* shown;
  };
  // Reading stops at the first character that does not fit, so "12,5" gives 12 and "abc" gives 0.
  // Neither is rejected.
  const Case cases[] = {{"12,5", 12.0f, "12.000000"},
                        {"-40.25", -40.25f, "-40.250000"},
                        {"1e4", 10000.0f, "10000.000000"},
                        {"abc", 0.0f, "0.000000"}};
  const CLocalization localization;
  for (const auto& c : cases) {
    for (const C column : {C::kMinimum, C::kMaximum}) {
      CCurrentChannelData data;
      // Both ends start at the same value, so a commit that touched the wrong one would show.
      data.min_phisical = 55.0f;
      data.max_phisical = 55.0f;
      EXPECT_TRUE(CommitCurrentInputCell(data, column, {c.typed, std::nullopt})) << c.typed;
      EXPECT_EQ(column == C::kMinimum ? data.min_phisical : data.max_phisical, c.stored) << c.typed;
      EXPECT_EQ(column == C::kMinimum ? data.max_phisical : data.min_phisical, 55.0f) << c.typed;
      EXPECT_EQ(CurrentInputCellText(data, 0, column, localization), c.shown) << c.typed;
    }
  }
}

TEST(CurrentInputsRules, RangeComesFromTheChosenEntry) {
  CCurrentChannelData data;
  // A commit returns true only if the data changed. No chosen entry, or the range and filter a
  // fresh channel already has, give false, and the number column accepts nothing.
  EXPECT_FALSE(CommitCurrentInputCell(data, C::kRange, {"", std::nullopt}));
  EXPECT_FALSE(CommitCurrentInputCell(data, C::kRange, {"", 0}));
  EXPECT_TRUE(CommitCurrentInputCell(data, C::kRange, {"", 2}));
  EXPECT_EQ(data.meter_range, 2);
  EXPECT_FALSE(CommitCurrentInputCell(data, C::kNumber, {"9", std::nullopt}));
  EXPECT_FALSE(CommitCurrentInputCell(data, C::kFilter, {"100", std::nullopt}));
}

TEST(CurrentInputsRules, Texts) {
  const CLocalization localization;
  // The trailing space in the first entry is part of the expected text.
  EXPECT_EQ(MeterRangeEntries(localization),
            (std::vector<SListEntry>{{0, "4…20 мА "}, {1, "0…20 мА"}, {2, "0…5 мА"}}));
  CCurrentChannelData data;
  data.meter_range = 1;
  data.filter = 300;
  data.min_phisical = -1.5f;
  const char* expected[] = {"3", "0…20 мА", "300", "-1.500000", "100.000000"};
  for (int c = 0; c < kCurrentColumnCount; ++c) {
    EXPECT_EQ(CurrentInputCellText(data, 2, static_cast<C>(c), localization), expected[c]) << c;
  }
  // One past the last entry: an unknown range gives an empty cell.
  data.meter_range = 3;
  EXPECT_EQ(CurrentInputCellText(data, 0, C::kRange, localization), "");
}

TEST(CurrentInputsRules, AdjustWarningTexts) {
  const CLocalization localization;
  const SAdjustWarningTexts texts = AdjustWarningTexts(localization);
  EXPECT_EQ(texts.caption, "Внимание");
  EXPECT_EQ(texts.title, "Внимание!");
  EXPECT_TRUE(texts.text.starts_with("выполнение данной операции")) << texts.text;
  EXPECT_NE(texts.text.find("\r\n\r\nВы действительно"), std::string::npos) << texts.text;
  EXPECT_EQ(texts.confirm, "Да, юстировка необходима.");
  EXPECT_EQ(texts.ok, "ОК");
  EXPECT_EQ(texts.cancel, "Отмена");
}
