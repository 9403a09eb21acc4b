// Merge and signature removal onto a disk that fills up: a real tmpfs of
// 64 KB, mounted for the test (root only; skipped where mounting is not
// permitted).

#include <gtest/gtest.h>

#include <cerrno>

#include "ArchiveTestLines.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "ScratchMount.h"
#include "core/archive/MergeFilesOperation.h"
#include "core/archive/RemoveSignOperation.h"

namespace tarvik {
namespace {

using testing::CFileList;
using testing::MakeLine;
using testing::SignatureField;

// Signed lines, about 450 KB: more than the disk holds, and more than the
// writer buffers.
std::string Archive(int first) {
  std::string text;
  for (int i = first; i < first + 4000; ++i) text += MakeLine("00:00:00", {std::to_string(i)}) + SignatureField() + "\r\n";
  return text;
}

std::size_t Entries(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!m_disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    m_sources = {m_dir.Write("2020_01_01.csv", Archive(0)), m_dir.Write("2020_01_02.csv", Archive(10000))};
  }

  TempDir m_dir;
  ScratchMount m_disk{m_dir / "disk", "size=64k"};
  std::vector<std::filesystem::path> m_sources;
};

// The merge stops at the failed write, tells why, and takes away the part it
// wrote: no merged file that lacks lines is left.
TEST_F(FullDisk, MergeTellsTheWriteFailureAndLeavesNoTarget) {
  CFileList files(m_sources);
  CMergeFilesOperation merge(files.list(), m_disk.Folder() / "merged.csv");
  EXPECT_EQ(merge.Run(nullptr), 0);
  EXPECT_TRUE(merge.TargetFailed());
  EXPECT_EQ(merge.WriteError(), ENOSPC);
  EXPECT_EQ(Entries(m_disk.Folder()), 0u);
  EXPECT_LT(merge.FilesDone(), 2u);  // it did not read on after the failure
  EXPECT_EQ(TempDir::Read(m_sources[0]), Archive(0));
}

// Each copy that a write fails on is told, the first with its reason; the
// removal goes on with the next file as it does for any file it cannot copy.
TEST_F(FullDisk, SignatureRemovalTellsTheCopiesAWriteFailedOn) {
  CFileList files(m_sources);
  CRemoveSignOperation removal(files.list(), m_disk.Folder(), nullptr);
  EXPECT_EQ(removal.Run(nullptr), 1);
  EXPECT_EQ(removal.FailedFiles(), 2u);
  EXPECT_EQ(removal.WriteFailedFiles(), 2u);
  EXPECT_EQ(removal.FirstWriteFailure(), (SWriteFailure{m_disk.Folder() / "2020_01_01.csv", ENOSPC}));
}

}  // namespace
}  // namespace tarvik
