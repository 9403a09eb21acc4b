/*
 * Holds the rules behind the Delete and Create folder commands: which panel is acted on, which
 * names are allowed, and how a creation ends. CreateLocalFolder does not check the name itself;
 * IsValidFolderName is a separate call.
 */
#include "core/filemanager/FileManagerCommands.h"

#include <sys/stat.h>

#include "StringIds.h"
#include "core/base/FolderCreation.h"
#include "core/base/TextFormat.h"

namespace tarvik {

EDeleteTarget DeleteTarget(bool localFocused, std::size_t localSelected, bool cardFocused, std::size_t cardSelected) {
  if (localFocused && localSelected > 0) return EDeleteTarget::kLocal;
  if (cardFocused && cardSelected > 0) return EDeleteTarget::kCard;
  return EDeleteTarget::kNone;
}

bool IsValidFolderName(std::string_view name) {
  if (name.empty()) return false;
  // The test goes byte by byte, so a UTF-8 letter outside ASCII fails, as do spaces, dots and
  // slashes.
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string NewFolderPath(std::string_view localFolder, std::string_view name) {
  return Trim(std::string(localFolder) + std::string(name));
}

ECreateFolderOutcome CreateLocalFolder(std::string_view localFolder, std::string_view name) {
  const std::string path = NewFolderPath(localFolder, name);
  struct stat st {};
  // lstat does not follow links, so a plain file or even a dangling link of that name counts as
  // existing.
  if (::lstat(path.c_str(), &st) == 0) return ECreateFolderOutcome::kExists;
  return CreateFolderWithParents(path) ? ECreateFolderOutcome::kCreated : ECreateFolderOutcome::kFailed;
}

std::optional<SStringId> CreateFolderMessage(ECreateFolderOutcome outcome) {
  switch (outcome) {
    case ECreateFolderOutcome::kExists:
      return IDS_FOLDER_EXISTS;
    case ECreateFolderOutcome::kFailed:
      return IDS_CREATE_FOLDER_FAILED;
    case ECreateFolderOutcome::kCreated:
      break;
  }
  return std::nullopt;
}

}  // namespace tarvik
