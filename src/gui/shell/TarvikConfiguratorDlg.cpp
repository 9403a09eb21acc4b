#include "gui/shell/TarvikConfiguratorDlg.h"

#include <QActionGroup>
#include <algorithm>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFrame>
#include <QMessageBox>
#include <QGridLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/FolderCreation.h"
#include "core/base/HelpFile.h"
#include "core/base/Localization.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/operations/BackgroundQueue.h"
#include "core/shell/ConfigurationFiles.h"
#include "core/shell/MainWindowLayout.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/config/ArchivingParamsCtrl.h"
#include "gui/config/CSPanelMiddleCtrl.h"
#include "gui/config/CSPanelRightCtrl.h"
#include "gui/config/CSPanelTopCtrl.h"
#include "gui/config/ConfiguratorSettingsCtrl.h"
#include "gui/controls/WindowThread.h"
#include "gui/devicelink/ModemConnectDlg.h"
#include "gui/devicelink/ResultCtrl.h"
#include "gui/devicelink/StatusCtrl.h"
#include "gui/filemanager/FileManagerCtrl.h"
#include "gui/operations/LongRunDlg.h"
#include "gui/operations/LongRunDlgBase.h"
#include "gui/shell/AboutDlg.h"
#include "gui/shell/ModalFocusKeeper.h"
#include "gui/shell/SynchronizationArea.h"
#include "gui/shell/SynchronizationDlg.h"
#include "gui/shell/WindowManagerClose.h"

namespace tarvik {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Tabs with less room beside their texts, so that all six fit beside the
// connection panel at the least window size whatever the desktop's font.
class CCompactTabStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_TabBarTabHSpace ? value / 2 : value;
  }
};
}  // namespace

CTarvikConfiguratorDlg::CTarvikConfiguratorDlg(CTarvikConfiguratorApp& app, std::filesystem::path settingsPath,
                                               QWidget* parent)
    : QMainWindow(parent),
      m_settings(app.Settings()),
      m_localization(app.Localization()),
      m_queue(app.Queue()),
      m_link(app.Link()),
      m_settingsPath(std::move(settingsPath)),
      m_caption(app.Localization()) {
  setObjectName("mainWindow");
  SLinkSessionServices services;
  services.runLinkAction = [this](ELinkAction action, bool withSpeed) { return RunLinkAction(action, withSpeed); };
  services.postToSessionThread = OnWindowThread(this, [](const std::function<void()>& call) { call(); });
  m_session = std::make_unique<CLinkSession>(m_link, m_queue, m_settings, std::move(services));
  setWindowIcon(ApplicationIcon());
  BuildMenus();
  BuildLanguageMenu();
  BuildToolbar();
  BuildClientArea();
  Relabel();
  ApplyMinimumSize();

  m_steps.Register(EPageStep::kReadIdentification, [this] { m_queue.Enqueue(m_session->IdentificationRequest()); });
  RegisterPageSteps();
  // The window's keys F5, F7, F8/Delete and Ctrl+R reach the file manager.
  SetFileManagerCommand([this](EMainCommand command) { m_fileManager->RunCommand(command); });
  SubscribeToCore();

  m_pollTimer = new QTimer(this);
  m_pollTimer->setObjectName("statePollTimer");
  connect(m_pollTimer, &QTimer::timeout, this, [this] { m_session->OnPollTick(); });
  m_lostTimer = new QTimer(this);
  m_lostTimer->setObjectName("linkLostTimer");
  m_lostTimer->setInterval(CLinkIndicator::kSecondsTickMs);
  connect(m_lostTimer, &QTimer::timeout, this, [this] { m_session->OnSecondTick(); });
  BuildAccelerators();
  // Every dialog that closes gives the window its keys back.
  new CModalFocusKeeper(*this);
  // A close from the window manager while a busy dialog runs cancels the
  // command and closes the window once its dialogs are gone.
  new CWindowManagerClose(*this, [this] { ApplyClose(m_close.OnCloseRequest(ShownModal())); });

  // The toolbar shows the link as the settings say it runs; the link itself
  // opens once the window's loop runs, behind the busy dialog.
  ShowIndicator(m_session->Indicator());
  if (m_settings.ApplicationMode() == EApplicationMode::kWindow && m_settings.link_started) {
    QTimer::singleShot(0, this, [this] { m_session->OpenAtStartup(); });
  }
  m_pollTimer->start(1000);
  if (m_settings.ApplicationMode() == EApplicationMode::kWindow) m_synchronization->StartScheduler();
}

