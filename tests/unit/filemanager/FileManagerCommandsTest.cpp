// The decisions of the file manager's Delete and Create commands.

#include <gtest/gtest.h>

#include "TempDir.h"
#include "core/filemanager/FileManagerCommands.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using T = EDeleteTarget;
using O = ECreateFolderOutcome;

TEST(FileManagerCommands, DeleteWorksOnTheFocusedPanelWhenItHasASelection) {
  const struct {
    bool localFocused;
    std::size_t localSelected;
    bool cardFocused;
    std::size_t cardSelected;
    T target;
  } cases[] = {
      {true, 2, false, 0, T::kLocal}, {false, 0, true, 1, T::kCard},
      {true, 0, false, 3, T::kNone},  // the card's selection does not count without its focus
      {false, 2, false, 2, T::kNone}, {false, 2, true, 0, T::kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DeleteTarget(c.localFocused, c.localSelected, c.cardFocused, c.cardSelected), c.target);
}

TEST(FileManagerCommands, FolderNamesOfLettersDigitsAndUnderscores) {
  for (const char* good : {"data", "Data_2026", "_", "0"}) EXPECT_TRUE(IsValidFolderName(good)) << good;
  for (const char* bad : {"", "data-1", "data 1", " data", "a/b", "..", "архив", "a.b"})
    EXPECT_FALSE(IsValidFolderName(bad)) << bad;
}

TEST(FileManagerCommands, NewFolderPathIsTrimmed) {
  EXPECT_EQ(NewFolderPath("/home/user/", "data"), "/home/user/data");
  EXPECT_EQ(NewFolderPath("  /home/user/ ", "data "), "/home/user/ data");
}

TEST(FileManagerCommands, CreateTellsExistsFailedOrCreated) {
  TempDir dir;
  dir.Write("file", "x");
  fs::create_directories(dir / "present");
  const std::string folder = dir.path().string() + "/";

  EXPECT_EQ(CreateLocalFolder(folder, "present"), O::kExists);
  EXPECT_EQ(CreateLocalFolder(folder, "file"), O::kExists);  // whatever is there
  EXPECT_EQ(CreateLocalFolder(folder, "new_1"), O::kCreated);
  EXPECT_TRUE(fs::is_directory(dir / "new_1"));
  // The local folder went away meanwhile: it is made again on the way.
  EXPECT_EQ(CreateLocalFolder(folder + "gone/", "new_2"), O::kCreated);
  EXPECT_TRUE(fs::is_directory(dir / "gone/new_2"));
  // A file stands where a folder on the way should be.
  EXPECT_EQ(CreateLocalFolder(folder + "file/", "new_3"), O::kFailed);

  EXPECT_EQ(CreateFolderMessage(O::kExists)->number, 369);
  EXPECT_EQ(CreateFolderMessage(O::kFailed)->number, 130);
  EXPECT_FALSE(CreateFolderMessage(O::kCreated));
  EXPECT_TRUE(ListsAgainAfter(O::kExists));
  EXPECT_TRUE(ListsAgainAfter(O::kCreated));
  EXPECT_FALSE(ListsAgainAfter(O::kFailed));
}

}  // namespace
}  // namespace tarvik
