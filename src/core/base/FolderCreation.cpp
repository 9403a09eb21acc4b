/*
 * Makes sure a folder exists, judging success by the disk afterwards rather than by what the
 * creating call reported.
 */
#include "core/base/FolderCreation.h"

#include <filesystem>
#include <system_error>

#include "core/base/TextFormat.h"

namespace tarvik {

bool CreateFolderWithParents(std::string_view path) {
  const std::string trimmed = Trim(path);
  // A NUL inside would end the path early in the system calls.
  if (trimmed.empty() || trimmed.find('\0') != std::string::npos) return false;
  const std::filesystem::path folder(trimmed);
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  std::filesystem::create_directories(folder, ec);
  return std::filesystem::is_directory(folder, ec);
}

}  // namespace tarvik