CTarvikConfiguratorDlg::~CTarvikConfiguratorDlg() {
  // The session goes before the pages: nothing follows it any more.
  m_synchronization->FollowLink(nullptr);
}

void CTarvikConfiguratorDlg::RegisterPageSteps() {
  CCSPanelMiddleCtrl& channels = m_channelsPage->Channels();
  m_steps.Register(EPageStep::kChannelsReadAll, [&channels] { return channels.ReadAll(); });
  m_steps.Register(EPageStep::kChannelsWriteAll, [&channels] { return channels.WriteAll(); });
  m_steps.Register(EPageStep::kChannelsWriteChanged, [&channels] { return channels.WriteChanged(); });
  m_steps.Register(EPageStep::kChannelsDefaults, [&channels] { channels.Defaults(); });
  m_steps.Register(EPageStep::kChannelsStore, [&channels] { channels.StoreIntoSettings(); });
  m_steps.Register(EPageStep::kChannelsShow, [&channels] { channels.ReloadFromSettings(); });
  m_steps.Register(EPageStep::kChannelsMarkChanged, [&channels] { channels.MarkAllChanged(); });
  CCSPanelRightCtrl& connection = *m_connectionPanel;
  m_steps.Register(EPageStep::kNetParamsRead, [&connection] { return connection.Load(); });
  m_steps.Register(EPageStep::kNetParamsWrite, [&connection] { return connection.Save(); });
  m_steps.Register(EPageStep::kNetParamsDefaults, [&connection] { connection.Defaults(); });
  m_steps.Register(EPageStep::kNetParamsStore, [&connection] { connection.StoreIntoSettings(); });
  m_steps.Register(EPageStep::kNetParamsShow, [&connection] { connection.ReloadFromSettings(); });
  m_steps.Register(EPageStep::kNetParamsRefresh, [&connection] { connection.RefreshAfterLoad(); });
  CArchivingParamsCtrl& global = *m_archivingParams;
  // Each part of the step runs only while the command goes on.
  m_steps.Register(EPageStep::kGlobalParamsRead, [&global] {
    if (global.ReadGlobal() == EBatch::kEnd) return EBatch::kEnd;
    return global.ReadSchedule();
  });
  // The key goes last, as its own button sends it.
  m_steps.Register(EPageStep::kGlobalParamsWrite, [&global] {
    if (global.WriteGlobal() == EBatch::kEnd || global.WriteSchedule() == EBatch::kEnd) return EBatch::kEnd;
    return global.WriteKey();
  });
  m_steps.Register(EPageStep::kGlobalParamsDefaults, [&global] {
    global.DefaultsGlobal();
    global.DefaultsSchedule();
  });
  m_steps.Register(EPageStep::kGlobalParamsStore, [&global] { global.StoreIntoSettings(); });
  m_steps.Register(EPageStep::kGlobalParamsShow, [&global] { global.ReloadFromSettings(); });
  m_steps.Register(EPageStep::kGlobalParamsMarkChanged, [&global] { global.MarkAllChanged(); });
  CCSPanelTopCtrl& inputs = *m_currentInputs;
  m_steps.Register(EPageStep::kCurrentInputsRead, [&inputs] { return inputs.Read(); });
  m_steps.Register(EPageStep::kCurrentInputsWrite, [&inputs] { return inputs.Write(); });
  m_steps.Register(EPageStep::kCurrentInputsDefaults, [&inputs] { inputs.Defaults(); });
  m_steps.Register(EPageStep::kCurrentInputsStore, [&inputs] { inputs.StoreIntoSettings(); });
  m_steps.Register(EPageStep::kCurrentInputsShow, [&inputs] { inputs.ReloadFromSettings(); });
  m_steps.Register(EPageStep::kCurrentInputsMarkChanged, [&inputs] { inputs.MarkAllChanged(); });
  CSynchronizationDlg& synchronization = *m_synchronizationTab;
  m_steps.Register(EPageStep::kSynchronizationStore, [&synchronization] { synchronization.StoreIntoSettings(); });
  m_steps.Register(EPageStep::kSynchronizationShow, [&synchronization] { synchronization.ShowSettings(); });
}

