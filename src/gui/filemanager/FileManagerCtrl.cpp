/*
 * Drives two file panels side by side, a local folder and the logger's card, and the toolbar
 * commands on them. Local folders are listed by a worker while the window stays usable:
 * ListLocal() starts it and LocalListingFinished() shows the outcome. Card work runs behind modal
 * dialogs instead. Since such a dialog keeps the event loop going, m_busy keeps refreshing,
 * copying, deleting and folder creation from starting inside one another. The panel focused last,
 * kept in m_focused, decides what Delete() acts on, and m_toolbar decides which buttons are
 * enabled.
 */
#include "gui/filemanager/FileManagerCtrl.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/base/OperationRunner.h"
#include "core/devicelink/DeviceCommandTypes.h"
#include "core/devicelink/DeviceOperation.h"
#include "core/filemanager/ArchiveSelection.h"
#include "core/filemanager/CardListing.h"
#include "core/filemanager/FileManagerCommands.h"
#include "core/filemanager/FileRowTexts.h"
#include "core/filemanager/LocalListingOperation.h"
#include "core/filemanager/MountedFileSystems.h"
#include "core/filemanager/PanelFolder.h"
#include "core/operations/CopyFilesFoldersOperation.h"
#include "core/operations/CopyRequest.h"
#include "core/operations/DeleteFilesFoldersDeviceOperation.h"
#include "core/operations/DeleteFilesFoldersOperation.h"
#include "gui/archive/ArchiveCommands.h"
#include "gui/controls/WindowThread.h"
#include "gui/filemanager/CreateFolderDlg.h"
#include "gui/filemanager/FilePanelCtrl.h"
#include "gui/operations/CopyFilesDialog.h"
#include "gui/operations/LongRunDlg.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QStyle::StandardPixmap ButtonImage(EFileManagerButton button) {
  switch (button) {
    case EFileManagerButton::kRefresh: return QStyle::SP_BrowserReload;
    case EFileManagerButton::kCopy: return QStyle::SP_ArrowLeft;
    case EFileManagerButton::kDelete: return QStyle::SP_TrashIcon;
    case EFileManagerButton::kCreateFolder: return QStyle::SP_FileDialogNewFolder;
    case EFileManagerButton::kCheckSign: return QStyle::SP_DialogApplyButton;
    case EFileManagerButton::kRemoveSign: return QStyle::SP_DialogDiscardButton;
    case EFileManagerButton::kMerge: return QStyle::SP_FileDialogListView;
    case EFileManagerButton::kThreeExtremes: return QStyle::SP_FileDialogDetailedView;
    case EFileManagerButton::kSelectByRange: return QStyle::SP_FileDialogContentsView;
  }
  return QStyle::SP_FileIcon;
}

// The command toolbar keeps its buttons close, so that all nine fit beside
// the connection panel at the least window size: no room between the
// buttons or around them, and no blank after a button's text (the toolkit
// keeps two spaces there; the icon keeps its own room before it).
class CCompactToolBarStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    // Only these two metrics are forced to 0; the rest come from the base style.
    if (metric == PM_ToolBarItemSpacing || metric == PM_ToolBarItemMargin) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (type == CT_ToolButton && button && button->toolButtonStyle == Qt::ToolButtonTextBesideIcon &&
        !button->text.isEmpty()) {
      // Takes the width of two spaces off a button with text beside its icon: at 4 pixels a space,
      // 8 pixels less. Buttons without text and options that are no tool button keep the size the
      // base style gives.
      size.rwidth() -= 2 * button->fontMetrics.horizontalAdvance(QLatin1Char(' '));
    }
    return size;
  }
};

QStyle::StandardPixmap PlaceImage(EMountKind kind) {
  switch (kind) {
    case EMountKind::kNetwork: return QStyle::SP_DriveNetIcon;
    case EMountKind::kOptical: return QStyle::SP_DriveCDIcon;
    // Local mounts leave the switch and get the hard disk icon, as would a kind not listed.
    case EMountKind::kLocal: break;
  }
  return QStyle::SP_DriveHDIcon;
}

}  // namespace

