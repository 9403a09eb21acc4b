/*
 * Finds the help document by trying folders in order. The list always ends with the configured
 * data folder, so it is never empty. The disk is checked anew on each search and nothing is kept
 * between calls.
 */
#include "core/base/HelpFile.h"

#include "core/base/Localization.h"

namespace tarvik {

namespace {

// A language name becomes part of a file name only when it cannot leave the
// help folder.
bool UsableInFileName(const std::string& language) {
  // The explicit length 2 keeps the NUL in the search set.
  return !language.empty() && language != "." && language != ".." &&
         language.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::vector<std::filesystem::path> HelpFolders() {
  std::vector<std::filesystem::path> folders;
  const auto exe = ExecutableFolder();
  if (!exe.empty()) {
    folders.push_back(exe / "help");
    folders.push_back(exe.parent_path() / "share" / "tarvik" / "help");
  }
  folders.push_back(std::filesystem::path(TARVIK_DATA_DIR) / "help");
  return folders;
}

std::filesystem::path FindHelpFile(const std::vector<std::filesystem::path>& folders, const std::string& language) {
  const std::filesystem::path builtin(TARVIK_HELP_FILE);
  const bool ownDocument = UsableInFileName(language);
  const std::filesystem::path translated =
      builtin.stem().string() + "." + language + builtin.extension().string();
  for (const auto& folder : folders) {
    // Folder order outranks language: a built-in document in the first folder beats a translation
    // in the second.
    if (ownDocument && IsFile(folder / translated)) return folder / translated;
    if (IsFile(folder / builtin)) return folder / builtin;
  }
  // A caller's own list may be empty, and back() on it would be undefined.
  return folders.empty() ? builtin : folders.back() / builtin;
}

}  // namespace tarvik