void CTarvikConfiguratorDlg::OnRs2ModeChanged(ERs2Mode mode) { m_channelsPage->OnRs2ModeChanged(mode); }

void CTarvikConfiguratorDlg::SubscribeToCore() {
  // Called on workers: each call only posts itself to the window's thread,
  // with copies of what it was handed.
  auto post = OnWindowThread(this, [this](const auto& call) { call(this); });
  m_resultSubscription = m_link.ResultReported().Subscribe([post](ModbusError code, ModemStatus modem) {
    post([code, modem](CTarvikConfiguratorDlg* w) { w->m_statusPanel->ShowResult(code, modem); });
  });
  m_liveValuesSubscription =
      m_queue.LiveValuesRead().Subscribe([post](const SBackgroundRequest&, const ChannelOperationalValues* values) {
        if (!values) return;
        post([copy = *values](CTarvikConfiguratorDlg* w) { w->m_results->ShowValues(copy); });
      });
  m_identificationSubscription =
      m_queue.IdentificationRead().Subscribe([post](const SBackgroundRequest&, const std::string* name) {
        post([name = name ? std::optional<std::string>(*name) : std::nullopt](CTarvikConfiguratorDlg* w) {
          if (const auto caption = w->m_caption.OnIdentification(name)) w->setWindowTitle(QString::fromStdString(*caption));
        });
      });
  m_linkLostSubscription = m_link.LinkLost().Subscribe([post] {
    // A modem link lost for good stops the link.
    post([](CTarvikConfiguratorDlg* w) {
      if (w->m_session->Started()) w->m_session->Toggle();
    });
  });

  // The session tells these on this thread, from within its own calls (the
  // results of workers reach it as queued calls already).
  m_sessionState = m_session->StateChanged().Subscribe([this](ELinkState before, ELinkState now) {
    if (before == ELinkState::kOpening) m_connectionPanel->OnLinkStarted();
    if (now == ELinkState::kClosing) {
      m_statusPanel->Clear();
      m_connectionPanel->OnLinkStopped();
    }
  });
  m_sessionIndicator =
      m_session->IndicatorChanged().Subscribe([this](const SLinkIndicatorView& view) { ShowIndicator(view); });
  // After the queued call that brought the answer: a read-all runs its own
  // dialogs.
  m_sessionReadAll = m_session->ReadAllDue().Subscribe(
      [this] { QTimer::singleShot(0, this, &CTarvikConfiguratorDlg::OnReadAll); });
  m_sessionLinkLost = m_session->LinkLost().Subscribe(
      [this](ModbusError code, ModemStatus modem) { m_statusPanel->ShowResult(code, modem); });
  m_sessionStateShown = m_session->StateToShow().Subscribe([this](const STarvikState& state) {
    const bool cardPresent = m_statusPanel->ShowState(state);
    Page(EPage::kFileManager)->setEnabled(cardPresent);
  });
}