CFileManagerCtrl::CFileManagerCtrl(SAppSettings& settings, const SDeviceCommandContext& device,
                                   const std::string& localFolder, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_device(device) {
  setObjectName("fileManagerPanel");
  m_commands = new QToolBar(this);
  m_commands->setObjectName("fileManagerToolbar");
  m_commands->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_commands->setIconSize(QSize(16, 16));
  // Made after the toolbar, so that it goes after the toolbar's buttons.
  m_compactStyle = new CCompactToolBarStyle(QApplication::style()->name());
  // setStyle() does not take ownership of a style, so the page becomes its parent and deletes it.
  // The proxy is built from the style's name and thus wraps an instance of its own, not the one
  // the application uses.
  m_compactStyle->setParent(this);
  m_commands->setStyle(m_compactStyle);
  m_places = new QToolBar(this);
  m_places->setObjectName("placeBar");
  m_places->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_places->setIconSize(QSize(16, 16));

  m_local = new CFilePanelCtrl(this);
  m_local->setObjectName("localList");
  m_card = new CFilePanelCtrl(this);
  m_card->setObjectName("cardList");
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
  };
  m_localSpace = label("localSpaceLabel");
  m_cardSpace = label("cardSpaceLabel");
  m_localPath = label("localPathLabel");
  m_cardPath = label("cardPathLabel");
  m_localSpace->hide();
  m_cardSpace->hide();

  auto* grid = new QGridLayout;
  grid->setContentsMargins(3, 0, 3, 0);
  grid->setVerticalSpacing(2);
  grid->addWidget(m_localSpace, 0, 0);
  grid->addWidget(m_cardSpace, 0, 1);
  grid->addWidget(m_localPath, 1, 0);
  grid->addWidget(m_cardPath, 1, 1);
  grid->addWidget(m_local, 2, 0);
  grid->addWidget(m_card, 2, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);
  auto* placeRow = new QGridLayout;
  placeRow->setContentsMargins(0, 0, 0, 0);
  placeRow->addWidget(m_places, 0, 0);
  // Two columns of equal stretch with the second left empty: the place bar gets the left half,
  // above the local panel it controls.
  placeRow->setColumnStretch(0, 1);
  placeRow->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_commands);
  layout->addLayout(placeRow);
  layout->addLayout(grid, 1);

  // Creates the actions that Relabel() gives their texts, so it has to run first.
  BuildToolbar();
  connect(m_local, &CFilePanelCtrl::focusReceived, this, &CFileManagerCtrl::OnLocalFocused);
  connect(m_card, &CFilePanelCtrl::focusReceived, this, &CFileManagerCtrl::OnCardFocused);
  connect(m_local, &CFilePanelCtrl::itemSelectionChanged, this, &CFileManagerCtrl::OnLocalSelectionChanged);
  // Nothing is put between folder and name, so m_localFolder must already end with the separator.
  connect(m_local, &CFilePanelCtrl::openRequested, this,
          [this](const QString& name) { ListLocal(m_localFolder + name.toStdString()); });
  connect(m_card, &CFilePanelCtrl::openRequested, this,
          [this](const QString& name) { ListCard(m_cardFolder + name.toStdString()); });

  Relabel();
  RebuildPlaces();
  // An empty start folder means the current directory.
  ListLocal(localFolder.empty() ? std::string(".") : localFolder);
}

CFileManagerCtrl::~CFileManagerCtrl() {
  // The worker's report must not reach a window that is going.
  m_localFinished.Reset();
  m_localRunner.reset();
}

