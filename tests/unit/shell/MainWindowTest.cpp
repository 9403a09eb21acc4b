/*
 * Checks the texts the main window shows and the keys that drive it, without creating a window.
 * The caption joins the application's title with the name from the last successful identification
 * and is rebuilt when the language changes. Menu, toolbar, tab and accelerator tables are read
 * from CMainWindowTexts and turned into text through a CLocalization, either with built-in texts
 * alone or with a small English file. The tables are also checked against each other, so that a
 * shortcut shown in the menu has a matching accelerator.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "TempDir.h"
#include "core/base/Localization.h"
#include "core/shell/LinkIndicator.h"
#include "core/shell/MainWindowCaption.h"
#include "core/shell/MainWindowTexts.h"

using namespace tarvik;

namespace {

std::string Resource(const std::string& key, const std::string& value) {
  return "<resource><key>" + key + "</key><value>" + value + "</value></resource>";
}

// A language that names a few of the window's texts.
void WriteEnglish(const TempDir& dir) {
  // The set is partial: the save-settings text is left out, and LanguageKeepsTheSuffixes relies on
  // that to see an untranslated item beside translated ones.
  dir.Write("English.xml", "<language>" + Resource("IDS_MAINFORM_CAPTION", "Tarvik Configurator") +
                               Resource("IDS_CURRENT_DEVICE", "Current device") +
                               Resource("IDS_MENU_LOAD_SETTINGS", "Load settings") + Resource("IDS_FILE_EXIT", "Exit") +
                               Resource("IDS_HELP_HELP", "Help") + Resource("IDS_HELP_ABOUT", "About...") +
                               Resource("IDS_READALL", "Read all") + Resource("IDS_SYNC_MEMORY_CARD", "Card sync") +
                               "</language>");
}

}  // namespace

TEST(MainWindowCaption, DeviceNameAndRelabelling) {
  TempDir dir;
  WriteEnglish(dir);
  CLocalization localization(dir.path());
  // Built on the same localization object whose language is switched below, so Relabel picks up
  // the change.
  CMainWindowCaption caption(localization);
  EXPECT_EQ(caption.Text(), "Конфигуратор Tarvik");

  // A failed identification or an empty name leaves the caption.
  EXPECT_FALSE(caption.OnIdentification(std::nullopt));
  EXPECT_FALSE(caption.OnIdentification(std::string()));
  EXPECT_EQ(caption.Text(), "Конфигуратор Tarvik");

  // The result tests false when the caption stays as it was and otherwise holds the new text, so a
  // caller can update the title just when needed.
  EXPECT_EQ(caption.OnIdentification(std::string("Tarvik v2.1")),
            "Конфигуратор Tarvik   Текущее устройство: Tarvik v2.1");
  localization.SetLanguage("English");
  // Switching the language is followed by Relabel, which rebuilds the caption from the remembered
  // device name; no new identification is needed.
  EXPECT_EQ(caption.Relabel(), "Tarvik Configurator   Current device: Tarvik v2.1");
  // A later failure keeps the name shown.
  EXPECT_FALSE(caption.OnIdentification(std::nullopt));
  EXPECT_EQ(caption.Text(), "Tarvik Configurator   Current device: Tarvik v2.1");
  localization.SetLanguage("");
  EXPECT_EQ(caption.Relabel(), "Конфигуратор Tarvik   Текущее устройство: Tarvik v2.1");

  // Control characters of the logger's answer do not reach the title bar.
  EXPECT_EQ(caption.OnIdentification(std::string("T\x1b[2Jx\r\n")),
            "Конфигуратор Tarvik   Текущее устройство: T?[2Jx??");
  // ESC, CR and LF each become one "?", while the printable "[2J" stays. The stored name is the
  // cleaned one, so a later Relabel cannot bring the control characters back.
  EXPECT_EQ(caption.DeviceName(), "T?[2Jx??");
}

TEST(MainWindowTexts, MenuWithSuffixes) {
  const CLocalization localization;
  std::vector<std::string> texts;
  // Views hold no copy of the names, so the characters behind objectName must outlive the loop
  // over the menu.
  std::vector<std::string_view> separatorsAfter;
  for (const auto& entry : CMainWindowTexts::Menu()) {
    texts.push_back(CMainWindowTexts::MenuText(localization, entry));
    if (entry.separatorAfter) separatorsAfter.push_back(entry.objectName);
  }
  // The table is flat: a menu's title is followed by its items in display order. A shortcut is
  // joined to its text by a tab, and entries without one, such as the titles, get no tab.
  EXPECT_EQ(texts, (std::vector<std::string>{"Файл", "Загрузить настройки\tCtrl+O", "Сохранить настройки\tCtrl+S",
                                             "Выход\tAlt+F4", "Прибор", "Считать все\tAlt+R", "Применить все\tAlt+W",
                                             "Применить измененные\tAlt+U", "Настройки по умолчанию\tAlt+D", "Язык",
                                             "Помощь", "Справка\tF1", "Перейти на сайт Ravlen", "О программе..."}));
  EXPECT_EQ(separatorsAfter,
            (std::vector<std::string_view>{"actionSaveSettings", "actionSaveModified", "actionGoToSite"}));
}

// With a language file active, the menu's shortcut texts keep their suffixes.
TEST(MainWindowTexts, LanguageKeepsTheSuffixes) {
  TempDir dir;
  WriteEnglish(dir);
  CLocalization localization(dir.path());
  localization.SetLanguage("English");
  const struct {
    std::string_view objectName;
    const char* text;
  } cases[] = {{"actionLoadSettings", "Load settings\tCtrl+O"},
               {"actionExit", "Exit\tAlt+F4"},
               {"actionHelp", "Help\tF1"},
               {"actionAbout", "About..."},
               {"actionSaveSettings", "Сохранить настройки\tCtrl+S"}};  // not in the file: built-in
  for (const auto& c : cases) {
    // Kept in a variable so that begin, end and the iterator found all belong to the same object.
    const auto menu = CMainWindowTexts::Menu();
    const auto it = std::find_if(menu.begin(), menu.end(), [&](const auto& e) { return e.objectName == c.objectName; });
    // Stops the test before the iterator is dereferenced below if the name is not in the table.
    ASSERT_NE(it, menu.end()) << c.objectName;
    EXPECT_EQ(CMainWindowTexts::MenuText(localization, *it), c.text);
  }
  EXPECT_EQ(CMainWindowTexts::ToolbarText(localization, CMainWindowTexts::Toolbar()[0]), "Read all");
  // Tabs are addressed by position; index 5 is the sixth, the memory card synchronization.
  EXPECT_EQ(localization.GetString(CMainWindowTexts::Tabs()[5].text), "Card sync");
}

TEST(MainWindowTexts, ToolbarTabsAndKeys) {
  const CLocalization localization;
  std::vector<std::string> toolbar;
  for (const auto& b : CMainWindowTexts::Toolbar()) toolbar.push_back(CMainWindowTexts::ToolbarText(localization, b));
  // Toolbar texts carry no shortcut: "Считать все" here, but "Считать все\tAlt+R" in the menu.
  EXPECT_EQ(toolbar,
            (std::vector<std::string>{"Считать все", "Применить все", "Применить измененные", "Сохранить в файл",
                                      "Загрузить из файла", "Пуск / Стоп", "Связь не установлена"}));
  std::vector<int> images;
  // The first five buttons use images 0 to 4; the last two take theirs from the link indicator's
  // constants, so these must agree with the table.
  for (const auto& b : CMainWindowTexts::Toolbar()) images.push_back(b.image);
  EXPECT_EQ(images,
            (std::vector<int>{0, 1, 2, 3, 4, CLinkIndicator::kImageStarted, CLinkIndicator::kImageLinkInactive}));

  std::vector<std::string> tabs;
  for (const auto& t : CMainWindowTexts::Tabs()) tabs.push_back(localization.GetString(t.text));
  EXPECT_EQ(tabs, (std::vector<std::string>{"Настройки", "Диспетчер файлов", "Результат измерения",
                                            "Общие параметры архивации", "Настройки токовых входов",
                                            "Синхронизация карты памяти"}));

  // Each key has one command; Alt+F4 is not File → Exit's key (it closes the
  // window and keeps the settings).
  std::set<std::string_view> keys;
  for (const auto& a : CMainWindowTexts::Accelerators()) {
    // insert reports false for a key already present, which is how a key bound twice is caught.
    EXPECT_TRUE(keys.insert(a.keys).second) << a.keys;
    EXPECT_NE(a.command, EMainCommand::kExit);
  }
  const auto has = [&](std::string_view k, EMainCommand c) {
    const auto all = CMainWindowTexts::Accelerators();
    return std::any_of(all.begin(), all.end(), [&](const auto& a) { return a.keys == k && a.command == c; });
  };
  EXPECT_TRUE(has("Pause", EMainCommand::kStartStop));
  EXPECT_TRUE(has("Del", EMainCommand::kFileManagerDelete));
  // Uniqueness holds for keys, not commands: Del and F8 both delete in the file manager.
  EXPECT_TRUE(has("F8", EMainCommand::kFileManagerDelete));
  EXPECT_TRUE(has("Ctrl+O", EMainCommand::kLoadSettings));
  // Every menu suffix names a key that runs the item's command, except Exit's.
  for (const auto& entry : CMainWindowTexts::Menu()) {
    // The empty check must come before the substr(1) below, which throws on an empty suffix. Exit
    // is passed over because its Alt+F4 is shown in the menu but is not bound to the command.
    if (entry.suffix.empty() || entry.command == EMainCommand::kExit) continue;
    // Drops the leading tab, so "\tCtrl+O" is looked up as "Ctrl+O".
    EXPECT_TRUE(has(entry.suffix.substr(1), entry.command)) << entry.objectName;
  }
}