void CTarvikConfiguratorDlg::BuildToolbar() {
  m_toolbar = new QToolBar(this);
  m_toolbar->setObjectName("toolbar");
  m_toolbar->setMovable(false);
  m_toolbar->setFloatable(false);
  m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
  m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_toolbar->setIconSize(QSize(16, 16));
  addToolBar(Qt::TopToolBarArea, m_toolbar);

  static constexpr EToolbarImage kImages[] = {EToolbarImage::kReadAll, EToolbarImage::kSaveAll,
                                              EToolbarImage::kSaveChanged, EToolbarImage::kSaveToFile,
                                              EToolbarImage::kReadFromFile};
  for (const SToolbarButton& entry : CMainWindowTexts::Toolbar()) {
    // The link indicator is a display of its own below.
    if (entry.command == EMainCommand::kNone) continue;
    const bool startStop = entry.command == EMainCommand::kStartStop;
    QAction* a = m_toolbar->addAction(
        ToolbarImage(startStop ? EToolbarImage::kStopped : kImages[static_cast<std::size_t>(entry.image)]), QString());
    a->setObjectName(QString::fromUtf8(entry.objectName.data(), static_cast<qsizetype>(entry.objectName.size())));
    const EMainCommand command = entry.command;
    connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
    m_buttons.emplace_back(a, &entry);
    if (startStop) m_buttonStartStop = a;
  }

  // The link indicator looks like a button but is only a display: it takes
  // no clicks, so it never shows a hot or pressed look.
  m_linkIndicator = new QToolButton(m_toolbar);
  m_linkIndicator->setObjectName("linkIndicator");
  m_linkIndicator->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_linkIndicator->setAutoRaise(true);
  m_linkIndicator->setFocusPolicy(Qt::NoFocus);
  m_linkIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_linkIndicator->setIcon(ToolbarImage(EToolbarImage::kLinkDown));
  m_linkIndicatorAction = m_toolbar->addWidget(m_linkIndicator);
  m_linkIndicatorAction->setObjectName("linkIndicatorAction");
  m_linkIndicatorAction->setVisible(false);

}

