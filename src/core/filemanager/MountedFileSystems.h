#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// What stands for drives here: the mounted file systems that hold the
// user's files, and the space of the file system a folder is on.

// Free space (what the user may still write) and total size, in bytes.
struct SDiskSpace {
  std::uint64_t freeBytes = 0;
  std::uint64_t totalBytes = 0;
};
// The space of the file system that holds `folder`; false when it cannot be read.
bool DiskSpace(const std::string& folder, SDiskSpace& space);

// How a file system is shown: by the kind of medium it is on.
enum class EMountKind : int { kLocal, kNetwork, kOptical };

struct SMountedFileSystem {
  std::string mountPoint;  // ends with "/"
  std::string type;
  EMountKind kind = EMountKind::kLocal;
  SDiskSpace space;
};

// False for the kernel's pseudo file systems (proc, sysfs, cgroups, devpts
// and the like), for memory file systems (tmpfs, ramfs, devtmpfs) except the
// one mounted at /tmp, and for read-only images (squashfs: packages, not the
// user's files).
bool HoldsUserFiles(std::string_view type, std::string_view mountPoint);
EMountKind MountKind(std::string_view type);

// The file systems of the mount table `table` that hold the user's files,
// by mount point: those above, on no removable disk, mounted on a folder
// (not on a single file), whose space can be read and is not zero. A mount
// point mounted twice is listed once.
std::vector<SMountedFileSystem> ListMountedFileSystems(const std::filesystem::path& table = "/proc/self/mounts");

}  // namespace tarvik
