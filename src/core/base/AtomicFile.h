#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace tarvik {

// Writes `data` to a temporary file in the folder of `path`, flushes it to the
// disk and renames it over `path`. Either the whole new content is there
// afterwards, or the previous file is untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data);
// The same with the new file's permissions given, whatever the umask: 0600
// for a file that is nobody else's business. A symbolic link at `path` is
// replaced, never written through.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data, mode_t mode);

// Writes all `size` bytes to a descriptor, going on after short writes and
// interruptions. False on any error.
bool WriteAllToDescriptor(int fd, const void* data, std::size_t size);

}  // namespace tarvik