void CTarvikConfiguratorDlg::BuildClientArea() {
  auto* client = new QWidget(this);
  client->setObjectName("clientArea");
  auto* grid = new QGridLayout(client);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);

  m_tabs = new QTabWidget(client);
  m_tabs->setObjectName("tabs");
  // All six tabs stay in view at the least window size: no scroll arrows.
  m_tabs->setUsesScrollButtons(false);
  m_tabs->tabBar()->setExpanding(false);
  auto* tabStyle = new CCompactTabStyle(QApplication::style()->name());
  tabStyle->setParent(m_tabs);
  m_tabs->tabBar()->setStyle(tabStyle);
  const SDeviceCommandContext device{m_link, m_queue, m_localization};
  const auto tabs = CMainWindowTexts::Tabs();
  for (int i = 0; i < kPageCount; ++i) {
    QWidget* page = nullptr;
    if (i == static_cast<int>(EPage::kResults)) {
      m_results = new CResultCtrl(m_settings, m_localization, m_queue, m_tabs);
      page = m_results;
    } else if (i == static_cast<int>(EPage::kSettings)) {
      m_channelsPage = new CConfiguratorSettingsCtrl(m_settings, device, m_tabs);
      page = m_channelsPage;
    } else if (i == static_cast<int>(EPage::kFileManager)) {
      m_fileManager = new CFileManagerCtrl(m_settings, device, {}, m_tabs);
      page = m_fileManager;
    } else if (i == static_cast<int>(EPage::kArchivingParams)) {
      m_archivingParams = new CArchivingParamsCtrl(
          m_settings, device, [this](ERs2Mode mode) { OnRs2ModeChanged(mode); }, m_tabs);
      m_archivingParams->SetBusyQuery([this] { return IsBusy(); });
      page = m_archivingParams;
    } else if (i == static_cast<int>(EPage::kCurrentInputs)) {
      m_currentInputs = new CCSPanelTopCtrl(m_settings, device, m_tabs);
      page = m_currentInputs;
    } else {
      m_synchronizationTab = new CSynchronizationDlg(m_settings, m_localization, m_tabs);
      page = m_synchronizationTab;
    }
    const std::string_view name = tabs[static_cast<std::size_t>(i)].objectName;
    page->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    m_pages[static_cast<std::size_t>(i)] = page;
    m_tabs->addTab(page, QString());
  }

  // The connection panel keeps its width at the right edge, from below the
  // toolbar to the bottom; the status panel keeps its height at the bottom.
  CCSPanelRightCtrl::SCallbacks callbacks;
  callbacks.setUpLink = [this](ELinkAction action, bool withSpeed) { return m_session->Reconfigure(action, withSpeed); };
  callbacks.addressChanged = [this](std::uint16_t address) { OnDeviceAddressChanged(address); };
  callbacks.stopLink = [this] {
    if (m_session->Started()) m_session->Toggle();
  };
  m_connectionPanel = new CCSPanelRightCtrl(m_settings, device, std::move(callbacks), client);
  m_connectionPanel->setFixedWidth(ScaleForDpi(220, logicalDpiX()));
  // The synchronization shows its runs at the foot of the connection panel.
  QWidget* area = m_connectionPanel->SynchronizationArea();
  auto* areaLayout = new QVBoxLayout(area);
  areaLayout->setContentsMargins(0, 0, 0, 0);
  m_synchronization = new CSynchronizationArea(m_link, m_settings, m_localization, area);
  // A run waits for the open link (a modem's call up), stops with the link
  // and goes on once it is back.
  m_synchronization->FollowLink(m_session.get());
  areaLayout->addWidget(m_synchronization);
  // Card work of the file manager pauses a run and lets it go on afterwards.
  m_fileManager->SetCardWorkCallbacks(
      [this](EInterruptLevel level) { m_synchronization->Interrupt(level); },
      [this](EInterruptLevel) { m_synchronization->Resume(); });

  m_statusPanel = new CStatusCtrl(m_localization, client);
  // A run's end reaches this thread as a queued call of the controller.
  connect(m_synchronization, &CSynchronizationArea::runEndMessage, m_statusPanel, &CStatusCtrl::ShowMessage);

  grid->addWidget(m_tabs, 0, 0);
  grid->addWidget(m_statusPanel, 1, 0);
  grid->addWidget(m_connectionPanel, 0, 1, 2, 1);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);
  setCentralWidget(client);
  m_tabs->setCurrentIndex(0);
}

void CTarvikConfiguratorDlg::ApplyMinimumSize() {
  const SWindowSize minimum = MainWindowMinimumSize(logicalDpiX(), logicalDpiY());
  setMinimumSize(minimum.width, minimum.height);
  resize(minimum.width, minimum.height);
}

void CTarvikConfiguratorDlg::showEvent(QShowEvent* event) {
  // Moved to a screen of another resolution: the least size follows it.
  if (!m_screenWatched && windowHandle()) {
    m_screenWatched = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this] {
      const SWindowSize minimum = MainWindowMinimumSize(logicalDpiX(), logicalDpiY());
      setMinimumSize(minimum.width, minimum.height);
    });
  }
  QMainWindow::showEvent(event);
}

void CTarvikConfiguratorDlg::ShowIndicator(const SLinkIndicatorView& view) {
  m_buttonStartStop->setIcon(ToolbarImage(view.started ? EToolbarImage::kStarted : EToolbarImage::kStopped));
  m_linkIndicatorAction->setVisible(view.started);
  m_linkShownUp = view.connected;
  m_fileManager->SetLinkUp(m_linkShownUp);
  m_linkIndicator->setIcon(ToolbarImage(m_linkShownUp ? EToolbarImage::kLinkUp : EToolbarImage::kLinkDown));
  m_linkIndicator->setText(Q(m_session->IndicatorRules().IndicatorText(m_localization)));
  if (!view.countingLostSeconds) {
    m_lostTimer->stop();
  } else if (!m_lostTimer->isActive()) {
    m_lostTimer->start();
  }
}