void CFileManagerCtrl::BuildToolbar() {
  for (const SFileManagerButton& entry : FileManagerButtons()) {
    auto* action = new QAction(style()->standardIcon(ButtonImage(entry.button)), QString(), m_commands);
    action->setObjectName(entry.name);
    m_commands->addAction(action);
    if (QWidget* button = m_commands->widgetForAction(action)) {
      button->setObjectName(entry.name);
      // A style set on the toolbar does not pass to its child widgets, so each button gets it as
      // well.
      button->setStyle(m_compactStyle);
    }
    // The array is indexed by the button's enum value, whatever the order on the toolbar;
    // ApplyToolbar() and Relabel() find the action the same way.
    m_actions[static_cast<std::size_t>(entry.button)] = action;
    const EFileManagerButton which = entry.button;
    connect(action, &QAction::triggered, this, [this, which] {
      switch (which) {
        case EFileManagerButton::kRefresh: Refresh(); break;
        case EFileManagerButton::kCopy: CopyFromCard(); break;
        case EFileManagerButton::kDelete: Delete(); break;
        case EFileManagerButton::kCreateFolder: CreateFolder(); break;
        // The remaining five buttons work on the selected archive files.
        default: RunArchiveCommand(which); break;
      }
    });
  }
  ApplyToolbar();
}

void CFileManagerCtrl::ApplyToolbar() {
  for (const SFileManagerButton& entry : FileManagerButtons())
    m_actions[static_cast<std::size_t>(entry.button)]->setEnabled(m_toolbar.IsEnabled(entry.button));
}

void CFileManagerCtrl::Relabel() {
  const CLocalization& localization = m_device.localization;
  for (const SFileManagerButton& entry : FileManagerButtons()) {
    QAction* action = m_actions[static_cast<std::size_t>(entry.button)];
    action->setText(Q(localization.GetString(entry.text)));
    action->setToolTip(action->text());
  }
  m_local->Relabel(localization);
  m_card->Relabel(localization);
  m_cardPath->setText(Q(CardPathLabel(m_cardFolder)));
  ShowLocalSpace();
  ShowCardSpace();
}

void CFileManagerCtrl::RebuildPlaces() {
  m_places->clear();
  for (const SMountedFileSystem& place : ListMountedFileSystems()) {
    QAction* action = m_places->addAction(style()->standardIcon(PlaceImage(place.kind)), Q(place.mountPoint));
    action->setToolTip(Q(place.mountPoint));
    // The lambda needs a copy of its own: the list this comes from is gone once the loop ends.
    const std::string root = place.mountPoint;
    connect(action, &QAction::triggered, this, [this, root] { ListLocal(root); });
  }
}

// --- Local listing ---

void CFileManagerCtrl::ListLocal(const std::string& path) {
  if (m_localRunner) {
    // The listing under way is shown and this one follows it.
    m_pendingLocal = path;
    // A later request overwrites a waiting one, and the result of the listing under way is then
    // discarded. Asked for A, B and C in quick succession, A runs, C replaces B, and only C is
    // shown.
    return;
  }
  m_localRunner =
      std::make_unique<COperationRunner>(std::make_unique<CLocalListingOperation>(path, m_local->Sort()));
  m_localFinished = m_localRunner->Finished().Subscribe(OnWindowThread(this, [this](int) { LocalListingFinished(); }));
  // Started only after subscribing, so that a short listing cannot finish before anyone hears of
  // it.
  m_localRunner->Start();
}

void CFileManagerCtrl::LocalListingFinished() {
  // The report can arrive before the worker has fully returned; its results are read only after
  // this wait.
  m_localRunner->Wait();
  m_localFinished.Reset();
  // Moving the runner out leaves m_localRunner null, which ListLocal() takes as idle; otherwise
  // the pending listing would only be put off again. The local variable keeps the operation alive
  // until this method returns.
  const std::unique_ptr<COperationRunner> runner = std::move(m_localRunner);
  auto& operation = static_cast<CLocalListingOperation&>(runner->Operation());
  if (m_pendingLocal) {
    // Asked for another folder meanwhile: only that one is shown.
    const std::string next = std::move(*m_pendingLocal);
    m_pendingLocal.reset();
    ListLocal(next);
    return;
  }
  SLocalListing& listing = operation.Listing();
  m_localFolder = listing.folder;
  // The rows are moved out of the listing, which is not needed afterwards. The panel is given the
  // sorting the operation reports, rather than being left to assume its current one.
  m_local->SetRows(std::move(listing.rows), listing.selectName, operation.SortedBy());
  m_localPath->setText(Q(m_localFolder));
  // Figures of the previous folder are dropped when the operation has none, which hides the label.
  if (operation.HasSpace())
    m_localSpaceBytes = std::make_pair(operation.Space().freeBytes, operation.Space().totalBytes);
  else
    m_localSpaceBytes.reset();
  ShowLocalSpace();
  // Reached only for a listing that is shown; one replaced by a pending request ends without the
  // signal.
  emit localListed();
}

