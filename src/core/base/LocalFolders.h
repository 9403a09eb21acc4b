#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace tarvik {

// A descriptor that is closed when it goes out of scope.
class CUniqueFd {
 public:
  CUniqueFd() = default;
  explicit CUniqueFd(int fd) : m_fd(fd) {}
  ~CUniqueFd() { Reset(); }
  CUniqueFd(CUniqueFd&& other) noexcept : m_fd(other.Release()) {}
  CUniqueFd& operator=(CUniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  CUniqueFd(const CUniqueFd&) = delete;
  CUniqueFd& operator=(const CUniqueFd&) = delete;

  int Get() const { return m_fd; }
  bool IsValid() const { return m_fd >= 0; }
  int Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }
  void Reset(int fd = -1);

 private:
  int m_fd = -1;
};

// Opens the folder `relative` below `root`. The root is the folder the
// operator chose and is opened as it is named; every folder below it is
// opened without following a symbolic link, so a link planted in the tree
// cannot send what is written there anywhere else (it fails with ELOOP or
// ENOTDIR). With `create`, missing folders are made on the way. Returns an
// invalid descriptor with the reason in `error` on failure.
CUniqueFd OpenFolderBelow(const std::filesystem::path& root, const std::filesystem::path& relative, bool create,
                          int& error);

// A file that stays when files are deleted: one whose permissions give
// nobody the right to write (the rule is the file's mode, not the caller's
// access, so it holds for root too).
bool IsWriteProtected(mode_t mode);

// Deletes a local file or folder tree as the file manager does. A symbolic
// link is removed as a link, never what it points to, also inside a tree;
// write-protected files stay, and so do the folders that hold them; a folder
// that cannot be read is left as it is. Failures are not reported.
void DeleteLocalEntry(const std::filesystem::path& path);

}  // namespace tarvik
