#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>

namespace tarvik {

// An open file descriptor, closed with the object.
class CFileHandle {
 public:
  CFileHandle() = default;
  explicit CFileHandle(int fd) : m_fd(fd) {}
  ~CFileHandle();
  CFileHandle(CFileHandle&& other) noexcept : m_fd(other.Release()) {}
  CFileHandle& operator=(CFileHandle&& other) noexcept;
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;

  // Opens a regular file for reading and denies other writers (a shared
  // advisory lock, taken without waiting). Invalid on any failure.
  static CFileHandle OpenForReading(const std::filesystem::path& path);
  // Creates or truncates a file for writing. Invalid on failure.
  static CFileHandle CreateForWriting(const std::filesystem::path& path);

  bool IsValid() const { return m_fd >= 0; }
  int fd() const { return m_fd; }
  int Release();
  void Close();

  // read() that retries after signals; -1 on error.
  ssize_t Read(void* buffer, std::size_t size) const;
  // Reads exactly `size` bytes at `offset` unless the file ends first; the
  // count read, or -1 on error.
  ssize_t ReadAt(void* buffer, std::size_t size, off_t offset) const;
  // Writes everything; false on error.
  bool WriteAll(const void* data, std::size_t size) const;
  // Size of the open file, -1 on error.
  off_t Size() const;
  // True when both refer to the same file.
  bool IsSameFile(const CFileHandle& other) const;

 private:
  int m_fd = -1;
};

}  // namespace tarvik
