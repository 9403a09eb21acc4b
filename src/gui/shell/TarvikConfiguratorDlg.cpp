#include "gui/shell/TarvikConfiguratorDlg.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMenuBar>
#include <QUrl>

#include "StringIds.h"
#include "core/operations/BackgroundQueue.h"
#include "gui/shell/AboutDlg.h"
#include "core/base/AppSettings.h"
#include "core/base/FolderCreation.h"
#include "core/base/Localization.h"
#include "core/shell/TarvikConfiguratorApp.h"

namespace tarvik {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

CTarvikConfiguratorDlg::CTarvikConfiguratorDlg(CTarvikConfiguratorApp& app, std::filesystem::path settingsPath,
                                               QWidget* parent)
    : QMainWindow(parent),
      m_settings(app.Settings()),
      m_localization(app.Localization()),
      m_queue(app.Queue()),
      m_settingsPath(std::move(settingsPath)) {
  setObjectName("mainWindow");
  setCentralWidget(new QWidget(this));
  BuildMenus();
  BuildLanguageMenu();
  Relabel();
  resize(1185, 780);
}

void CTarvikConfiguratorDlg::BuildMenus() {
  auto action = [this](QMenu* menu, const char* name, const QKeySequence& key = {}) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(name);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::ApplicationShortcut);
    }
    return a;
  };

  m_fileMenu = menuBar()->addMenu(QString());
  m_fileMenu->setObjectName("menuFile");
  m_loadSettings = action(m_fileMenu, "actionLoadSettings", QKeySequence(Qt::CTRL | Qt::Key_O));
  m_saveSettings = action(m_fileMenu, "actionSaveSettings", QKeySequence(Qt::CTRL | Qt::Key_S));
  m_fileMenu->addSeparator();
  m_exit = action(m_fileMenu, "actionExit");
  connect(m_exit, &QAction::triggered, this, &CTarvikConfiguratorDlg::OnFileExit);

  m_deviceMenu = menuBar()->addMenu(QString());
  m_deviceMenu->setObjectName("menuDevice");
  m_readAll = action(m_deviceMenu, "actionReadAll", QKeySequence(Qt::ALT | Qt::Key_R));
  m_saveAll = action(m_deviceMenu, "actionSaveAll", QKeySequence(Qt::ALT | Qt::Key_W));
  m_saveModified = action(m_deviceMenu, "actionSaveModified", QKeySequence(Qt::ALT | Qt::Key_U));
  m_deviceMenu->addSeparator();
  m_setDefault = action(m_deviceMenu, "actionSetDefault", QKeySequence(Qt::ALT | Qt::Key_D));
  // The device commands and the settings file dialogs arrive with the pages
  // they work on; until then they are shown but cannot be chosen.
  for (QAction* a : {m_loadSettings, m_saveSettings, m_readAll, m_saveAll, m_saveModified, m_setDefault})
    a->setEnabled(false);

  m_languageMenu = menuBar()->addMenu(QString());
  m_languageMenu->setObjectName("menuLanguage");

  m_helpMenu = menuBar()->addMenu(QString());
  m_helpMenu->setObjectName("menuHelp");
  m_helpHelp = action(m_helpMenu, "actionHelp", QKeySequence(Qt::Key_F1));
  m_goToSite = action(m_helpMenu, "actionGoToSite");
  m_helpMenu->addSeparator();
  m_about = action(m_helpMenu, "actionAbout");
  connect(m_helpHelp, &QAction::triggered, this, &CTarvikConfiguratorDlg::OnHelp);
  connect(m_goToSite, &QAction::triggered, this, &CTarvikConfiguratorDlg::OnGoToSite);
  connect(m_about, &QAction::triggered, this, &CTarvikConfiguratorDlg::OnAbout);
}

