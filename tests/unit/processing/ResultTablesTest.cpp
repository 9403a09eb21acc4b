// The lists of the three-extremes and select-by-range result dialogs, made
// from the results of the real operations on files.

#include <gtest/gtest.h>

#include <cstdio>

#include "../archive/ArchiveTestLines.h"
#include "../archive/TestFiles.h"
#include "TempDir.h"
#include "core/archive/Calc3ExtremusOperation.h"
#include "core/archive/SelectByRangeOperation.h"
#include "core/base/Localization.h"
#include "core/processing/SelectByRangeTable.h"
#include "core/processing/ThreeExtremesTable.h"

namespace tarvik {
namespace {

using testing::CFileList;
using testing::MakeLine;

// The static object outlives the tables built in the tests, so handing it out by reference is
// enough.
const CLocalization& BuiltIn() {
  static const CLocalization localization;
  return localization;
}

// The cells of a table, row by row.
std::vector<std::vector<std::string>> Cells(const IProcessingResultTable& table) {
  // The sizes come from RowCount() and ColumnCount(), so comparing the result with a literal
  // checks the shape of the table along with its texts, and empty cells keep their place.
  std::vector<std::vector<std::string>> rows(table.RowCount());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) rows[r].push_back(table.CellText(r, c));
  return rows;
}

// A file of lines at 13:45:00, 13:45:01, ... whose fields are given per line
// (field i is channel i + 1).
std::filesystem::path File(const TempDir& dir, const std::string& name,
                           const std::vector<std::vector<std::string>>& lines) {
  // The lines carry only a time of day. The date is given through the file name, which is how two
  // files with the same times can yield different days in the tables.
  std::string content;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Eight characters and the terminator fit easily. The line index becomes the seconds, so a
    // file should have at most 60 lines to keep the times valid.
    char time[16];
    std::snprintf(time, sizeof time, "13:45:%02u", static_cast<unsigned>(i));
    content += MakeLine(time, lines[i]) + "\r\n";
  }
  return dir.Write(name, content);
}

// Each list takes the three most extreme values, the earlier line first among equals. For channel
// 3 the maxima are 9 at :02, 9 at :04 and 5 at :00, and the minima are 3 at :01, 3 at :03 and 5 at
// :00. A channel with fewer than three numbers fills the remaining rows with the undefined text.
TEST(ThreeExtremesTable, TwoChannelGroupsWithTheirPairs) {
  TempDir dir;
  // Channel 3: 5, 3, 9, 3, 9; channel 17: one number among undefined fields.
  std::vector<std::vector<std::string>> lines;
  const char* third[] = {"5", "3", "9", "3", "9"};
  for (int i = 0; i < 5; ++i) {
    // Seventeen fields are needed to reach index 16, which is channel 17. The fields left empty
    // count as undefined.
    std::vector<std::string> fields(17);
    fields[2] = third[i];
    // In an archive file the comma is a decimal separator, so "12,5" is 12.5, and text that is no
    // number counts as undefined. This lone value is both the largest and the smallest of its
    // channel.
    fields[16] = i == 1 ? "12,5" : (i == 3 ? "E 0x1F" : "");
    lines.push_back(fields);
  }
  CFileList files({File(dir, "2012_05_17.csv", lines)});
  CCalc3ExtremusOperation operation(files.list(), {2, 16});
  // The operation is run to its end before its result is read, and 1 means that it completed.
  ASSERT_EQ(operation.Run(nullptr), 1);
  ASSERT_TRUE(operation.GetResult());
  // The table gets the same channel list, in the same order, as the operation, because the result
  // is matched to channel names by position.
  const CThreeExtremesTable table({2, 16}, *operation.GetResult(), BuiltIn());

  // Each strip item spans the two columns of its channel, so its width of 400 is the sum of two
  // columns of 200.
  EXPECT_EQ(table.Strip(), (std::vector<SResultStripItem>{{"Канал 3", 400}, {"Канал 17", 400}}));
  EXPECT_EQ(table.ColumnWidths(), (std::vector<int>{200, 200, 200, 200}));
  const std::string undefined = "Не определено";
  const std::vector<std::vector<std::string>> expected = {
      {"Максимальное значение", "Минимальное значение", "Максимальное значение", "Минимальное значение"},
      {"9.000000 (17.05.2012 13:45:02)", "3.000000 (17.05.2012 13:45:01)", "12.500000 (17.05.2012 13:45:01)",
       "12.500000 (17.05.2012 13:45:01)"},
      {"9.000000 (17.05.2012 13:45:04)", "3.000000 (17.05.2012 13:45:03)", undefined, undefined},
      {"5.000000 (17.05.2012 13:45:00)", "5.000000 (17.05.2012 13:45:00)", undefined, undefined},
  };
  EXPECT_EQ(Cells(table), expected);
  // Valid rows and columns are both 0 to 3 here. A cell outside them reads as empty text.
  EXPECT_EQ(table.CellText(4, 0), "");
  EXPECT_EQ(table.CellText(1, 4), "");
}

