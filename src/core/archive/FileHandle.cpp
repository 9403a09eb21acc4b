/*
 * Wraps a POSIX descriptor that has one owner at a time: moving hands it over and leaves -1
 * behind, and the destructor closes what is still held. The factories report failure through an
 * invalid handle, the other calls through their return values.
 */
#include "core/archive/FileHandle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/AtomicFile.h"

namespace tarvik {

CFileHandle::~CFileHandle() { Close(); }

// The descriptor held so far is closed first; the self-move test keeps it from closing its own.
CFileHandle& CFileHandle::operator=(CFileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = other.Release();
  }
  return *this;
}

int CFileHandle::Release() {
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

void CFileHandle::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

CFileHandle CFileHandle::OpenForReading(const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which the S_ISREG
  // test then turns away.
  CFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.IsValid()) return file;
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) return CFileHandle();
  // Fails at once if another open file holds an exclusive flock. The lock lasts until the
  // descriptor is closed, and the early returns close it through the destructor.
  if (::flock(file.fd(), LOCK_SH | LOCK_NB) != 0) return CFileHandle();
  // Regular files ignore O_NONBLOCK; clear it all the same for plain reads.
  ::fcntl(file.fd(), F_SETFL, ::fcntl(file.fd(), F_GETFL) & ~O_NONBLOCK);
  ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return file;
}

CFileHandle CFileHandle::CreateForWriting(const std::filesystem::path& path) {
  return CFileHandle(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
}

ssize_t CFileHandle::Read(void* buffer, std::size_t size) const {
  while (true) {
    const ssize_t r = ::read(m_fd, buffer, size);
    if (r >= 0 || errno != EINTR) return r;
  }
}

// pread leaves the file position unchanged, so calls can be mixed with Read. The loop continues
// after short reads and signals.
ssize_t CFileHandle::ReadAt(void* buffer, std::size_t size, off_t offset) const {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t r = ::pread(m_fd, static_cast<char*>(buffer) + done, size - done, offset + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

bool CFileHandle::WriteAll(const void* data, std::size_t size) const { return WriteAllToDescriptor(m_fd, data, size); }

off_t CFileHandle::Size() const {
  struct stat st {};
  return ::fstat(m_fd, &st) == 0 ? st.st_size : -1;
}

bool CFileHandle::IsSameFile(const CFileHandle& other) const {
  struct stat a {
  }, b{};
  if (::fstat(m_fd, &a) != 0 || ::fstat(other.m_fd, &b) != 0) return false;
  // Device and inode together identify a file, so hard links and different paths to it compare
  // equal.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace tarvik
