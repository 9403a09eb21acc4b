// The local file of a card copy, on real files in a temporary folder (and on
// small scratch file systems where the machine lets the test mount them).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "RandomBytes.h"
#include "ScratchMount.h"
#include "SimLinkTest.h"
#include "TempDir.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/operations/LocalCopyFile.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

mode_t Mode(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// What the file holds before, the card file's size and whether it is
// rewritten; where the copy then starts and what is left of the file.
struct SPrepareCase {
  const char* name;
  std::size_t localBytes;  // SIZE_MAX: no file yet
  std::size_t cardBytes;
  bool rewrite;
  bool complete;
  std::uint32_t offset;
  std::size_t keptBytes;
};

class LocalCopyFilePrepare : public ::testing::TestWithParam<SPrepareCase> {};

// The copy goes on from what the file holds: the part it keeps is the
// beginning of the card file, and writing the rest from the offset makes the
// whole card file.
TEST_P(LocalCopyFilePrepare, StartsWhereTheFileLeavesOff) {
  const SPrepareCase& c = GetParam();
  TempDir dir;
  const std::string card = RandomBytes(c.cardBytes, 5);
  // A file copied in part holds the card file's beginning; a longer one,
  // something else.
  if (c.localBytes != SIZE_MAX) dir.Write("f.csv", RandomBytes(c.localBytes, c.localBytes > c.cardBytes ? 9 : 5));

  CLocalCopyFile file;
  ASSERT_EQ(file.Open(dir.path(), {}, "f.csv"), 0);
  const CLocalCopyFile::SStart start = file.Prepare(c.cardBytes, c.rewrite);
  EXPECT_EQ(start.error, 0);
  EXPECT_EQ(start.complete, c.complete);
  EXPECT_EQ(start.offset, c.offset);
  EXPECT_EQ(fs::file_size(dir / "f.csv"), c.keptBytes);
  if (!start.complete) {
    EXPECT_EQ(file.Write(start.offset, AsBytes(card).subspan(start.offset)), 0);
  }
  file.Close();
  EXPECT_EQ(TempDir::Read(dir / "f.csv"), card);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalCopyFilePrepare,
                         ::testing::Values(SPrepareCase{"missing", SIZE_MAX, 600, false, false, 0, 0},
                                           SPrepareCase{"empty", 0, 600, false, false, 0, 0},
                                           SPrepareCase{"partial_resumed", 250, 600, false, false, 250, 250},
                                           SPrepareCase{"whole_is_complete", 600, 600, false, true, 0, 600},
                                           SPrepareCase{"whole_rewritten", 600, 600, true, false, 0, 0},
                                           SPrepareCase{"partial_rewritten", 250, 600, true, false, 0, 0},
                                           SPrepareCase{"longer_truncated", 900, 600, false, false, 0, 0},
                                           SPrepareCase{"empty_card_file", 0, 0, false, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever stands at the name that is no regular file is refused, and so is
// a link to a folder on the way (which the system reports as no folder):
// nothing is written where a link points.
TEST(LocalCopyFile, RefusesLinksFoldersAndOtherFiles) {
  TempDir dir;
  const fs::path outside = dir.Write("outside/target.csv", "keep");
  fs::create_directories(dir / "local");
  fs::create_symlink(outside, dir / "local" / "link.csv");
  fs::create_symlink(dir / "local" / "nowhere.csv", dir / "local" / "dangling.csv");
  fs::create_directories(dir / "local" / "folder.csv");
  ASSERT_EQ(::mkfifo((dir / "local" / "fifo.csv").c_str(), 0644), 0);
  fs::create_directory_symlink(dir / "outside", dir / "local" / "linked");

  struct SCase {
    fs::path relative;
    const char* name;
    int error;
  };
  for (const SCase& c :
       {SCase{"", "link.csv", ELOOP}, SCase{"", "dangling.csv", ELOOP}, SCase{"", "folder.csv", EISDIR},
        SCase{"", "fifo.csv", EINVAL}, SCase{"linked", "target.csv", ENOTDIR}}) {
    CLocalCopyFile file;
    EXPECT_EQ(file.Open(dir / "local", c.relative, c.name), c.error) << c.relative / c.name;
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(TempDir::Read(outside), "keep");
  EXPECT_FALSE(fs::exists(dir / "local" / "nowhere.csv"));
  EXPECT_TRUE(fs::is_symlink(dir / "local" / "link.csv"));
  EXPECT_TRUE(fs::is_directory(dir / "local" / "folder.csv"));
}

// A file nobody may write to gets the data and keeps its permissions.
TEST(LocalCopyFile, AWriteProtectedFileIsWrittenAndStaysProtected) {
  TempDir dir;
  const fs::path path = dir.Write("f.csv", "abc");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  {
    CLocalCopyFile file;
    ASSERT_EQ(file.Open(dir.path(), {}, "f.csv"), 0);
    EXPECT_EQ(file.Prepare(6, false).offset, 3u);
    EXPECT_EQ(file.Write(3, AsBytes("def")), 0);
    // Restored when the file is done with, however that comes.
  }
  EXPECT_EQ(TempDir::Read(path), "abcdef");
  EXPECT_EQ(Mode(path), 0440u);
}

// A file system mounted read-only refuses the file with its reason.
TEST(LocalCopyFile, AReadOnlyFileSystemIsRefused) {
  TempDir dir;
  ScratchMount disk(dir / "ro", "ro,size=16k");
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs: " << std::strerror(disk.Error());
  CLocalCopyFile file;
  EXPECT_EQ(file.Open(dir / "ro", {}, "f.csv"), EROFS);
  EXPECT_EQ(file.Open(dir / "ro", "sub", "f.csv"), EROFS);
}

// Another holder of the file's lock keeps the copy out.
TEST(LocalCopyFile, ALockedFileIsRefused) {
  TempDir dir;
  const fs::path path = dir.Write("f.csv", "abc");
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  CLocalCopyFile file;
  EXPECT_EQ(file.Open(dir.path(), {}, "f.csv"), EWOULDBLOCK);
  ::close(other);
  EXPECT_EQ(file.Open(dir.path(), {}, "f.csv"), 0);
  // And the copy's own lock keeps a second copy out.
  CLocalCopyFile second;
  EXPECT_EQ(second.Open(dir.path(), {}, "f.csv"), EWOULDBLOCK);
}

// A full disk: the write says why, and what fitted stays as the file's
// beginning.
TEST(LocalCopyFile, AFullDiskIsReportedAndKeepsWhatFitted) {
  TempDir dir;
  ScratchMount disk(dir / "small", "size=16k");
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs: " << std::strerror(disk.Error());
  const std::string data = RandomBytes(64 * 1024, 3);
  CLocalCopyFile file;
  ASSERT_EQ(file.Open(dir / "small", {}, "f.csv"), 0);
  int error = 0;
  std::uint64_t offset = 0;
  for (; offset < data.size() && error == 0; offset += 246)
    error = file.Write(offset, AsBytes(data).subspan(offset, std::min<std::size_t>(246, data.size() - offset)));
  EXPECT_EQ(error, ENOSPC);
  const std::string kept = TempDir::Read(dir / "small" / "f.csv");
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LT(kept.size(), data.size());
  EXPECT_EQ(kept, data.substr(0, kept.size()));
}

// The same for a file the system will not let grow (a file size limit):
// the errno of the write that failed comes back.
TEST(LocalCopyFile, AWriteThatFailsGivesItsErrno) {
  TempDir dir;
  CLocalCopyFile file;
  ASSERT_EQ(file.Open(dir.path(), {}, "f.csv"), 0);
  const std::string data = RandomBytes(1000, 4);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = before;
  limited.rlim_cur = 500;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const int first = file.Write(0, AsBytes(data).first(400));
  const int second = file.Write(400, AsBytes(data).subspan(400));
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, EFBIG);
  EXPECT_EQ(TempDir::Read(dir / "f.csv"), data.substr(0, 500));
}

// A temporary file goes when it is not completed, whatever happened to it.
TEST(LocalCopyFile, ATemporaryFileIsRemovedUnlessCompleted) {
  TempDir dir;
  fs::path temporary;
  {
    CLocalCopyFile file;
    ASSERT_EQ(file.OpenTemporary(dir.path()), 0);
    temporary = file.TemporaryPath();
    EXPECT_EQ(temporary.parent_path(), dir.path());
    EXPECT_TRUE(temporary.filename().string().starts_with("tmp"));
    EXPECT_EQ(Mode(temporary), 0600u);
    EXPECT_EQ(file.Write(0, AsBytes("partial")), 0);
    file.Close();
    // Closed, it can still be read until it goes.
    EXPECT_EQ(TempDir::Read(temporary), "partial");
  }
  EXPECT_FALSE(fs::exists(temporary));

  // Without a folder it is made in the system's temporary folder; a folder
  // that is not there makes none.
  CLocalCopyFile file;
  ASSERT_EQ(file.OpenTemporary(), 0);
  EXPECT_EQ(file.TemporaryPath().parent_path(), fs::temp_directory_path());
  temporary = file.TemporaryPath();
  EXPECT_EQ(file.OpenTemporary(dir / "missing"), ENOENT);
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_TRUE(file.TemporaryPath().empty());
}

// Completion puts the whole file at its name in one step: before it the old
// file is there untouched, after it the new one, and no temporary is left.
TEST(LocalCopyFile, CompletionRenamesTheTemporaryIntoPlace) {
  TempDir dir;
  const fs::path target = dir.Write("f.csv", "old content");
  CLocalCopyFile file;
  ASSERT_EQ(file.OpenTemporary(dir.path()), 0);
  const fs::path temporary = file.TemporaryPath();
  ASSERT_EQ(file.Write(0, AsBytes("new")), 0);
  EXPECT_EQ(TempDir::Read(target), "old content");
  ASSERT_EQ(file.CompleteAs(target), 0);
  EXPECT_EQ(TempDir::Read(target), "new");
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_TRUE(file.TemporaryPath().empty());
  EXPECT_FALSE(file.IsOpen());
  // Only a temporary file is completed.
  EXPECT_EQ(file.CompleteAs(target), EINVAL);
  CLocalCopyFile opened;
  ASSERT_EQ(opened.Open(dir.path(), {}, "g.csv"), 0);
  EXPECT_EQ(opened.CompleteAs(target), EINVAL);
}

// Completion never replaces a link or a folder at the target; the temporary
// is then removed as for any failure.
TEST(LocalCopyFile, CompletionRefusesALinkOrFolderAtTheTarget) {
  TempDir dir;
  const fs::path outside = dir.Write("outside.csv", "keep");
  fs::create_symlink(outside, dir / "link.csv");
  fs::create_directories(dir / "folder.csv");
  fs::path temporary;
  {
    CLocalCopyFile file;
    ASSERT_EQ(file.OpenTemporary(dir.path()), 0);
    temporary = file.TemporaryPath();
    ASSERT_EQ(file.Write(0, AsBytes("new")), 0);
    EXPECT_EQ(file.CompleteAs(dir / "link.csv"), ELOOP);
    EXPECT_EQ(file.CompleteAs(dir / "folder.csv"), EISDIR);
    EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.csv"));
  }
  EXPECT_EQ(TempDir::Read(outside), "keep");
  EXPECT_FALSE(fs::exists(temporary));
}

// A card file read straight into a temporary file, and a part copied before
// resumed through the same file: both end byte-identical to the card file.
// The card folder, made before the logger that serves it starts.
struct SCardReadFolders {
  SCardReadFolders() { fs::create_directories(m_dir / "card"); }
  TempDir m_dir;
};

class LocalCopyFileCardRead : public SCardReadFolders, public SimLinkTest {
 public:
  LocalCopyFileCardRead() : SimLinkTest(CSimLink::CardSettings(m_dir / "card")) {}

 protected:
  SFileInfo Entry(const std::string& folder, const std::string& name) {
    for (const auto& e : m_link.GetDirectoryListing(kAddress, folder + "\\*.*", true))
      if (e.name == name) return e;
    ADD_FAILURE() << "no entry " << name;
    return {};
  }
};

TEST_F(LocalCopyFileCardRead, ACardFileLandsWholeInATemporaryAndInAResumedFile) {
  const std::string data = RandomBytes(5000, 11);
  m_dir.Write("card/Архив/2026-12.csv", data);
  const SFileInfo info = Entry("\\Архив", "2026-12.csv");

  CLocalCopyFile temporary;
  ASSERT_EQ(temporary.OpenTemporary(), 0);
  SCardFileRead read{"\\Архив\\2026-12.csv", info};
  read.holdLock = false;
  EXPECT_TRUE(m_link.ReadFile(kAddress, read, temporary.Sink()).Complete());
  EXPECT_TRUE(TempDir::Read(temporary.TemporaryPath()) == data);

  m_dir.Write("local/2026-12.csv", data.substr(0, 1000));
  CLocalCopyFile resumed;
  ASSERT_EQ(resumed.Open(m_dir / "local", {}, "2026-12.csv"), 0);
  const CLocalCopyFile::SStart start = resumed.Prepare(info.size, false);
  ASSERT_EQ(start.offset, 1000u);
  read.offset = start.offset;
  const int before = m_sim.GetFileRequestCount(3) + m_sim.GetFileRequestCount(4);
  EXPECT_TRUE(m_link.ReadFile(kAddress, read, resumed.Sink()).Complete());
  EXPECT_EQ((4000 + 245) / 246, m_sim.GetFileRequestCount(3) + m_sim.GetFileRequestCount(4) - before);
  resumed.Close();
  EXPECT_TRUE(TempDir::Read(m_dir / "local" / "2026-12.csv") == data);
}

}  // namespace
}  // namespace tarvik::test
