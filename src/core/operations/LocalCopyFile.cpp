/*
 * Keeps one local file open through a descriptor while card data is written into it. Open or
 * OpenTemporary comes first, then Prepare chooses the start offset, and Write, directly or through
 * Sink, stores chunks at explicit offsets. Close gives back changed permissions; a temporary
 * file's path is remembered until CompleteAs renames it or the file is unlinked.
 */
#include "core/operations/LocalCopyFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace tarvik {

namespace fs = std::filesystem;

CLocalCopyFile::~CLocalCopyFile() {
  Close();
  // CompleteAs empties the path, so a completed file is not removed here.
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
}

int CLocalCopyFile::Open(const fs::path& root, const fs::path& relative, const std::string& name) {
  Close();
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
  int error = 0;
  const CUniqueFd folder = OpenFolderBelow(root, relative, true, error);
  if (!folder.IsValid()) return error;
  const int dir = folder.Get();
  struct stat st {};
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    // The write open below would be refused for an owner without write permission, so the
    // permission is added first. It goes through a descriptor, which stays on the same file even
    // if the name changes: 0444 becomes 0644 and returns to 0444 at Close. If this fails, the
    // write open reports the error.
    if ((st.st_mode & S_IWUSR) == 0) {
      CUniqueFd readable(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      struct stat opened {};
      if (readable.IsValid() && ::fstat(readable.Get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
          ::fchmod(readable.Get(), (opened.st_mode & 07777) | S_IWUSR) == 0) {
        m_originalMode = opened.st_mode & 07777;
        m_protected = std::move(readable);
      }
    }
  }
  // Never through a link; O_NONBLOCK keeps a planted FIFO from holding the
  // open until a reader comes.
  CUniqueFd fd(::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!fd.IsValid()) return errno;
  struct stat opened {};
  if (::fstat(fd.Get(), &opened) != 0) return errno;
  if (!S_ISREG(opened.st_mode)) return EINVAL;
  // Does not wait: a lock held elsewhere gives EWOULDBLOCK at once. The lock lasts as long as the
  // descriptor is open.
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return errno;
  ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  m_fd = std::move(fd);
  return 0;
}

int CLocalCopyFile::OpenTemporary(const fs::path& folder) {
  Close();
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
  std::error_code ec;
  const fs::path where = folder.empty() ? fs::temp_directory_path(ec) : folder;
  if (ec || !fs::is_directory(where, ec)) return ENOENT;
  std::string pattern = (where / "tmpXXXXXX").string();
  CUniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd.IsValid()) return errno;
  m_fd = std::move(fd);
  // mkostemp has replaced the X's in place, so the pattern is now the real path.
  m_temporary = pattern;
  return 0;
}

std::pair<std::uint64_t, std::uint64_t> CLocalCopyFile::Identity() const {
  struct stat st {};
  if (!m_fd.IsValid() || ::fstat(m_fd.Get(), &st) != 0) return {0, 0};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::uint64_t CLocalCopyFile::Size() const {
  struct stat st {};
  if (!m_fd.IsValid() || ::fstat(m_fd.Get(), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

CLocalCopyFile::SStart CLocalCopyFile::Prepare(std::uint64_t cardSize, bool rewrite) {
  SStart start;
  const std::uint64_t localSize = Size();
  // Only lengths are compared, not contents. For a card file of 1000 bytes without rewrite, a
  // local 1000 is complete, 1200 is cut to 0, and 400 resumes at offset 400.
  if (!rewrite && localSize == cardSize) {
    start.complete = true;
  } else if (rewrite || localSize > cardSize) {
    if (::ftruncate(m_fd.Get(), 0) != 0 || ::lseek(m_fd.Get(), 0, SEEK_SET) < 0) start.error = errno;
  } else {
    // Shorter than the card file, which the card's 32-bit sizes bound.
    start.offset = static_cast<std::uint32_t>(localSize);
    ::lseek(m_fd.Get(), static_cast<off_t>(localSize), SEEK_SET);
  }
  return start;
}

int CLocalCopyFile::Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  auto at = static_cast<off_t>(offset);
  while (left > 0) {
    // May take fewer bytes than asked: if 1000 of 4096 are written, the next turn writes 3096 at
    // an offset 1000 higher. An interrupted call is repeated unchanged.
    const ssize_t n = ::pwrite(m_fd.Get(), p, left, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    p += n;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

ChunkSink CLocalCopyFile::Sink() {
  return [this](std::uint64_t offset, std::span<const std::uint8_t> bytes) { return Write(offset, bytes); };
}

void CLocalCopyFile::RestorePermissions() {
  if (m_protected.IsValid()) ::fchmod(m_protected.Get(), m_originalMode);
  // Dropping the descriptor makes a second call do nothing.
  m_protected.Reset();
}

void CLocalCopyFile::Close() {
  RestorePermissions();
  m_fd.Reset();
}

int CLocalCopyFile::CompleteAs(const fs::path& target) {
  if (m_temporary.empty() || !m_fd.IsValid() || !target.has_filename()) return EINVAL;
  const fs::path parent = target.parent_path();
  const CUniqueFd folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.IsValid()) return errno;
  const std::string name = target.filename().string();
  struct stat st {};
  if (::fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  // The data must reach the disk before the rename, or a crash could leave the target name on a
  // file with missing content.
  if (::fsync(m_fd.Get()) != 0) return errno;
  if (::renameat(AT_FDCWD, m_temporary.c_str(), folder.Get(), name.c_str()) != 0) return errno;
  m_temporary.clear();
  Close();
  return 0;
}

}  // namespace tarvik
