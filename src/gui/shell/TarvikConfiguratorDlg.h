#pragma once

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/base/Rs2Mode.h"
#include "core/base/Subscription.h"
#include "core/devicelink/LinkControlOperation.h"
#include "core/operations/BackgroundRequest.h"
#include "core/shell/LinkSession.h"
#include "core/shell/MainCommandSteps.h"
#include "core/shell/MainWindowCaption.h"
#include "core/shell/MainWindowTexts.h"
#include "core/shell/WindowClose.h"
#include "gui/shell/ToolbarImages.h"

class QAction;
class QActionGroup;
class QFrame;
class QMenu;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace tarvik {

class CBackgroundQueue;
class CResultCtrl;
class CConfiguratorSettingsCtrl;
class CCSPanelTopCtrl;
class CCSPanelRightCtrl;
class CFileManagerCtrl;
class CArchivingParamsCtrl;
class CStatusCtrl;
class CSynchronizationArea;
class CSynchronizationDlg;
class CLocalization;
class CModBusHelper;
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
  ~CTarvikConfiguratorDlg() override;

  // Sets every text of the window from the active language.
  void Relabel();

  QMenu* LanguageMenu() const { return m_languageMenu; }

  // The pages in tab order.
  enum class EPage : int { kSettings, kFileManager, kResults, kArchivingParams, kCurrentInputs, kSynchronization };
  static constexpr int kPageCount = 6;
  QWidget* Page(EPage page) const { return m_pages[static_cast<std::size_t>(page)]; }

  // What the pages contribute to Read all, Write all, Write changed and Defaults.
  CMainCommandSteps& CommandSteps() { return m_steps; }

  // The file manager's commands that the window's keys reach (copy, delete,
  // create folder, refresh). The page decides whether each is enabled.
  using FileManagerCommand = std::function<void(EMainCommand)>;
  void SetFileManagerCommand(FileManagerCommand command) { m_fileManagerCommand = std::move(command); }

  // The logger's address changed (the connection panel saved another one):
  // the identification, state and live value requests go to it from now on.
  void OnDeviceAddressChanged(std::uint16_t address);
  // The RS2 mode was written: the channel table follows it.
  void OnRs2ModeChanged(ERs2Mode mode);

  CSynchronizationArea& Synchronization() { return *m_synchronization; }

 public slots:
  void OnLanguageDefault();
  void OnLanguage(int index);
  void OnFileExit();
  void OnHelp();
  void OnGoToSite();
  void OnAbout();
  void OnReadAll();
  void OnSaveAll();
  void OnSaveChanged();
  void OnSetDefault();
  void OnSaveToFile();
  void OnReadFromFile();
  // Starts the link when it is stopped, stops it when it runs.
  void OnStartStop();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  void BuildAccelerators();
  // What a menu item, a toolbar button or a key asks for.
  void RunCommand(EMainCommand command);
  void BuildToolbar();
  void BuildClientArea();
  void ApplyMinimumSize();
  // Runs `command` unless it is running already (a modal dialog of it may
  // let another command's key through).
  void RunGuarded(EPageSequence command);
  void BuildLanguageMenu();
  void SaveSettings();
  // Subscribes to what the link and the queue tell; each call reaches the
  // window as a queued call on its thread.
  void SubscribeToCore();
  // What the pages contribute to the window's commands.
  void RegisterPageSteps();
  // A command, a file command or Start/Stop is running.
  bool IsBusy() const;
  // The Start/Stop button and the link indicator as the session says.
  void ShowIndicator(const SLinkIndicatorView& view);
  // Runs a link action on a worker behind the busy dialog (the dial dialog
  // when a modem is dialed): the session's service.
  SLinkActionOutcome RunLinkAction(ELinkAction action, bool withSpeed);
  // The file dialog of the configuration files; empty when cancelled.
  QString AskConfigurationFile(bool save);
  void ShowFileError(const QString& path);

  SAppSettings& m_settings;
  CLocalization& m_localization;
  CBackgroundQueue& m_queue;
  CModBusHelper& m_link;
  std::filesystem::path m_settingsPath;
  bool m_exitWithoutSaving = false;

  QMenu* m_languageMenu = nullptr;
  // The menu bar's menus and items and the toolbar's buttons, each with the
  // entry of the window's tables that names its text and command.
  std::vector<std::pair<QMenu*, const SMainMenuEntry*>> m_menus;
  std::vector<std::pair<QAction*, const SMainMenuEntry*>> m_menuItems;
  std::vector<std::pair<QAction*, const SToolbarButton*>> m_buttons;
  QAction* m_buttonStartStop = nullptr;
  QAction* m_languageDefault = nullptr;

  QToolBar* m_toolbar = nullptr;
  QToolButton* m_linkIndicator = nullptr;
  QAction* m_linkIndicatorAction = nullptr;
  bool m_linkShownUp = false;
  bool m_screenWatched = false;

  QTabWidget* m_tabs = nullptr;
  std::array<QWidget*, kPageCount> m_pages{};
  CCSPanelRightCtrl* m_connectionPanel = nullptr;
  CStatusCtrl* m_statusPanel = nullptr;
  CResultCtrl* m_results = nullptr;
  CConfiguratorSettingsCtrl* m_channelsPage = nullptr;
  CCSPanelTopCtrl* m_currentInputs = nullptr;
  CArchivingParamsCtrl* m_archivingParams = nullptr;
  CFileManagerCtrl* m_fileManager = nullptr;
  CSynchronizationDlg* m_synchronizationTab = nullptr;
  CSynchronizationArea* m_synchronization = nullptr;
  CMainCommandSteps m_steps;
  CMainWindowCaption m_caption;
  // The link's lifecycle; the poll and lost-seconds timers tick it.
  std::unique_ptr<CLinkSession> m_session;
  QTimer* m_pollTimer = nullptr;
  QTimer* m_lostTimer = nullptr;
  // A close asked while a dialog of a command runs.
  CWindowClose m_close;
  CWindowClose::EModal ShownModal() const;
  void ApplyClose(CWindowClose::EStep step);
  std::array<bool, 7> m_commandRunning{};
  bool m_fileCommandRunning = false;
  FileManagerCommand m_fileManagerCommand;

  // Last: released first, each waiting for a call of it in progress.
  CSubscription m_resultSubscription;
  CSubscription m_sessionState;
  CSubscription m_sessionIndicator;
  CSubscription m_sessionReadAll;
  CSubscription m_sessionLinkLost;
  CSubscription m_sessionStateShown;
  CSubscription m_liveValuesSubscription;
  CSubscription m_identificationSubscription;
  CSubscription m_linkLostSubscription;
  QActionGroup* m_languageGroup = nullptr;
  std::vector<QAction*> m_languageActions;
};

}  // namespace tarvik