SLinkActionOutcome CTarvikConfiguratorDlg::RunLinkAction(ELinkAction action, bool withSpeed) {
  auto operation = std::make_unique<CLinkControlOperation>(m_link, action, m_settings, withSpeed);
  const CLinkControlOperation* raw = operation.get();
  const bool dial = action == ELinkAction::kOpen && m_settings.ConnectionType() == EConnectionType::kModem &&
                    !m_settings.phone_number.empty();
  // The dialog owns the operation: its outcome is read while the dialog lives.
  std::unique_ptr<CLongRunDlgBase> dialog;
  if (dial) {
    dialog = std::make_unique<CModemConnectDlg>(std::move(operation), m_settings.phone_number,
                                                [raw] { return raw->Completed() && !raw->LinkToBeStopped(); },
                                                m_localization, this);
  } else {
    dialog = std::make_unique<CLongRunDlg>(std::move(operation), m_localization, this);
  }
  dialog->RunModal();
  return {raw->Completed(), raw->PortOpen(), raw->LinkToBeStopped()};
}

void CTarvikConfiguratorDlg::OnStartStop() {
  if (m_session->Busy()) return;
  if (!m_session->Started()) {
    // The link starts the way the connection panel shows, with the modem's
    // number and repeat count as typed there.
    m_settings.SetConnectionType(m_connectionPanel->ChosenConnectionType());
    if (m_settings.ConnectionType() == EConnectionType::kTcp) m_connectionPanel->StoreTcpFields();
    if (m_settings.ConnectionType() == EConnectionType::kModem) {
      m_settings.phone_number = m_connectionPanel->PhoneNumber();
      if (const int repeats = m_connectionPanel->RepeatCount(); repeats > 0) m_settings.modem_repeat_count = repeats;
      m_connectionPanel->MarkModemFieldsApplied();
    }
  }
  m_session->Toggle();
}

void CTarvikConfiguratorDlg::RunGuarded(EPageSequence command) {
  bool& running = m_commandRunning[static_cast<std::size_t>(command)];
  if (running) return;
  running = true;
  m_steps.Run(command, m_settings.polling_allowed);
  running = false;
}