void CTarvikConfiguratorDlg::BuildLanguageMenu() {
  m_languageGroup = new QActionGroup(this);
  m_languageGroup->setExclusive(true);
  // The default item's text is fixed: it stays in Russian whatever is active.
  m_languageDefault = m_languageMenu->addAction(QStringLiteral("По умолчанию"));
  m_languageDefault->setObjectName("languageDefault");
  m_languageDefault->setCheckable(true);
  m_languageDefault->setChecked(true);
  m_languageGroup->addAction(m_languageDefault);
  connect(m_languageDefault, &QAction::triggered, this, &CTarvikConfiguratorDlg::OnLanguageDefault);

  const auto& names = m_localization.GetLanguages();
  const int count = std::min<int>(static_cast<int>(names.size()), kMaxLanguageItems);
  for (int i = 0; i < count; ++i) {
    const std::string& name = names[static_cast<std::size_t>(i)];
    QAction* a = m_languageMenu->addAction(Q(name));
    a->setObjectName(QStringLiteral("language_%1").arg(i));
    a->setCheckable(true);
    m_languageGroup->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { OnLanguage(i); });
    m_languageActions.push_back(a);
    if (name == m_settings.language) {
      a->setChecked(true);
      m_localization.SetLanguage(name);
    }
  }
}

void CTarvikConfiguratorDlg::Relabel() {
  auto text = [this](SStringId id) { return Q(m_localization.GetString(id)); };
  auto withKey = [&text](SStringId id, const char* suffix) { return text(id) + QString::fromLatin1(suffix); };

  setWindowTitle(text(IDS_MAINFORM_CAPTION));
  m_fileMenu->setTitle(text(IDS_FILE));
  m_loadSettings->setText(withKey(IDS_MENU_LOAD_SETTINGS, "\tCtrl+O"));
  m_saveSettings->setText(withKey(IDS_MENU_SAVE_SETTINGS, "\tCtrl+S"));
  m_exit->setText(withKey(IDS_FILE_EXIT, "\tAlt+F4"));
  m_deviceMenu->setTitle(text(IDS_MENU_DEVICE));
  m_readAll->setText(withKey(IDS_MENU_READ_ALL, "\tAlt+R"));
  m_saveAll->setText(withKey(IDS_MENU_SAVE_ALL, "\tAlt+W"));
  m_saveModified->setText(withKey(IDS_MENU_SAVE_MODIFIED, "\tAlt+U"));
  m_setDefault->setText(withKey(IDS_SET_DEFAULT, "\tAlt+D"));
  m_languageMenu->setTitle(text(IDS_LANGUAGE));
  m_helpMenu->setTitle(text(IDS_HELP));
  m_helpHelp->setText(withKey(IDS_HELP_HELP, "\tF1"));
  m_goToSite->setText(text(IDS_HELP_GOTOSITE));
  m_about->setText(text(IDS_HELP_ABOUT));
}

void CTarvikConfiguratorDlg::OnLanguageDefault() {
  m_languageDefault->setChecked(true);
  m_localization.SetLanguage(std::string());
  Relabel();
  m_settings.language.clear();
}

void CTarvikConfiguratorDlg::OnLanguage(int index) {
  if (index < 0 || index >= static_cast<int>(m_languageActions.size())) return;
  m_languageActions[static_cast<std::size_t>(index)]->setChecked(true);
  const std::string name = m_localization.GetLanguages()[static_cast<std::size_t>(index)];
  m_settings.language = name;
  m_localization.SetLanguage(name);
  Relabel();
}

void CTarvikConfiguratorDlg::OnFileExit() {
  // Exit leaves at once: nothing is written to the settings file.
  m_exitWithoutSaving = true;
  close();
}

void CTarvikConfiguratorDlg::OnHelp() {
  const std::filesystem::path beside = ExecutableFolder() / TARVIK_HELP_FILE;
  std::error_code ec;
  const std::filesystem::path file =
      std::filesystem::exists(beside, ec) ? beside : std::filesystem::path(TARVIK_DATA_DIR) / TARVIK_HELP_FILE;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

void CTarvikConfiguratorDlg::OnGoToSite() { QDesktopServices::openUrl(QUrl(QStringLiteral(TARVIK_SITE_URL))); }

void CTarvikConfiguratorDlg::OnAbout() {
  CAboutDlg dialog(m_localization, this);
  dialog.exec();
}

void CTarvikConfiguratorDlg::SaveSettings() {
  if (m_settingsPath.empty()) return;
  // No error is shown: the program goes on with what it has.
  if (CreateFolderWithParents(m_settingsPath.parent_path().string())) WriteSettingsFile(m_settings, m_settingsPath);
}

void CTarvikConfiguratorDlg::closeEvent(QCloseEvent* event) {
  // No background request is served once the window is closing.
  m_queue.Stop();
  if (!m_exitWithoutSaving && m_settings.ApplicationMode() == EApplicationMode::kWindow) SaveSettings();
  event->accept();
}

}  // namespace tarvik
