/*
 * Opens, creates and deletes local folder trees through folder descriptors. Below the starting
 * folder, each step names one entry relative to a folder already open, so renaming a parent
 * meanwhile cannot redirect it. CUniqueFd owns these descriptors and closes them when the walk
 * leaves a folder. Deletion empties subfolders before removing them and carries on past failures.
 */
#include "core/base/LocalFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tarvik {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The names a folder holds, "." and ".." left out.
std::vector<std::string> FolderNames(int folder) {
  std::vector<std::string> names;
  // closedir closes the descriptor that fdopendir took over, so the stream gets a duplicate and
  // the caller's stays usable.
  const int copy = ::dup(folder);
  if (copy < 0) return names;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// Deletes what the folder holds, depth first.
void DeleteFolderContents(int folder) {
  // All names are read before the first removal, so deleting entries cannot disturb the listing.
  for (const std::string& name : FolderNames(folder)) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      CUniqueFd inner(::openat(folder, name.c_str(), kFolderFlags | O_NOFOLLOW));
      if (!inner.IsValid()) continue;
      DeleteFolderContents(inner.Get());
      // The removal below fails on a folder that is not empty, which is how folders holding
      // protected files stay.
      inner.Reset();
      ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    } else if (!IsWriteProtected(st.st_mode)) {
      ::unlinkat(folder, name.c_str(), 0);
    }
  }
}

}  // namespace

void CUniqueFd::Reset(int fd) {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = fd;
}

CUniqueFd OpenFolderBelow(const std::filesystem::path& root, const std::filesystem::path& relative, bool create,
                          int& error) {
  error = 0;
  CUniqueFd folder(::open(root.empty() ? "." : root.c_str(), kFolderFlags));
  if (!folder.IsValid()) {
    error = errno;
    return {};
  }
  for (const std::filesystem::path& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    // A parent step could climb out of the root.
    if (name == "..") {
      error = EINVAL;
      return {};
    }
    int next = ::openat(folder.Get(), name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (next < 0 && errno == ENOENT && create) {
      // EEXIST means the entry appeared since the first open; the second open then decides whether
      // it is a usable folder.
      if (::mkdirat(folder.Get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
        error = errno;
        return {};
      }
      next = ::openat(folder.Get(), name.c_str(), kFolderFlags | O_NOFOLLOW);
    }
    if (next < 0) {
      error = errno;
      return {};
    }
    // The child is already open, so its parent can be closed.
    folder.Reset(next);
  }
  return folder;
}

// Mode 0444 is protected, 0644 is not; folders and links never are.
bool IsWriteProtected(mode_t mode) { return S_ISREG(mode) && (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

void DeleteLocalEntry(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    CUniqueFd folder(::open(path.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!folder.IsValid()) return;
    DeleteFolderContents(folder.Get());
    folder.Reset();
    ::rmdir(path.c_str());
  } else if (!IsWriteProtected(st.st_mode)) {
    ::unlink(path.c_str());
  }
}

}  // namespace tarvik