QString CTarvikConfiguratorDlg::AskConfigurationFile(bool save) {
  // The toolkit's own dialog: the same on every desktop, and one that window
  // tests can fill in.
  QFileDialog dialog(this);
  dialog.setObjectName("configFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(QStringLiteral("Config files (*.cfg)"));
  dialog.setDefaultSuffix(QStringLiteral("cfg"));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void CTarvikConfiguratorDlg::ShowFileError(const QString& path) {
  QMessageBox box(QMessageBox::Warning, Q(m_localization.GetString(IDS_FILE_ERROR)),
                  Q(m_localization.GetString(IDS_FILE_OPEN_ERROR)) + QStringLiteral("\n") + path, QMessageBox::Ok,
                  this);
  box.setObjectName("fileErrorBox");
  box.exec();
}

void CTarvikConfiguratorDlg::OnSaveToFile() {
  if (m_fileCommandRunning) return;
  m_fileCommandRunning = true;
  const QString path = AskConfigurationFile(true);
  if (!path.isEmpty() &&
      !SaveConfigurationFile(m_settings, path.toStdString(),
                             [this] { m_steps.Run(EPageSequence::kStoreToSettings); })) {
    ShowFileError(path);
  }
  m_fileCommandRunning = false;
}

void CTarvikConfiguratorDlg::OnReadFromFile() {
  if (m_fileCommandRunning) return;
  m_fileCommandRunning = true;
  const QString path = AskConfigurationFile(false);
  std::vector<SLimitedValue> limited;
  if (!path.isEmpty() &&
      !LoadConfigurationFile(
          m_settings, path.toStdString(), [this] { m_steps.Run(EPageSequence::kShowFromSettings); },
          [this] { m_steps.Run(EPageSequence::kMarkLoadedAsChanged); }, &limited)) {
    ShowFileError(path);
  } else if (!limited.empty()) {
    // The file held values its fields could not: the pages show them
    // changed into ones they can, and the operator learns which.
    QMessageBox box(QMessageBox::Warning, Q(m_localization.GetString(IDS_MENU_LOAD_SETTINGS)),
                    Q(LimitedValuesMessage(limited, m_localization)), QMessageBox::Ok, this);
    box.setObjectName("limitedValuesBox");
    box.exec();
  }
  m_fileCommandRunning = false;
}

void CTarvikConfiguratorDlg::OnReadAll() { RunGuarded(EPageSequence::kReadAll); }
void CTarvikConfiguratorDlg::OnSaveAll() { RunGuarded(EPageSequence::kWriteAll); }
void CTarvikConfiguratorDlg::OnSaveChanged() { RunGuarded(EPageSequence::kWriteChanged); }
void CTarvikConfiguratorDlg::OnSetDefault() { RunGuarded(EPageSequence::kDefaults); }

void CTarvikConfiguratorDlg::BuildMenus() {
  QMenu* menu = nullptr;
  for (const SMainMenuEntry& entry : CMainWindowTexts::Menu()) {
    const QString name = QString::fromUtf8(entry.objectName.data(), static_cast<qsizetype>(entry.objectName.size()));
    if (entry.command == EMainCommand::kNone) {
      menu = menuBar()->addMenu(QString());
      menu->setObjectName(name);
      m_menus.emplace_back(menu, &entry);
      if (name == QLatin1String("menuLanguage")) m_languageMenu = menu;
      continue;
    }
    // The text names the key after a tab; the window's accelerators bind it.
    QAction* a = menu->addAction(QString());
    a->setObjectName(name);
    const EMainCommand command = entry.command;
    connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
    m_menuItems.emplace_back(a, &entry);
    if (entry.separatorAfter) menu->addSeparator();
  }
}

void CTarvikConfiguratorDlg::BuildAccelerators() {
  // The keys reach the window while it or one of its pages has the focus;
  // a modal dialog of a command takes them away until it closes.
  for (const SMainAccelerator& accelerator : CMainWindowTexts::Accelerators()) {
    const QString keys = QString::fromUtf8(accelerator.keys.data(), static_cast<qsizetype>(accelerator.keys.size()));
    auto* shortcut = new QShortcut(QKeySequence::fromString(keys, QKeySequence::PortableText), this);
    shortcut->setObjectName(QStringLiteral("shortcut ") + keys);
    shortcut->setContext(Qt::WindowShortcut);
    const EMainCommand command = accelerator.command;
    connect(shortcut, &QShortcut::activated, this, [this, command] { RunCommand(command); });
  }
}

void CTarvikConfiguratorDlg::RunCommand(EMainCommand command) {
  switch (command) {
    case EMainCommand::kLoadSettings: OnReadFromFile(); break;
    case EMainCommand::kSaveSettings: OnSaveToFile(); break;
    case EMainCommand::kExit: OnFileExit(); break;
    case EMainCommand::kReadAll: OnReadAll(); break;
    case EMainCommand::kWriteAll: OnSaveAll(); break;
    case EMainCommand::kWriteChanged: OnSaveChanged(); break;
    case EMainCommand::kDefaults: OnSetDefault(); break;
    case EMainCommand::kHelp: OnHelp(); break;
    case EMainCommand::kGoToSite: OnGoToSite(); break;
    case EMainCommand::kAbout: OnAbout(); break;
    case EMainCommand::kStartStop: OnStartStop(); break;
    case EMainCommand::kFileManagerCopy:
    case EMainCommand::kFileManagerDelete:
    case EMainCommand::kFileManagerCreateFolder:
    case EMainCommand::kFileManagerRefresh:
      // Only while the window is visible; the file manager enables each.
      if (m_fileManagerCommand && isVisible()) m_fileManagerCommand(command);
      break;
    case EMainCommand::kNone: break;
  }
}

void CTarvikConfiguratorDlg::OnDeviceAddressChanged(std::uint16_t address) {
  m_session->SetDeviceAddress(static_cast<std::uint8_t>(address));
  m_results->SetDeviceAddress(address);
  m_archivingParams->SetDeviceAddress(static_cast<std::uint8_t>(address));
}

bool CTarvikConfiguratorDlg::IsBusy() const {
  return m_session->Busy() || m_fileCommandRunning ||
         std::any_of(m_commandRunning.begin(), m_commandRunning.end(), [](bool running) { return running; });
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

  setWindowTitle(Q(m_caption.Relabel()));
  for (const auto& [menu, entry] : m_menus) menu->setTitle(Q(CMainWindowTexts::MenuText(m_localization, *entry)));
  for (const auto& [action, entry] : m_menuItems) action->setText(Q(CMainWindowTexts::MenuText(m_localization, *entry)));
  for (const auto& [action, entry] : m_buttons) action->setText(Q(CMainWindowTexts::ToolbarText(m_localization, *entry)));
  m_linkIndicator->setText(text(m_linkShownUp ? IDS_CONNECTION_ACTIVE : IDS_CONNECTION_INACTIVE));

  const auto tabs = CMainWindowTexts::Tabs();
  for (int i = 0; i < kPageCount; ++i) m_tabs->setTabText(i, text(tabs[static_cast<std::size_t>(i)].text));
  m_statusPanel->Relabel();
  m_results->Relabel();
  m_channelsPage->Channels().Relabel();
  m_currentInputs->Relabel();
  m_archivingParams->Relabel();
  m_connectionPanel->Relabel();
  m_fileManager->Relabel();
  m_synchronizationTab->Relabel();
  m_synchronization->Relabel();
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
  const std::filesystem::path file = FindHelpFile(HelpFolders(), m_localization.GetLanguageName());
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

CWindowClose::EModal CTarvikConfiguratorDlg::ShownModal() const {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return CWindowClose::EModal::kNone;
  return qobject_cast<CLongRunDlgBase*>(modal) ? CWindowClose::EModal::kBusyDialog : CWindowClose::EModal::kOther;
}

void CTarvikConfiguratorDlg::ApplyClose(CWindowClose::EStep step) {
  switch (step) {
    case CWindowClose::EStep::kNothing:
      break;
    case CWindowClose::EStep::kCancelBusy:
      // The dialog ends when its worker has returned.
      if (auto* busy = qobject_cast<CLongRunDlgBase*>(QApplication::activeModalWidget())) busy->reject();
      break;
    case CWindowClose::EStep::kClose:
      close();
      break;
  }
}

bool CTarvikConfiguratorDlg::event(QEvent* event) {
  if ((event->type() == QEvent::WindowUnblocked || event->type() == QEvent::WindowBlocked) && m_close.Pending()) {
    // Looked at once the code that opened or closed the dialog has gone on:
    // the window closes only from its own event loop.
    QMetaObject::invokeMethod(
        this, [this] { ApplyClose(m_close.OnModalChanged(ShownModal())); }, Qt::QueuedConnection);
  }
  return QMainWindow::event(event);
}

void CTarvikConfiguratorDlg::closeEvent(QCloseEvent* event) {
  // No background request is served once the window is closing.
  m_session->Shutdown();
  m_pollTimer->stop();
  // A run stops with the window; its box closes.
  m_synchronization->Shutdown();
  if (!m_exitWithoutSaving && m_settings.ApplicationMode() == EApplicationMode::kWindow) {
    // What the panels show is what the next run starts with.
    m_steps.Run(EPageSequence::kStoreToSettings);
    SaveSettings();
  }
  event->accept();
}

}  // namespace tarvik
