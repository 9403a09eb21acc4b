#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik::testing {

// A tiny file system of its own (tmpfs) mounted on a folder while the object
// lives, to be filled up: writes there fail with ENOSPC as on a full disk.
// Mounting needs root; Mounted() tells whether it worked (a test skips
// otherwise). Declare it after the TempDir that holds the folder, so that it
// is unmounted before the folder goes.
class CTinyDisk {
 public:
  explicit CTinyDisk(std::filesystem::path folder, std::size_t bytes = 64 * 1024) : m_folder(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    const std::string options = "size=" + std::to_string(bytes);
    m_mounted = ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~CTinyDisk() {
    if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
  }
  CTinyDisk(const CTinyDisk&) = delete;
  CTinyDisk& operator=(const CTinyDisk&) = delete;

  bool Mounted() const { return m_mounted; }
  const std::filesystem::path& Folder() const { return m_folder; }

  // Takes all the room that is left with the file ".filler".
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

 private:
  std::filesystem::path m_folder;
  bool m_mounted = false;
};

}  // namespace tarvik::testing
