#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

// A small file system of its own on a folder, for what only a real one can
// show: a full disk (a tmpfs of a few kilobytes) or one mounted read-only.
// Mounting needs the right to (root, or a user namespace); where it is
// missing, Mounted() is false and the test skips. Declare it after the
// TempDir that holds the folder, so that it is unmounted before the folder
// goes.
class ScratchMount {
 public:
  // `options` as mount(8) takes them, such as "size=64k" or "ro,size=64k".
  ScratchMount(const std::filesystem::path& folder, const std::string& options) : m_folder(folder) {
    std::filesystem::create_directories(folder);
    unsigned long flags = MS_NOSUID | MS_NODEV;
    std::string data = options;
    if (data.rfind("ro,", 0) == 0) {
      flags |= MS_RDONLY;
      data.erase(0, 3);
    }
    m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", flags, data.c_str()) == 0;
    m_error = m_mounted ? 0 : errno;
  }
  ~ScratchMount() {
    if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
  }
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool Mounted() const { return m_mounted; }
  // Takes all the room that is left with the file ".filler": every write
  // there fails with ENOSPC from now on, as on a full disk.
  void Fill() const {
    const int fd = ::open((m_folder / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }
  int Error() const { return m_error; }
  const std::filesystem::path& Folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
  bool m_mounted = false;
  int m_error = 0;
};
