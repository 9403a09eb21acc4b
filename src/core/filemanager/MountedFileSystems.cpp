/*
 * Reads a mount table and keeps the file systems that can stand for drives. ListMountedFileSystems
 * puts each entry through tests of type, removable disk, mount point and space, and fills in the
 * kind on the way. Results are keyed by mount point, which lets a later entry displace an earlier
 * one and leaves the list sorted. DiskSpace also serves callers that have just a folder path.
 */
#include "core/filemanager/MountedFileSystems.h"

#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <system_error>

namespace tarvik {

namespace {

namespace fs = std::filesystem;

bool OneOf(std::string_view type, std::initializer_list<std::string_view> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// The file system is on a disk that the kernel reports as removable (a
// memory stick, a card reader): /sys/class/block/<name>/removable, for a
// partition that of its disk.
bool OnRemovableDisk(const std::string& device) {
  // Sources such as "proc" or "server:/share" are not device nodes and have no entry under
  // /sys/class/block.
  if (!device.starts_with("/dev/")) return false;
  std::error_code ec;
  // Links such as those in /dev/disk/by-uuid are resolved first, because sysfs knows a device by
  // its kernel name, for example "sda1".
  const fs::path node = fs::canonical(device, ec);
  if (ec) return false;
  const fs::path block = fs::path("/sys/class/block") / node.filename();
  // A partition has no flag of its own. Its sysfs entry is a link into the directory of its disk,
  // so ".." from "sda1" arrives at "sda".
  for (const fs::path& flag : {block / "removable", block / ".." / "removable"}) {
    std::ifstream in(flag);
    char value = 0;
    if (in >> value) return value == '1';
  }
  return false;
}

}  // namespace

bool DiskSpace(const std::string& folder, SDiskSpace& space) {
  struct statvfs vfs {};
  if (::statvfs(folder.c_str(), &vfs) != 0) return false;
  // f_bavail leaves out the blocks reserved for the superuser. The cast comes before the product
  // so that it is computed in 64 bits.
  space.freeBytes = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  space.totalBytes = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  return true;
}

bool HoldsUserFiles(std::string_view type, std::string_view mountPoint) {
  if (OneOf(type, {"tmpfs", "ramfs", "devtmpfs"})) return mountPoint == "/tmp";
  // Types are matched by their whole name, and a type not in the list counts as holding user
  // files.
  return !OneOf(
      type,
      {"proc",     "sysfs",      "devpts", "cgroup",    "cgroup2",  "securityfs",      "debugfs",     "tracefs",
       "pstore",   "bpf",        "mqueue", "hugetlbfs", "configfs", "fusectl",         "autofs",      "binfmt_misc",
       "efivarfs", "rpc_pipefs", "nsfs",   "selinuxfs", "squashfs", "fuse.gvfsd-fuse", "fuse.portal", "nfsd"});
}

EMountKind MountKind(std::string_view type) {
  if (OneOf(type, {"iso9660", "udf"})) return EMountKind::kOptical;
  if (OneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p", "fuse.sshfs", "ceph", "glusterfs",
                   "fuse.rclone"})) {
    return EMountKind::kNetwork;
  }
  return EMountKind::kLocal;
}

std::vector<SMountedFileSystem> ListMountedFileSystems(const fs::path& table) {
  std::map<std::string, SMountedFileSystem> byMountPoint;
  FILE* file = ::setmntent(table.c_str(), "r");
  if (!file) return {};
  mntent entry{};
  std::array<char, 4096> buffer{};
  while (::getmntent_r(file, &entry, buffer.data(), static_cast<int>(buffer.size()))) {
    // The entry's strings lie in `buffer`, which the next read overwrites, so they are copied.
    const std::string mountPoint = entry.mnt_dir;
    const std::string type = entry.mnt_type;
    // A later mount on the same point hides the earlier one.
    byMountPoint.erase(mountPoint);
    // The earlier mount is already erased here, so it stays hidden even when the later one is
    // skipped: a disk on /mnt covered by a tmpfs leaves /mnt out of the list.
    if (!HoldsUserFiles(type, mountPoint) || OnRemovableDisk(entry.mnt_fsname)) continue;
    struct stat st {};
    if (::stat(mountPoint.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    SMountedFileSystem fileSystem;
    // "/home" becomes "/home/" while "/" stays as it is; the map key keeps the table's spelling.
    fileSystem.mountPoint = mountPoint.ends_with('/') ? mountPoint : mountPoint + "/";
    fileSystem.type = type;
    fileSystem.kind = MountKind(type);
    if (!DiskSpace(mountPoint, fileSystem.space) || fileSystem.space.totalBytes == 0) continue;
    byMountPoint[mountPoint] = std::move(fileSystem);
  }
  ::endmntent(file);
  std::vector<SMountedFileSystem> list;
  list.reserve(byMountPoint.size());
  for (auto& [mountPoint, fileSystem] : byMountPoint) list.push_back(std::move(fileSystem));
  return list;
}

}  // namespace tarvik