TEST(ThreeExtremesTable, CellTexts) {
  SArchiveRecord record;
  record.channel = 0;
  // The fields follow the order of the Windows SYSTEMTIME structure: year, month, weekday, day,
  // hour, minute, second, milliseconds. The weekday and the milliseconds do not appear in the
  // text.
  record.time = {2012, 5, 0, 17, 13, 45, 0, 0};
  record.value = -0.25;
  EXPECT_EQ(ExtremumCellText(record, BuiltIn()), "-0.250000 (17.05.2012 13:45:00)");
  record.time = {987, 1, 0, 2, 3, 4, 5, 0};  // two digits at least, the year as it is
  record.value = 1234567.5;
  EXPECT_EQ(ExtremumCellText(record, BuiltIn()), "1234567.500000 (02.01.987 03:04:05)");
  // The time set above is still in the record, but an undefined value replaces the whole cell
  // text, time included.
  record.value = kUndefinedArchiveValue;
  EXPECT_EQ(ExtremumCellText(record, BuiltIn()), "Не определено");
  EXPECT_EQ(ExtremumCellText(SArchiveRecord{}, BuiltIn()), "Не определено");  // an empty slot
}

// For channel 5, 16 lies in both ranges and is reported as a failure, 12 lies only in the warning
// range, and 30 shows that the upper bound belongs to the range. The values 5 and 35 and the empty
// field give no row. Channel 9 has no value in either range, so it loses its columns.
TEST(SelectByRangeTable, OnlyChannelsAndLinesWithHits) {
  TempDir dir;
  // Channel 5 (index 4) and channel 9 (index 8); warning 10..20, failure 15..30.
  const auto line = [](const std::string& five, const std::string& nine) {
    std::vector<std::string> fields(9);
    fields[4] = five;
    fields[8] = nine;
    return fields;
  };
  CFileList files({File(dir, "2012-05-17.csv", {line("16", "1"), line("5", "2"), line("12", "3")}),
                   File(dir, "2012-05-18.csv", {line("", "100"), line("35", "4"), line("30", "-1")})});
  // The bounds are given as warning upper, warning lower, failure upper, failure lower, the same
  // order as the dialog's fields.
  CSelectByRangeOperation operation(files.list(), {4, 8}, SRangeBounds{20, 10, 30, 15});
  ASSERT_EQ(operation.Run(nullptr), 1);
  // TakeResult() hands the result over so that it can be moved into the table. It is checked
  // before being dereferenced.
  auto result = operation.TakeResult();
  ASSERT_TRUE(result);
  const CSelectByRangeTable table({4, 8}, std::move(*result), BuiltIn());

  ASSERT_FALSE(table.IsEmpty());
  // The numbers are positions in the channel list {4, 8}, not channel indexes, so 0 stands for
  // channel 5.
  EXPECT_EQ(table.ShownChannels(), std::vector<std::size_t>{0});
  EXPECT_EQ(table.Strip(), (std::vector<SResultStripItem>{{"Дата:", 120}, {"Канал 5", 200}}));
  EXPECT_EQ(table.ColumnWidths(), (std::vector<int>{120, 100, 100}));
  const std::vector<std::vector<std::string>> expected = {
      {"", "Значение", "Результат"},
      {"17.05.2012 13:45:00", "16.000000", "Авария"},
      {"17.05.2012 13:45:02", "12.000000", "Предупреждение"},
      {"18.05.2012 13:45:02", "30.000000", "Авария"},
  };
  EXPECT_EQ(Cells(table), expected);
}

