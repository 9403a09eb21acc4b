// The texts of the file manager's rows and space labels.

#include <gtest/gtest.h>

#include "core/base/Localization.h"
#include "core/filemanager/FilePanelColumns.h"
#include "core/filemanager/FileRowTexts.h"

namespace tarvik {
namespace {

TEST(FileRowTexts, SizeTextUnitsAndThresholds) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},           {512, "512 B"},          {1024, "1024 B"},  // bytes up to 1024
      {1025, "1 KB"},       {1536, "1.50 KB"},       {2048, "2 KB"},
      {1048576, "1024 KB"},                                                       // 1 MB is still kilobytes
      {1048577, "1 MB"},    {1073741824, "1024 MB"},                              // 1 GB is still megabytes
      {1073741825, "1 GB"}, {1610612736, "1.50 GB"}, {5497558138880, "5120 GB"},  // no unit above gigabytes
  };
  for (const auto& c : cases) EXPECT_EQ(FileSizeText(c.bytes), c.text) << c.bytes;
}

TEST(FileRowTexts, NameAndExtensionSplitAtTheLastPoint) {
  const struct {
    const char* file;
    const char* name;
    const char* extension;
  } cases[] = {
      {"2026-01-31.csv", "2026-01-31", "csv"},
      {"archive.tar.gz", "archive.tar", "gz"},
      {"README", "README", ""},
      {".profile", ".profile", "profile"},  // the only point is the first character
      {"..csv", ".", "csv"},
      {"trailing.", "trailing", ""},
      {"журнал.CSV", "журнал", "CSV"},
  };
  for (const auto& c : cases) {
    const SFileNameParts parts = SplitFileName(c.file);
    EXPECT_EQ(parts.name, c.name) << c.file;
    EXPECT_EQ(parts.extension, c.extension) << c.file;
  }
}

TEST(FileRowTexts, GroupsOfThreeDigitsFromTheRight) {
  const struct {
    std::uint64_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1 000"},
               {123456789, "123 456 789"},
               {1234567890, "1 234 567 890"},
               {18446744073709551615u, "18 446 744 073 709 551 615"}};
  for (const auto& c : cases) EXPECT_EQ(GroupedNumber(c.value), c.text) << c.value;
}

TEST(FileRowTexts, SpaceTextInWholeKilobytes) {
  const CLocalization builtin;
  // 123456789 KB free (and a few bytes that do not make a kilobyte) of 500000000 KB.
  EXPECT_EQ(SpaceText(builtin, 123456789ull * 1024 + 1023, 500000000ull * 1024),
            "123 456 789 Кбайт(а) из 500 000 000 Кбайт(а) свободно");
  EXPECT_EQ(SpaceText(builtin, 1023, 1024), "0 Кбайт(а) из 1 Кбайт(а) свободно");
}

TEST(FileRowTexts, DateTextShowsTheStoredFields) {
  // 2026-03-07 05:04:09 UTC, and the last second of 1969.
  EXPECT_EQ(FileDateText(1772859849ll * 1000000000 + 999999999), "07.03.2026 05:04:09");
  EXPECT_EQ(FileDateText(-1), "31.12.1969 23:59:59");
}

TEST(FileRowTexts, DateSamplesFollowTheDatesPatternWithEveryDigit) {
  const std::vector<std::string> samples = DateTextSamples();
  ASSERT_EQ(samples.size(), 10u);
  EXPECT_EQ(samples.front(), "00.00.0000 00:00:00");
  EXPECT_EQ(samples.back(), "99.99.9999 99:99:99");
  // Dates of the card (years 2000 to 2255) and of local files: a sample
  // stands wherever a date has a digit, and has the date's other characters.
  const std::int64_t seconds[] = {-1, 0, 946684800, 1772859849, 7258118399, 9078400000};
  for (std::int64_t at : seconds) {
    const std::string date = FileDateText(at * 1000000000);
    for (std::size_t d = 0; d < samples.size(); ++d) {
      const std::string& sample = samples[d];
      ASSERT_EQ(sample.size(), date.size()) << date;
      for (std::size_t i = 0; i < date.size(); ++i) {
        const bool digit = date[i] >= '0' && date[i] <= '9';
        EXPECT_EQ(sample[i], digit ? static_cast<char>('0' + d) : date[i]) << date << " / " << sample;
      }
    }
  }
}

TEST(FilePanelColumns, AColumnHoldsItsTitleAndItsWidestText) {
  struct SCase {
    int displayWidth;
    int titleNeeds;
    int textNeeds;
    int width;
  } const cases[] = {
      {120, 98, 0, 120},
      {60, 85, 0, 85},
      // The date column with the widest date of its font.
      {120, 98, 132, 132},
      {150, 160, 132, 160},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(FilePanelColumnWidth(c.displayWidth, c.titleNeeds, c.textNeeds), c.width)
        << c.displayWidth << " " << c.titleNeeds << " " << c.textNeeds;
}

TEST(FileRowTexts, FilesShowSizeAndExtensionFoldersOnlyTheirName) {
  CFileFolderInfo file;
  file.kind = CFileFolderInfo::kFile;
  file.findData.name = "2026_01_31.csv";
  file.findData.creationTime = 1772859849ll * 1000000000;
  file.size = 1536;
  EXPECT_EQ(FileRowTexts(file), (SFileRowTexts{"2026_01_31", "csv", "1.50 KB", "07.03.2026 05:04:09"}));

  CFileFolderInfo folder = file;
  folder.kind = CFileFolderInfo::kFolder;
  folder.findData.name = "archive.2026";
  EXPECT_EQ(FileRowTexts(folder), (SFileRowTexts{"archive.2026", "", "", "07.03.2026 05:04:09"}));

  // A link carries an arrow in the type column, before the extension if any.
  file.link = true;
  folder.link = true;
  EXPECT_EQ(FileRowTexts(file).extension, "\u2192 csv");
  EXPECT_EQ(FileRowTexts(folder).extension, "\u2192");
}

}  // namespace
}  // namespace tarvik
