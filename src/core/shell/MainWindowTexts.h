#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/base/MainCommand.h"
#include "core/base/StringId.h"

namespace tarvik {

class CLocalization;

// One entry of the menu bar, in menu order: a menu (command kNone) followed
// by its items. The Language menu's items are the languages.
struct SMainMenuEntry {
  std::string_view objectName;
  EMainCommand command;
  SStringId text;
  // Shown after a tab at the end of the text ("\tCtrl+O"); empty for none.
  // It only names the key: the accelerators bind the keys.
  std::string_view suffix;
  bool separatorAfter;
};

// One button of the toolbar, in order; the link indicator (no command) comes
// last. The Start/Stop button and the indicator change their image with the
// link (CLinkIndicator).
struct SToolbarButton {
  std::string_view objectName;
  EMainCommand command;
  int image;
  SStringId text;
};

// A key of the main window and its command, the key in portable text
// ("Ctrl+O", "Alt+R", "Pause", "F5", "Del").
struct SMainAccelerator {
  std::string_view keys;
  EMainCommand command;
};

// A page of the tab control, in tab order.
struct SMainTab {
  std::string_view objectName;
  SStringId text;
};

// The texts of the main window that a relabelling sets, and its keys.
class CMainWindowTexts {
 public:
  static std::span<const SMainMenuEntry> Menu();
  static std::span<const SToolbarButton> Toolbar();
  static std::span<const SMainAccelerator> Accelerators();
  static std::span<const SMainTab> Tabs();

  // The entry's text in the active language followed by its suffix: the
  // suffix stays whatever the language.
  static std::string MenuText(const CLocalization& localization, const SMainMenuEntry& entry);
  static std::string ToolbarText(const CLocalization& localization, const SToolbarButton& button);
};

}  // namespace tarvik