TEST(SelectByRangeTable, ShowsEveryShownChannelOnEveryRow) {
  // Built by hand: lines where only one channel is in a range still show the
  // other channel's value, its result empty; an undefined value shows so.
  const auto hit = [](double value, std::int32_t status, std::uint16_t second) {
    SRangeHit h;
    h.value = value;
    h.status = status;
    h.time = {2026, 3, 0, 1, 0, 0, second, 0};
    return h;
  };
  std::vector<SRangeChannelResult> result(3);
  // Status 0 is a warning, 1 a failure and 2 neither. The channels hold equally many entries, and
  // entries at the same position belong to the same line, which lets a row combine them.
  result[0].hits = {hit(1, 0, 1), hit(kUndefinedArchiveValue, 2, 2), hit(7, 2, 3)};
  result[0].overall = 0;
  result[1].hits = {hit(0, 2, 1), hit(0, 2, 2), hit(0, 2, 3)};  // never in a range
  // An overall status of 2 says that the channel has no hit at all, which removes its columns even
  // though its values are there.
  result[1].overall = 2;
  result[2].hits = {hit(-4.5, 2, 1), hit(9, 1, 2), hit(8, 2, 3)};
  result[2].overall = 1;
  const CSelectByRangeTable table({0, 1, 63}, result, BuiltIn());
  EXPECT_EQ(table.ShownChannels(), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(table.ShownLines(), (std::vector<std::size_t>{0, 1}));  // the third line has no hit
  EXPECT_EQ(table.Strip(), (std::vector<SResultStripItem>{{"Дата:", 120}, {"Канал 1", 200}, {"Канал 64", 200}}));
  const std::vector<std::vector<std::string>> expected = {
      {"", "Значение", "Результат", "Значение", "Результат"},
      {"01.03.2026 00:00:01", "1.000000", "Предупреждение", "-4.500000", ""},
      {"01.03.2026 00:00:02", "Не определено", "", "9.000000", "Авария"},
  };
  EXPECT_EQ(Cells(table), expected);
}

// The values 1 and 2 are below both ranges and the third is undefined. Such a table still has its
// header row and the date column, so IsEmpty() and not RowCount() tells whether there is something
// to show.
TEST(SelectByRangeTable, NothingInARangeIsEmpty) {
  TempDir dir;
  CFileList files({File(dir, "2012-05-17.csv", {{"1"}, {"2"}, {""}})});
  CSelectByRangeOperation operation(files.list(), {0}, SRangeBounds{20, 10, 30, 15});
  ASSERT_EQ(operation.Run(nullptr), 1);
  ASSERT_TRUE(operation.GetResult());
  const CSelectByRangeTable table({0}, *operation.GetResult(), BuiltIn());
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.RowCount(), 1u);
  EXPECT_EQ(table.Strip(), (std::vector<SResultStripItem>{{"Дата:", 120}}));
  EXPECT_EQ(table.CellText(0, 0), "");
}

TEST(SelectByRangeTable, StatusAndValueTexts) {
  EXPECT_EQ(RangeStatusText(0, BuiltIn()), "Предупреждение");
  EXPECT_EQ(RangeStatusText(1, BuiltIn()), "Авария");
  EXPECT_EQ(RangeStatusText(2, BuiltIn()), "");
  EXPECT_EQ(RangeValueText(-0.25, BuiltIn()), "-0.250000");
  EXPECT_EQ(RangeValueText(kUndefinedArchiveValue, BuiltIn()), "Не определено");
  EXPECT_EQ(RangeLineTimeText({2012, 5, 0, 7, 1, 2, 3, 0}), "07.05.2012 01:02:03");
}

// The scale is the digit width divided by 6, with 1 as its lower limit.
TEST(ResultWidths, WiderDigitsWidenTheColumnsAndTheStripStaysOverThem) {
  EXPECT_EQ(ResultWidthScale(6), 1.0);
  EXPECT_EQ(ResultWidthScale(4), 1.0);  // never narrower
  EXPECT_DOUBLE_EQ(ResultWidthScale(7), 7.0 / 6.0);
  EXPECT_EQ(ScaleSectionWidths({120, 100, 100}, 1.0), (std::vector<int>{120, 100, 100}));
  const double scale = 7.0 / 6.0;
  // Rounding is applied to the running edges, not to each width: 200, 400 and 600 scale to 233.3,
  // 466.7 and 700, whose rounded edges 233, 467 and 700 give widths 233, 234 and 233. Rounding
  // each width alone would give 233 + 233 = 466 under a strip item of 467, and the strip would
  // drift away from its columns.
  const std::vector<int> columns = ScaleSectionWidths({200, 200, 200, 200, 200, 200}, scale);
  const std::vector<int> strip = ScaleSectionWidths({400, 400, 400}, scale);
  EXPECT_EQ(columns, (std::vector<int>{233, 234, 233, 233, 234, 233}));
  for (std::size_t i = 0; i < strip.size(); ++i) EXPECT_EQ(strip[i], columns[2 * i] + columns[2 * i + 1]);
}

}  // namespace
}  // namespace tarvik