void CFileManagerCtrl::ShowLocalSpace() {
  if (!m_localSpaceBytes) {
    m_localSpace->hide();
    return;
  }
  m_localSpace->setText(Q(SpaceText(m_device.localization, m_localSpaceBytes->first, m_localSpaceBytes->second)));
  m_localSpace->show();
}

// --- The card ---

std::uint8_t CFileManagerCtrl::Address() const { return static_cast<std::uint8_t>(m_settings.device_address); }

void CFileManagerCtrl::CardWorkStarts(EInterruptLevel level) {
  // The callback is optional, and calling an empty std::function would throw.
  if (m_cardWorkStarts) m_cardWorkStarts(level);
}

void CFileManagerCtrl::CardWorkEnds(EInterruptLevel level) {
  if (m_cardWorkEnds) m_cardWorkEnds(level);
}

void CFileManagerCtrl::ListCard(const std::string& path) {
  CardWorkStarts(EInterruptLevel::kCardListing);
  const SPanelFolder folder = CardPanelFolder(path);
  auto done = RunDeviceCommand(
      this, m_device, MakeDeviceRequest<DeviceCommand::GetDirectoryListing>(Address(), CardListingPattern(folder.folder)));
  // An empty result means the operator cancelled. Then, and after an incomplete answer, the panel
  // keeps its folder and rows, and m_cardListed is not set, so ListsCardWhenShown() still sees a
  // card that was never listed as unlisted.
  if (done && IsCardListingComplete(done->failed, done->resultCode)) {
    if (const auto* entries = ResultOf<DeviceCommand::GetDirectoryListing>(*done)) {
      m_cardFolder = folder.folder;
      m_cardPath->setText(Q(CardPathLabel(m_cardFolder)));
      m_card->SetRows(CardRows(*entries, m_cardFolder), folder.selectName);
      m_cardListed = true;
    }
  }
  // Reached on success, failure and cancel alike, so the start announced above is matched by its
  // end.
  CardWorkEnds(EInterruptLevel::kCardListing);
}

void CFileManagerCtrl::RefreshCard() {
  ReadCardStatus();
  // Asked after the status read, whose dialog let other events run that may have changed the
  // panel's state.
  if (m_card->isEnabled()) ListCard(m_cardFolder);
}

void CFileManagerCtrl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The card is read once the show is over, behind the busy dialogs of
  // Refresh: the device work runs on a worker while the window's loop goes on.
  if (!m_listingOnShow && ListsCardWhenShown(m_linkUp, m_card->isEnabled(), m_cardListed)) {
    // One listing is queued at a time: showing the page twice before it runs adds no second one.
    m_listingOnShow = true;
    QMetaObject::invokeMethod(this, [this] { ListCardOnShow(); }, Qt::QueuedConnection);
  }
}

void CFileManagerCtrl::ListCardOnShow() {
  // Cleared before the checks, so that a show after an early return can queue a listing again.
  m_listingOnShow = false;
  // Meanwhile the page may have gone out of view, the link may be lost, a
  // command of the page or another window may be running: the next show
  // lists the card then.
  if (m_busy || !isVisible() || QApplication::activeModalWidget() ||
      !ListsCardWhenShown(m_linkUp, m_card->isEnabled(), m_cardListed)) {
    return;
  }
  m_busy = true;
  RefreshCard();
  m_busy = false;
}

