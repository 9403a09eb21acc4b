/*
 * Both public overloads lead to one routine that creates a uniquely named temporary file beside
 * the target, sets its permissions, writes and syncs it, then renames it into place. The order
 * matters: the rename comes only after write, fsync and close have all succeeded, and after a
 * failure in any of these steps the temporary file is unlinked.
 */
#include "core/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tarvik {

bool WriteAllToDescriptor(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

bool WriteAtomically(const std::filesystem::path& path, std::string_view data, const mode_t* mode) {
  if (path.empty() || !path.has_filename()) return false;
  std::filesystem::path folder = path.parent_path();
  // A bare file name has an empty parent. The temporary file must share the target's folder
  // because rename cannot cross file systems.
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / "omcXXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;

  if (mode) {
    ::fchmod(fd, *mode);
  } else {
    // mkstemp creates the file for its owner only; give it the permissions
    // an ordinary new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }

  bool ok = WriteAllToDescriptor(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  // The close stands first in the condition so that it runs even after a failed write.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
  if (!ok) ::unlink(name.data());
  return ok;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data) {
  return WriteAtomically(path, data, nullptr);
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data, mode_t mode) {
  return WriteAtomically(path, data, &mode);
}

}  // namespace tarvik
