#pragma once

namespace tarvik {

// The commands of the main window: its menus, toolbar and keys run them, and
// the file manager's page takes the four of its own.
enum class EMainCommand {
  kNone,  // a menu of the menu bar
  kLoadSettings,
  kSaveSettings,
  kExit,
  kReadAll,
  kWriteAll,
  kWriteChanged,
  kDefaults,
  kHelp,
  kGoToSite,
  kAbout,
  kStartStop,
  kFileManagerCopy,
  kFileManagerDelete,
  kFileManagerCreateFolder,
  kFileManagerRefresh,
};

}  // namespace tarvik