void CFileManagerCtrl::ReadCardStatus() {
  // A short read: the polling goes on meanwhile.
  auto operation = std::make_unique<CDeviceOperation>(
      m_device.link, MakeDeviceRequest<DeviceCommand::GetCardStatus>(Address()));
  // The reference must be taken before the operation is moved away. It stays valid afterwards, as
  // only the owning pointer moves and the dialog keeps the operation to the end of this method.
  const SDeviceRequest& done = operation->Request();
  CLongRunDlg dialog(std::move(operation), m_device.localization, this);
  // A result other than 1 leaves the last known status in place.
  if (dialog.RunModal(false) == 1)
    m_cardStatus = CardStatusAfterRefresh(m_cardStatus, ResultOf<DeviceCommand::GetCardStatus>(done), done.resultCode);
  ShowCardSpace();
}

void CFileManagerCtrl::ShowCardSpace() {
  if (!ShowsCardSpace(m_cardStatus)) {
    m_cardSpace->hide();
    return;
  }
  m_cardSpace->setText(Q(SpaceText(m_device.localization, m_cardStatus.free_space, m_cardStatus.capacity)));
  m_cardSpace->show();
}

// --- Toolbar enabling ---

void CFileManagerCtrl::OnLocalFocused() {
  // Kept for Delete(), which picks its target by the panel focused last, not by where the focus is
  // at that moment.
  m_focused = m_local;
  const SArchiveSelection counts = CountArchiveSelection(m_local->Rows(), m_local->SelectedIndices());
  m_toolbar.LocalFocused(counts.selected, counts.archiveFiles);
  ApplyToolbar();
}

void CFileManagerCtrl::OnLocalSelectionChanged() {
  const SArchiveSelection counts = CountArchiveSelection(m_local->Rows(), m_local->SelectedIndices());
  m_toolbar.LocalSelectionChanged(counts.selected, counts.archiveFiles);
  ApplyToolbar();
}

void CFileManagerCtrl::OnCardFocused() {
  m_focused = m_card;
  m_toolbar.CardFocused();
  ApplyToolbar();
}

// --- Commands ---

void CFileManagerCtrl::RunCommand(EMainCommand command) {
  if (!isEnabled()) return;
  auto run = [this](EFileManagerButton button, void (CFileManagerCtrl::*method)()) {
    // A command runs only if its toolbar button is enabled, so both ways in obey the state set by
    // ApplyToolbar().
    if (Button(button)->isEnabled()) (this->*method)();
  };
  switch (command) {
    case EMainCommand::kFileManagerCopy: run(EFileManagerButton::kCopy, &CFileManagerCtrl::CopyFromCard); break;
    case EMainCommand::kFileManagerDelete: run(EFileManagerButton::kDelete, &CFileManagerCtrl::Delete); break;
    case EMainCommand::kFileManagerCreateFolder:
      run(EFileManagerButton::kCreateFolder, &CFileManagerCtrl::CreateFolder);
      break;
    case EMainCommand::kFileManagerRefresh: run(EFileManagerButton::kRefresh, &CFileManagerCtrl::Refresh); break;
    default: break;
  }
}

void CFileManagerCtrl::Refresh() {
  if (m_busy) return;
  m_busy = true;
  RebuildPlaces();
  // The folder is empty until a first listing has come in. The call only starts the worker, so the
  // local list is read while RefreshCard() talks to the card.
  ListLocal(m_localFolder.empty() ? std::string(".") : m_localFolder);
  RefreshCard();
  m_busy = false;
}

void CFileManagerCtrl::CopyFromCard() {
  if (m_busy) return;
  std::vector<CFileFolderInfo> selection = m_card->SelectedRows();
  // Left before m_busy and the work callback are set, so an empty selection needs no undoing.
  if (selection.empty()) return;
  m_busy = true;
  CardWorkStarts(EInterruptLevel::kCopy);
  auto request = std::make_unique<SCopyRequest>();
  request->selection = std::move(selection);
  request->destination = m_localFolder;
  request->source = m_cardFolder;
  CCopyFilesDialog dialog(std::make_unique<CCopyFilesFoldersOperation>(m_device.link, Address(), std::move(request)),
                          m_device.localization, this);
  dialog.SetBackgroundQueue(&m_device.queue);
  dialog.RunModal(true);
  // Done whatever the result, as a cancelled or failed copy may have left files in the folder.
  ListLocal(m_localFolder);
  CardWorkEnds(EInterruptLevel::kCopy);
  m_busy = false;
}

