#pragma once

#include <QMainWindow>
#include <filesystem>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;

namespace tarvik {

class CBackgroundQueue;
class CLocalization;
class CTarvikConfiguratorApp;
struct SAppSettings;

// The configurator's main window: menu bar, language choice, and the settings
// written when it closes. It works on the application's shared objects,
// which outlive it.
class CTarvikConfiguratorDlg : public QMainWindow {
  Q_OBJECT

 public:
  // The Language menu holds at most this many languages.
  static constexpr int kMaxLanguageItems = 100;

  CTarvikConfiguratorDlg(CTarvikConfiguratorApp& app, std::filesystem::path settingsPath, QWidget* parent = nullptr);

  // Sets every text of the window from the active language.
  void Relabel();

  QMenu* LanguageMenu() const { return m_languageMenu; }

 public slots:
  void OnLanguageDefault();
  void OnLanguage(int index);
  void OnFileExit();
  void OnHelp();
  void OnGoToSite();
  void OnAbout();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildLanguageMenu();
  void SaveSettings();

  SAppSettings& m_settings;
  CLocalization& m_localization;
  CBackgroundQueue& m_queue;
  std::filesystem::path m_settingsPath;
  bool m_exitWithoutSaving = false;

  QMenu* m_fileMenu = nullptr;
  QMenu* m_deviceMenu = nullptr;
  QMenu* m_languageMenu = nullptr;
  QMenu* m_helpMenu = nullptr;
  QAction* m_loadSettings = nullptr;
  QAction* m_saveSettings = nullptr;
  QAction* m_exit = nullptr;
  QAction* m_readAll = nullptr;
  QAction* m_saveAll = nullptr;
  QAction* m_saveModified = nullptr;
  QAction* m_setDefault = nullptr;
  QAction* m_helpHelp = nullptr;
  QAction* m_goToSite = nullptr;
  QAction* m_about = nullptr;
  QAction* m_languageDefault = nullptr;
  QActionGroup* m_languageGroup = nullptr;
  std::vector<QAction*> m_languageActions;
};

}  // namespace tarvik
