// When the file manager's buttons are enabled, and which selected rows the
// archive commands receive.

#include <gtest/gtest.h>

#include "core/filemanager/ArchiveSelection.h"
#include "core/filemanager/FileManagerToolbar.h"

namespace tarvik {
namespace {

using B = EFileManagerButton;

constexpr B kArchiveButtons[] = {B::kCheckSign, B::kRemoveSign, B::kMerge, B::kThreeExtremes, B::kSelectByRange};

// The enabled flags of the five archive buttons in toolbar order.
std::vector<bool> Archive(const CFileManagerToolbar& toolbar) {
  std::vector<bool> on;
  for (B b : kArchiveButtons) on.push_back(toolbar.IsEnabled(b));
  return on;
}

CFileFolderInfo Row(CFileFolderInfo::EKind kind, const char* name) {
  CFileFolderInfo row;
  row.kind = kind;
  row.findData.name = name;
  row.path = "/elsewhere/" + std::string(name);
  return row;
}

// "..", a folder, three CSV files (one named in capitals), a text file.
const std::vector<CFileFolderInfo>& Rows() {
  static const std::vector<CFileFolderInfo> rows{
      Row(CFileFolderInfo::kParent, ".."),      Row(CFileFolderInfo::kFolder, "data.csv"),
      Row(CFileFolderInfo::kFile, "1.csv"),     Row(CFileFolderInfo::kFile, "2.CSV"),
      Row(CFileFolderInfo::kFile, "notes.txt"), Row(CFileFolderInfo::kFile, "3.Csv"),
  };
  return rows;
}

TEST(FileManagerToolbar, ArchiveButtonsFollowTheLocalSelection) {
  const struct {
    std::vector<std::size_t> selected;
    std::vector<bool> archive;  // check, remove, merge, extremes, range
  } cases[] = {
      {{}, {false, false, false, false, false}},     {{2}, {true, true, false, true, true}},  // one CSV: all but Merge
      {{2, 3}, {true, true, true, true, true}},                                               // two CSV: Merge too
      {{2, 3, 5}, {true, true, true, true, true}},                                            // any letter case
      {{2, 1}, {false, false, false, false, false}},                                          // a CSV and a folder
      {{0, 2}, {false, false, false, false, false}},                                          // with ".."
      {{2, 4}, {false, false, false, false, false}},                                          // with a text file
  };
  for (const auto& c : cases) {
    const SArchiveSelection count = CountArchiveSelection(Rows(), c.selected);
    CFileManagerToolbar toolbar;
    toolbar.LocalSelectionChanged(count.selected, count.archiveFiles);
    EXPECT_EQ(Archive(toolbar), c.archive) << ::testing::PrintToString(c.selected);
  }
}

TEST(FileManagerToolbar, FocusMovesCopyCreateAndTheArchiveButtons) {
  CFileManagerToolbar toolbar;
  for (const SFileManagerButton& b : FileManagerButtons()) EXPECT_TRUE(toolbar.IsEnabled(b.button)) << b.name;

  toolbar.CardFocused();
  EXPECT_TRUE(toolbar.IsEnabled(B::kCopy));
  EXPECT_FALSE(toolbar.IsEnabled(B::kCreateFolder));
  EXPECT_EQ(Archive(toolbar), std::vector<bool>(5, false));

  toolbar.LocalFocused(2, 2);
  EXPECT_FALSE(toolbar.IsEnabled(B::kCopy));
  EXPECT_TRUE(toolbar.IsEnabled(B::kCreateFolder));
  EXPECT_EQ(Archive(toolbar), std::vector<bool>(5, true));

  toolbar.LocalSelectionChanged(1, 1);
  EXPECT_EQ(Archive(toolbar), (std::vector<bool>{true, true, false, true, true}));
  EXPECT_FALSE(toolbar.IsEnabled(B::kCopy));

  // Refresh and Delete never change.
  for (B b : {B::kRefresh, B::kDelete}) EXPECT_TRUE(toolbar.IsEnabled(b));
}

TEST(FileManagerToolbar, ButtonsInToolbarOrder) {
  const auto& buttons = FileManagerButtons();
  for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(buttons[i].button), i);
  EXPECT_EQ(buttons[0].text.number, 203);
  EXPECT_EQ(buttons[8].text.number, 128);
}

TEST(ArchiveSelection, CsvFilesInListOrderWithTheirPathInTheFolder) {
  const std::vector<CFileFolderInfo> files = SelectedArchiveFiles(Rows(), {5, 4, 1, 2, 0}, "/home/user/");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].findData.name, "1.csv");
  EXPECT_EQ(files[0].path, "/home/user/1.csv");
  EXPECT_EQ(files[1].findData.name, "3.Csv");
  EXPECT_EQ(files[1].path, "/home/user/3.Csv");
}

}  // namespace
}  // namespace tarvik