void CFileManagerCtrl::Delete() {
  if (m_busy) return;
  const EDeleteTarget target = DeleteTarget(m_focused == m_local, m_local->SelectedIndices().size(),
                                            m_focused == m_card, m_card->SelectedIndices().size());
  if (target == EDeleteTarget::kNone) return;
  const CLocalization& localization = m_device.localization;
  QMessageBox box(QMessageBox::Question, Q(localization.GetString(IDS_MAINFORM_CAPTION)),
                  Q(localization.GetString(IDS_CONFIRM_DELETE)), QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName("deleteConfirmBox");
  // Any answer but Yes, closing the box included, ends here with nothing deleted.
  if (box.exec() != QMessageBox::Yes) return;
  m_busy = true;
  if (target == EDeleteTarget::kLocal) {
    CLongRunDlg dialog(std::make_unique<CDeleteFilesFoldersOperation>(m_local->SelectedRows()), localization, this);
    dialog.RunModal();
    ListLocal(m_localFolder);
  } else {
    CardWorkStarts(EInterruptLevel::kDelete);
    // The rows are fetched only now, after the question; should there be none, the device is left
    // alone and only the end of the work is announced.
    std::vector<CFileFolderInfo> entries = m_card->SelectedRows();
    if (!entries.empty()) {
      CLongRunDlg dialog(
          std::make_unique<CDeleteFilesFoldersDeviceOperation>(m_device.link, Address(), std::move(entries)),
          localization, this);
      dialog.SetBackgroundQueue(&m_device.queue);
      dialog.RunModal(true);
      // The listing announces its own work inside the deletion: kDelete starts, kCardListing
      // starts and ends, then kDelete ends. Whoever sets the callbacks has to cope with this
      // nesting.
      ListCard(std::string());
    }
    CardWorkEnds(EInterruptLevel::kDelete);
  }
  m_busy = false;
}

void CFileManagerCtrl::CreateFolder() {
  if (m_busy) return;
  m_busy = true;
  CCreateFolderDlg dialog(m_device.localization, this);
  if (dialog.exec() == QDialog::Accepted) {
    const ECreateFolderOutcome outcome = CreateLocalFolder(m_localFolder, dialog.FolderName());
    if (const auto message = CreateFolderMessage(outcome)) {
      QMessageBox box(QMessageBox::Critical, Q(m_device.localization.GetString(IDS_MAINFORM_CAPTION)),
                      Q(m_device.localization.GetString(*message)), QMessageBox::Ok, this);
      box.setObjectName("createFolderBox");
      box.exec();
    }
    // Asked separately from the message, so an outcome that shows an error can still bring a new
    // listing.
    if (ListsAgainAfter(outcome)) ListLocal(m_localFolder);
  }
  m_busy = false;
}

void CFileManagerCtrl::RunArchiveCommand(EFileManagerButton button) {
  // Taken from the local panel whichever panel is focused; the card's selection plays no part.
  const std::vector<CFileFolderInfo> files =
      SelectedArchiveFiles(m_local->Rows(), m_local->SelectedIndices(), m_localFolder);
  const SArchiveCommandContext context{this, m_device.localization};
  switch (button) {
    case EFileManagerButton::kCheckSign: RunCheckSignature(context, files); break;
    case EFileManagerButton::kRemoveSign: RunRemoveSignature(context, files); break;
    case EFileManagerButton::kMerge: RunMergeFiles(context, files); break;
    case EFileManagerButton::kThreeExtremes: RunThreeExtremes(context, files); break;
    case EFileManagerButton::kSelectByRange: RunSelectByRange(context, files); break;
    // Refresh, copy, delete and create folder are handled in BuildToolbar() and have no case here.
    default: break;
  }
}

}  // namespace tarvik
