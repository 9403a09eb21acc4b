/*
 * Holds the main window's menu, toolbar, keys and tabs as constant tables and hands them out as
 * spans. The tables carry string ids instead of texts, so after a language change the same rows
 * are simply looked up again. EMainCommand ties the tables together: one command can stand in the
 * menu, on a button and under a key.
 */
#include "core/shell/MainWindowTexts.h"

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/shell/LinkIndicator.h"

namespace tarvik {

namespace {

using C = EMainCommand;

// The order carries the structure: a kNone row opens a menu, and the rows up to the next kNone row
// are its items, so actionReadAll belongs to menuDevice. A row moved past a kNone row changes its
// menu. When a key changes, both the suffix here and the row in kAccelerators must change.
constexpr SMainMenuEntry kMenu[] = {
    {"menuFile", C::kNone, IDS_FILE, "", false},
    {"actionLoadSettings", C::kLoadSettings, IDS_MENU_LOAD_SETTINGS, "\tCtrl+O", false},
    {"actionSaveSettings", C::kSaveSettings, IDS_MENU_SAVE_SETTINGS, "\tCtrl+S", true},
    {"actionExit", C::kExit, IDS_FILE_EXIT, "\tAlt+F4", false},
    {"menuDevice", C::kNone, IDS_MENU_DEVICE, "", false},
    {"actionReadAll", C::kReadAll, IDS_MENU_READ_ALL, "\tAlt+R", false},
    {"actionSaveAll", C::kWriteAll, IDS_MENU_SAVE_ALL, "\tAlt+W", false},
    {"actionSaveModified", C::kWriteChanged, IDS_MENU_SAVE_MODIFIED, "\tAlt+U", true},
    {"actionSetDefault", C::kDefaults, IDS_SET_DEFAULT, "\tAlt+D", false},
    {"menuLanguage", C::kNone, IDS_LANGUAGE, "", false},
    {"menuHelp", C::kNone, IDS_HELP, "", false},
    {"actionHelp", C::kHelp, IDS_HELP_HELP, "\tF1", false},
    {"actionGoToSite", C::kGoToSite, IDS_HELP_GOTOSITE, "", true},
    {"actionAbout", C::kAbout, IDS_HELP_ABOUT, "", false},
};

// The third value is the image index. The last two rows take theirs from CLinkIndicator, which
// ties these first images to its constants.
constexpr SToolbarButton kToolbar[] = {
    {"buttonReadAll", C::kReadAll, 0, IDS_READALL},
    {"buttonSaveAll", C::kWriteAll, 1, IDS_SAVEALL},
    {"buttonSaveChanged", C::kWriteChanged, 2, IDS_SAVECHANGED},
    {"buttonSaveToFile", C::kSaveSettings, 3, IDS_SAVE_TO_FILE},
    {"buttonReadFromFile", C::kLoadSettings, 4, IDS_READ_FROM_FILE},
    {"buttonStartStop", C::kStartStop, CLinkIndicator::kImageStarted, IDS_START_STOP},
    {"buttonLinkIndicator", C::kNone, CLinkIndicator::kImageLinkInactive, IDS_CONNECTION_INACTIVE},
};

// Alt+F4 closes the window as its close box does (the settings are kept); it
// is no key of File → Exit, whose suffix only names it. F1 asks for help as
// the system's help request; Ctrl+C, Ctrl+V and Ctrl+Insert do nothing in the
// main window.
constexpr SMainAccelerator kAccelerators[] = {
    {"Ctrl+O", C::kLoadSettings},
    {"Ctrl+S", C::kSaveSettings},
    {"Alt+R", C::kReadAll},
    {"Alt+W", C::kWriteAll},
    {"Alt+U", C::kWriteChanged},
    {"Alt+D", C::kDefaults},
    {"Pause", C::kStartStop},
    {"F5", C::kFileManagerCopy},
    {"F7", C::kFileManagerCreateFolder},
    {"Del", C::kFileManagerDelete},
    {"F8", C::kFileManagerDelete},
    {"Ctrl+R", C::kFileManagerRefresh},
    {"F1", C::kHelp},
};

constexpr SMainTab kTabs[] = {
    {"pageSettings", IDS_CONFIGURATORSETTINGS_TABNAME},
    {"pageFileManager", IDS_FILEMANAGER_TABNAME},
    {"pageResults", IDS_RESULTS_TABNAME},
    {"pageArchivingParams", IDS_COMMON_PARAMS_ARCHIVE_CHANNEL},
    {"pageCurrentInputs", IDS_CURRENT_INPUT_CONFIGURATION},
    {"pageSynchronization", IDS_SYNC_MEMORY_CARD},
};

}  // namespace

// The tables have static storage, so the spans stay valid for the whole run and may be kept.
std::span<const SMainMenuEntry> CMainWindowTexts::Menu() { return kMenu; }
std::span<const SToolbarButton> CMainWindowTexts::Toolbar() { return kToolbar; }
std::span<const SMainAccelerator> CMainWindowTexts::Accelerators() { return kAccelerators; }
std::span<const SMainTab> CMainWindowTexts::Tabs() { return kTabs; }

std::string CMainWindowTexts::MenuText(const CLocalization& localization, const SMainMenuEntry& entry) {
  // With an empty suffix, as for actionAbout, the result is the localized text alone.
  return localization.GetString(entry.text) + std::string(entry.suffix);
}

std::string CMainWindowTexts::ToolbarText(const CLocalization& localization, const SToolbarButton& button) {
  return localization.GetString(button.text);
}

}  // namespace tarvik
