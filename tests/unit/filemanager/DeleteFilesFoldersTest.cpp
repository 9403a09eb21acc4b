// Deleting what the panels selected: local entries from the file system,
// card entries on the simulated logger's memory card.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "SimLinkTest.h"
#include "TempDir.h"
#include "Unprivileged.h"
#include "core/filemanager/CardListing.h"
#include "core/filemanager/LocalListing.h"
#include "core/operations/DeleteFilesFoldersDeviceOperation.h"
#include "core/operations/DeleteFilesFoldersOperation.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// The rows of a listing with these names, in the order given.
std::vector<CFileFolderInfo> Pick(const std::vector<CFileFolderInfo>& rows, std::vector<std::string> names) {
  std::vector<CFileFolderInfo> picked;
  for (const std::string& name : names) {
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const CFileFolderInfo& r) { return r.findData.name == name; });
    if (it == rows.end()) {
      ADD_FAILURE() << "no row " << name;
      continue;
    }
    picked.push_back(*it);
  }
  return picked;
}

// A local folder "top" with files, a folder tree and a neighbour beside it.
class DeleteLocal : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.Write("top/a.csv", "1");
    m_dir.Write("top/keep.csv", "2");
    m_dir.Write("top/tree/b.csv", "3");
    m_dir.Write("top/tree/sub/c.csv", "4");
    m_dir.Write("top/tree/sub/deeper/d.csv", "5");
    m_dir.Write("top/other/e.csv", "6");
    m_dir.Write("beside.csv", "7");
  }

  std::vector<CFileFolderInfo> Rows(std::vector<std::string> names) {
    return Pick(ListLocalFolder((m_dir / "top").string()).rows, std::move(names));
  }

  TempDir m_dir;
};

TEST_F(DeleteLocal, DeletesFilesAndFolderTreesButNeverTheFolderAbove) {
  std::vector<CFileFolderInfo> rows = Rows({"..", "a.csv", "tree"});
  CFileFolderInfo missing = rows[1];
  missing.findData.name = "missing.csv";
  missing.path = (m_dir / "top/missing.csv").string();
  rows.insert(rows.begin(), missing);  // fails silently, the rest goes on

  CDeleteFilesFoldersOperation op(rows);
  EXPECT_EQ(op.Run(nullptr), 1);
  EXPECT_FALSE(fs::exists(m_dir / "top/a.csv"));
  EXPECT_FALSE(fs::exists(m_dir / "top/tree"));
  EXPECT_TRUE(fs::exists(m_dir / "top/keep.csv"));
  EXPECT_TRUE(fs::exists(m_dir / "top/other/e.csv"));
  EXPECT_TRUE(fs::exists(m_dir / "beside.csv"));
}

TEST_F(DeleteLocal, ALinkIsDeletedNotWhatItPointsTo) {
  fs::create_directory_symlink(m_dir / "top/other", m_dir / "top/tree/link");
  fs::create_symlink(m_dir / "beside.csv", m_dir / "top/tree/file-link");
  CDeleteFilesFoldersOperation op(Rows({"tree"}));
  EXPECT_EQ(op.Run(nullptr), 1);
  EXPECT_FALSE(fs::exists(m_dir / "top/tree"));
  EXPECT_TRUE(fs::exists(m_dir / "top/other/e.csv"));
  EXPECT_TRUE(fs::exists(m_dir / "beside.csv"));
}

// A link selected in the panel, to a folder or to a file, or one that
// points nowhere: the link goes, what it points to stays whole.
TEST_F(DeleteLocal, ASelectedLinkIsDeletedAsALink) {
  fs::create_directory_symlink(m_dir / "top/other", m_dir / "top/folder-link");
  fs::create_symlink(m_dir / "beside.csv", m_dir / "top/file-link");
  fs::create_symlink(m_dir / "nowhere", m_dir / "top/dangling");
  const std::vector<CFileFolderInfo> rows = Rows({"folder-link", "file-link", "dangling"});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].kind, CFileFolderInfo::kFolder);  // listed as what it points to...
  EXPECT_TRUE(rows[0].link);                           // ...and marked as a link
  EXPECT_TRUE(rows[1].link);
  EXPECT_TRUE(rows[2].link);
  CDeleteFilesFoldersOperation op(rows);
  EXPECT_EQ(op.Run(nullptr), 1);
  for (const char* link : {"top/folder-link", "top/file-link", "top/dangling"})
    EXPECT_FALSE(fs::is_symlink(m_dir / link)) << link;
  EXPECT_TRUE(fs::exists(m_dir / "top/other/e.csv"));
  EXPECT_TRUE(fs::exists(m_dir / "beside.csv"));
}

// A file whose mode lets nobody write it stays, with the folders that hold
// it, whoever deletes (root too).
TEST_F(DeleteLocal, WriteProtectedFilesStayWithTheirFolders) {
  m_dir.Write("top/tree/sub/kept.csv", "9");
  fs::permissions(m_dir / "top/tree/sub/kept.csv", fs::perms(0444));
  fs::permissions(m_dir / "top/keep.csv", fs::perms(0400));
  CDeleteFilesFoldersOperation op(Rows({"tree", "keep.csv", "a.csv"}));
  EXPECT_EQ(op.Run(nullptr), 1);
  EXPECT_TRUE(fs::exists(m_dir / "top/tree/sub/kept.csv"));
  EXPECT_TRUE(fs::exists(m_dir / "top/keep.csv"));
  EXPECT_FALSE(fs::exists(m_dir / "top/a.csv"));
  EXPECT_FALSE(fs::exists(m_dir / "top/tree/b.csv"));
  EXPECT_FALSE(fs::exists(m_dir / "top/tree/sub/c.csv"));
  EXPECT_FALSE(fs::exists(m_dir / "top/tree/sub/deeper"));
}

