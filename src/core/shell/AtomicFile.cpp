/*
 * Replaces a file by writing a temporary one beside it and renaming that over the target once its
 * content has reached the disk.
 */
#include "shell/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tarvik {

namespace {
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // A write may take only part of the data, so the loop continues with the rest.
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}
}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data) {
  if (path.empty() || !path.has_filename()) return false;
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  // The same folder keeps both names on one file system, which rename needs.
  std::string pattern = (folder / "omcXXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;

  // mkstemp creates the file for its owner only; give it the permissions an
  // ordinary new file would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);

  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  // Closing comes first in the expression so that the descriptor is released even after a failed
  // write.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
  if (!ok) ::unlink(name.data());
  return ok;
}

}  // namespace tarvik
