#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/StringId.h"

namespace tarvik {

// The decisions of the file manager's Delete and Create commands.

// The panel Delete works on: the focused one, when rows are selected in it.
enum class EDeleteTarget : int { kNone, kLocal, kCard };
EDeleteTarget DeleteTarget(bool localFocused, std::size_t localSelected, bool cardFocused, std::size_t cardSelected);

// A new folder's name: one or more ASCII letters, digits or underscores.
bool IsValidFolderName(std::string_view name);

// The path of a new folder in the local folder: the two joined, with white
// space at both ends removed.
std::string NewFolderPath(std::string_view localFolder, std::string_view name);

// How creating a folder ended: something of that name was already there;
// the folder could not be made; it was made.
enum class ECreateFolderOutcome : int { kExists, kFailed, kCreated };

// Creates the folder `name` in `localFolder` (and any folder missing on
// the way).
ECreateFolderOutcome CreateLocalFolder(std::string_view localFolder, std::string_view name);

// The error shown for an outcome (none after success), and whether the
// local panel is listed again (not after a failure).
std::optional<SStringId> CreateFolderMessage(ECreateFolderOutcome outcome);
inline bool ListsAgainAfter(ECreateFolderOutcome outcome) { return outcome != ECreateFolderOutcome::kFailed; }

}  // namespace tarvik