TEST_F(DeleteLocal, CancelStopsAfterTheEntryInProgress) {
  CDeleteFilesFoldersOperation op(Rows({"tree", "a.csv"}));
  const CSubscription cancelAtFirst = op.ItemStarting().Subscribe([&](int, int index) {
    if (index == 0) op.Cancel();
  });
  EXPECT_EQ(op.Run(nullptr), 0);
  EXPECT_FALSE(fs::exists(m_dir / "top/tree"));  // the whole tree of the entry in progress
  EXPECT_TRUE(fs::exists(m_dir / "top/a.csv"));

  CCancelEvent cancelled;
  cancelled.Set();
  CDeleteFilesFoldersOperation early(Rows({"a.csv"}));
  EXPECT_EQ(early.Run(&cancelled), 0);
  EXPECT_TRUE(fs::exists(m_dir / "top/a.csv"));
}

TEST_F(DeleteLocal, WhatCannotBeDeletedStaysWithTheFoldersThatHoldIt) {
  // A folder the user may not write keeps its file, and the folders above it stay.
  m_dir.Write("top/tree/sub/locked/f.csv", "8");
  for (const char* open : {"", "top", "top/tree", "top/tree/sub", "top/tree/sub/deeper"})
    test::OpenToOthers(m_dir / open);
  fs::permissions(m_dir / "top/tree/sub/locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                     fs::perms::group_exec | fs::perms::others_read |
                                                     fs::perms::others_exec);
  std::vector<CFileFolderInfo> rows = Rows({"tree"});
  const auto ran = test::RunUnprivileged([&] {
    CDeleteFilesFoldersOperation op(rows);
    return std::to_string(op.Run(nullptr));
  });
  if (!ran) GTEST_SKIP() << "cannot run as a user without rights here";
  EXPECT_EQ(*ran, "1");
  EXPECT_TRUE(fs::exists(m_dir / "top/tree/sub/locked/f.csv"));
  EXPECT_FALSE(fs::exists(m_dir / "top/tree/b.csv"));
  EXPECT_FALSE(fs::exists(m_dir / "top/tree/sub/c.csv"));
  EXPECT_FALSE(fs::exists(m_dir / "top/tree/sub/deeper"));
}

// The card's folder; made before the logger starts serving it.
struct SCardFolder {
  SCardFolder() { fs::create_directories(card); }
  TempDir dir;
  fs::path card = dir / "card";
};

class DeleteCard : public SCardFolder, public test::SimLinkTest {
 public:
  DeleteCard() : SimLinkTest(test::CSimLink::CardSettings(card)) {}

 protected:
  void SetUp() override {
    SimLinkTest::SetUp();
    for (const char* file : {"Данные/Удалить/Вложенная/1.csv", "Данные/Удалить/2.csv", "Данные/файл.csv",
                             "Данные/остаётся.csv", "корень.csv"}) {
      dir.Write("card/" + std::string(file), "x");
    }
  }

  // The rows of a card folder as the card panel lists them.
  std::vector<CFileFolderInfo> Rows(const std::string& folder, std::vector<std::string> names) {
    return Pick(CardRows(m_link.GetDirectoryListing(kAddress, CardListingPattern(folder), true), folder),
                std::move(names));
  }
};

TEST_F(DeleteCard, DeletesEachEntryFoldersDepthFirstAndGoesOnAfterAFailure) {
  std::vector<CFileFolderInfo> rows = Rows("\\Данные\\", {"..", "Удалить", "файл.csv"});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].kind, CFileFolderInfo::kParent);
  CFileFolderInfo gone = rows[2];
  gone.findData.name = "нет.csv";
  gone.path = "\\Данные\\нет.csv";
  rows.insert(rows.begin() + 1, gone);

  CDeleteFilesFoldersDeviceOperation op(m_link, kAddress, rows);
  EXPECT_EQ(op.Run(nullptr), 1);
  EXPECT_EQ(m_sim.GetDeletedPaths(),
            (std::vector<std::string>{"\\Данные\\Удалить\\2.csv", "\\Данные\\Удалить\\Вложенная\\1.csv",
                                      "\\Данные\\Удалить\\Вложенная\\", "\\Данные\\Удалить\\", "\\Данные\\файл.csv"}));
  EXPECT_TRUE(fs::exists(card / "Данные/остаётся.csv"));
  EXPECT_TRUE(fs::exists(card / "корень.csv"));
  // The missing file was refused and reported as the link reports any
  // failure; nothing was asked about "..". (A listing ends with "no more
  // files".)
  std::vector<ModbusError> failures;
  for (const auto& [error, modem] : StatusPane())
    if (error != ModbusError::Success && error != ModbusError::NoMoreFiles) failures.push_back(error);
  EXPECT_EQ(failures, std::vector<ModbusError>{ModbusError::FileDeleteError});
}

TEST_F(DeleteCard, CancelStopsAfterTheEntryInProgress) {
  CDeleteFilesFoldersDeviceOperation op(m_link, kAddress, Rows("\\Данные\\", {"файл.csv", "Удалить"}));
  const CSubscription cancelAfterFirst = op.ItemFinished().Subscribe([&](int, int index) {
    if (index == 0) op.Cancel();
  });
  EXPECT_EQ(op.Run(nullptr), 0);
  EXPECT_EQ(m_sim.GetDeletedPaths(), (std::vector<std::string>{"\\Данные\\файл.csv"}));
  EXPECT_TRUE(fs::exists(card / "Данные/Удалить/2.csv"));
}

}  // namespace
}  // namespace tarvik
