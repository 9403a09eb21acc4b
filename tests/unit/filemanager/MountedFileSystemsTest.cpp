// The mounted file systems the file manager offers instead of drives.

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <fstream>

#include "TempDir.h"
#include "core/filemanager/MountedFileSystems.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// Pins down which mounts are offered as places for user files, how their kind is named, and how a
// mount table turns into a list with sizes. The first test feeds type and mount point pairs
// straight to the classifier. The second writes a small table into a temporary folder, so the
// outcome depends on known lines and real folders. The last reads the running system's own table,
// so it checks just what holds on any machine.
TEST(MountedFileSystems, PseudoAndMemoryFileSystemsHoldNoUserFiles) {
  const struct {
    const char* type;
    const char* mountPoint;
    bool holds;
  } cases[] = {
      {"ext4", "/", true},
      {"btrfs", "/home", true},
      {"vfat", "/boot/efi", true},
      {"nfs4", "/srv/data", true},
      {"overlay", "/", true},
      {"fuse.sshfs", "/mnt/remote", true},
      {"tmpfs", "/tmp", true},
      {"tmpfs", "/run", false},
      {"tmpfs", "/dev/shm", false},
      {"devtmpfs", "/dev", false},
      {"proc", "/proc", false},
      {"sysfs", "/sys", false},
      {"cgroup2", "/sys/fs/cgroup", false},
      {"devpts", "/dev/pts", false},
      {"squashfs", "/snap/core/1", false},
      {"mqueue", "/dev/mqueue", false},
  };
  // The type alone doesn't decide: tmpfs passes at /tmp but not at /run or /dev/shm, so a failure
  // prints both.
  for (const auto& c : cases) EXPECT_EQ(HoldsUserFiles(c.type, c.mountPoint), c.holds) << c.type << " " << c.mountPoint;
  EXPECT_EQ(MountKind("ext4"), EMountKind::kLocal);
  EXPECT_EQ(MountKind("cifs"), EMountKind::kNetwork);
  EXPECT_EQ(MountKind("iso9660"), EMountKind::kOptical);
}

TEST(MountedFileSystems, ListsFoldersOfTheMountTableThatHoldFilesOncePerMountPoint) {
  TempDir dir;
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "proc");
  fs::create_directories(dir / "twice");
  dir.Write("hosts", "127.0.0.1 localhost\n");
  const std::string root = dir.path().string();
  // Of six lines two survive: proc falls by its type, hosts is a file, missing was never created,
  // and the tmpfs on twice gives way to nfs4. The unnamed stream closes at the end of the
  // statement, so the table is complete on disk before it is read.
  std::ofstream(dir / "mounts") << "/dev/nowhere1 " << root << "/data ext4 rw,relatime 0 0\n"
                                << "proc " << root << "/proc proc rw 0 0\n"
                                << "/dev/nowhere2 " << root << "/hosts ext4 rw 0 0\n"  // a file, not a folder
                                << "/dev/nowhere3 " << root << "/missing ext4 rw 0 0\n"
                                << "tmpfs " << root << "/twice tmpfs rw 0 0\n"
                                << "server:/export " << root << "/twice nfs4 rw 0 0\n";

  const std::vector<SMountedFileSystem> list = ListMountedFileSystems(dir / "mounts");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].mountPoint, root + "/data/");
  EXPECT_EQ(list[0].type, "ext4");
  EXPECT_EQ(list[0].kind, EMountKind::kLocal);
  EXPECT_EQ(list[1].mountPoint, root + "/twice/");  // the later mount hides the earlier
  EXPECT_EQ(list[1].kind, EMountKind::kNetwork);

  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(root.c_str(), &vfs), 0);
  // The device in the table doesn't exist, so the size has to come from the mount point. That is a
  // plain folder under root, hence the same totals. Widening before the multiplication avoids
  // overflow where the fields are 32 bits.
  EXPECT_EQ(list[0].space.totalBytes, static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize);
  EXPECT_LE(list[0].space.freeBytes, list[0].space.totalBytes);

  EXPECT_TRUE(ListMountedFileSystems(dir / "no-such-table").empty());
}

TEST(MountedFileSystems, TheSystemsTableHoldsTheFolderWeWorkIn) {
  // Listed mount points end in a slash, so the folder needs one too: "/tmp" would not start with
  // "/tmp/".
  const std::string here = fs::temp_directory_path().string() + "/";
  bool found = false;
  for (const SMountedFileSystem& m : ListMountedFileSystems()) {
    EXPECT_NE(m.type, "proc");
    EXPECT_NE(m.type, "sysfs");
    EXPECT_GT(m.space.totalBytes, 0u);
    found = found || here.starts_with(m.mountPoint);
  }
  EXPECT_TRUE(found) << here;

  SDiskSpace space;
  EXPECT_TRUE(DiskSpace(here, space));
  EXPECT_GT(space.totalBytes, 0u);
  EXPECT_FALSE(DiskSpace("/no/such/folder", space));
}

}  // namespace
}  // namespace tarvik
