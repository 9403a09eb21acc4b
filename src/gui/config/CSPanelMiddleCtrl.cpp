/*
 * Shows the archive channels as a table and moves their records between the logger, the settings
 * and the screen. The values live in m_state; the methods here end an open cell edit where needed,
 * pass channel numbers or a row on, and hand results back to the state. Both transfers with the
 * logger go through ReadChannels() and WriteChannels(), which m_busy keeps from overlapping.
 * BuildColumns() has to run before Relabel(), which uses the model.
 */
#include "gui/config/CSPanelMiddleCtrl.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/devicelink/DeviceCommandTypes.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "gui/config/StateTableColumns.h"
#include "gui/controls/ListCtrlEx.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The cast is unchecked, so the table's column numbers and the values of EChannelColumn must stay
// in step.
EChannelColumn Column(int column) { return static_cast<EChannelColumn>(column); }

}  // namespace

CCSPanelMiddleCtrl::CCSPanelMiddleCtrl(SAppSettings& settings, const SDeviceCommandContext& device, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_device(device), m_state(settings, device.localization) {
  setObjectName("channelsPanel");
  m_list = new CListCtrlEx(this);
  m_list->setObjectName("channelsList");
  m_save = new QPushButton(this);
  m_save->setObjectName("channelsSaveButton");
  m_read = new QPushButton(this);
  m_read->setObjectName("channelsReadButton");
  m_defaults = new QPushButton(this);
  m_defaults->setObjectName("channelsDefaultsButton");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_save);
  buttons->addWidget(m_read);
  buttons->addWidget(m_defaults);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);

  connect(m_save, &QPushButton::clicked, this, &CCSPanelMiddleCtrl::WriteAll);
  connect(m_read, &QPushButton::clicked, this, &CCSPanelMiddleCtrl::ReadAll);
  connect(m_defaults, &QPushButton::clicked, this, &CCSPanelMiddleCtrl::Defaults);

  BuildColumns();
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_list, &QWidget::customContextMenuRequested, this, &CCSPanelMiddleCtrl::ShowMenu);
  // The state ignores a click elsewhere than on a check box.
  connect(m_list, &CListCtrlEx::cellClicked, this, [this](int row, int column) { m_state.Toggle(row, Column(column)); });
  connect(m_list, &CListCtrlEx::headerCheckToggled, this,
          [this](int column, bool ticked) { m_state.SetAll(Column(column), ticked); });

  m_menu = new QMenu(this);
  m_menu->setObjectName("channelsMenu");
  m_menuRead = m_menu->addAction(QString());
  m_menuRead->setObjectName("channelsMenuRead");
  m_menuSave = m_menu->addAction(QString());
  m_menuSave->setObjectName("channelsMenuSave");
  m_menuCopy = m_menu->addAction(QString());
  m_menuCopy->setObjectName("channelsMenuCopy");
  m_menuPaste = m_menu->addAction(QString());
  m_menuPaste->setObjectName("channelsMenuPaste");
  // The rows are asked for when the entry is chosen, so reading and saving work on the selection
  // of that moment.
  connect(m_menuRead, &QAction::triggered, this, [this] { ReadChannels(m_list->SelectedRows()); });
  connect(m_menuSave, &QAction::triggered, this, [this] { WriteChannels(m_list->SelectedRows()); });
  // Copy and paste work on the row that was right-clicked, which ShowMenu() left in m_menuRow.
  connect(m_menuCopy, &QAction::triggered, this, [this] { m_state.Copy(m_menuRow); });
  connect(m_menuPaste, &QAction::triggered, this, [this] { m_state.Paste(m_menuRow); });

  // Comes last because it writes to the buttons, the menu entries and the model made above, which
  // have no texts until then.
  Relabel();
}

// Left to the QWidget base, the list would be deleted only after m_state, since members are
// destroyed before the base deletes its children, and the model would then refer to a state that
// is gone.
CCSPanelMiddleCtrl::~CCSPanelMiddleCtrl() {
  // The list and its model go before the state they show.
  delete m_list;
}

void CCSPanelMiddleCtrl::BuildColumns() {
  // The list is the model's parent, so deleting the list in the destructor takes the model with
  // it.
  m_model = new CChannelTableModel(m_state, ChannelColumns(), m_device.localization, m_list);
  m_model->setObjectName("channelsModel");
  m_list->SetTableModel(m_model);
  SetStateColumnWidths(*m_list, ChannelColumns());
  m_list->EnableCheckHeaders({{0, false}, {1, false}});
}

void CCSPanelMiddleCtrl::Relabel() {
  const CLocalization& localization = m_device.localization;
  auto text = [&localization](SStringId id) { return Q(localization.GetString(id)); };
  m_save->setText(text(IDS_SAVE));
  m_read->setText(text(IDS_READ));
  m_defaults->setText(text(IDS_DEFAULT_PARAMETERS));
  m_menuRead->setText(text(IDS_READ));
  m_menuSave->setText(text(IDS_SAVE));
  m_menuCopy->setText(text(IDS_COPY));
  m_menuPaste->setText(text(IDS_PASTE));
  // The titles, and the list columns' localized texts.
  m_model->Relabel();
}

// Read anew for each command, so a changed address counts from the next transfer on.
std::uint8_t CCSPanelMiddleCtrl::Address() const { return static_cast<std::uint8_t>(m_settings.device_address); }

EBatch CCSPanelMiddleCtrl::ReadChannels(std::vector<int> channels) {
  // Being busy or having no channels is no failure: a larger command of which this is a step may
  // go on.
  if (m_busy || channels.empty()) return EBatch::kGoOn;
  // Held for the whole transfer, so a call that arrives while the progress dialog is up returns at
  // once.
  m_busy = true;
  m_list->EndEdit(true);
  const SDeviceRequest done = RunChannelList(
      this, m_device, MakeDeviceRequest<DeviceCommand::ReadChannelList>(Address(), std::move(channels)));
  // Whatever was read before a cancel or a failure is the logger's too.
  if (const auto* records = ResultOf<DeviceCommand::ReadChannelList>(done))
    m_state.ApplyRead(*records);
  m_busy = false;
  return BatchAfter(done);
}

EBatch CCSPanelMiddleCtrl::ReadAll() { return ReadChannels(CChannelTableState::AllChannels()); }

EBatch CCSPanelMiddleCtrl::WriteChannels(const std::vector<int>& channels) {
  if (m_busy || channels.empty()) return EBatch::kGoOn;
  m_busy = true;
  m_list->EndEdit(true);
  const SDeviceRequest done = RunChannelList(
      this, m_device, MakeDeviceRequest<DeviceCommand::WriteChannelList>(Address(), m_state.RecordsToWrite(channels)));
  // Without outcomes the pointer is null and the state stays as it was.
  if (const auto* outcomes = ResultOf<DeviceCommand::WriteChannelList>(done)) m_state.ApplyWritten(*outcomes);
  m_busy = false;
  return BatchAfter(done);
}

EBatch CCSPanelMiddleCtrl::WriteAll() { return WriteChannels(CChannelTableState::AllChannels()); }

EBatch CCSPanelMiddleCtrl::WriteChanged() {
  // The edit has to end before the changed channels are listed; WriteChannels() ends it too, but
  // by then the list is fixed. If nothing differs, the empty list returns without contacting the
  // logger.
  m_list->EndEdit(true);
  return WriteChannels(m_state.ChangedChannels());
}

void CCSPanelMiddleCtrl::Defaults() {
  // An edit left open here could put its old text over the default afterwards.
  m_list->EndEdit(true);
  m_state.Defaults();
}

void CCSPanelMiddleCtrl::StoreIntoSettings() {
  m_list->EndEdit(true);
  m_state.StoreIntoSettings();
}

void CCSPanelMiddleCtrl::ReloadFromSettings() { m_state.ReloadFromSettings(); }

void CCSPanelMiddleCtrl::MarkAllChanged() { m_state.MarkAllChanged(); }

void CCSPanelMiddleCtrl::OnRs2ModeChanged(ERs2Mode mode) { m_state.ApplyRs2Mode(mode); }

void CCSPanelMiddleCtrl::ShowMenu(const QPoint& position) {
  const QModelIndex index = m_list->indexAt(position);
  // A click below the last row hits no cell and opens no menu.
  if (!index.isValid()) return;
  m_menuRow = index.row();
  // With three rows selected, copy and paste are greyed while read and save still work on all
  // three.
  const bool single = m_list->SelectedRows().size() <= 1;
  m_menuCopy->setEnabled(single);
  m_menuPaste->setEnabled(single);
  // popup() returns at once, so m_menuRow must outlive this call until an entry is triggered. The
  // position counts from the viewport, hence the mapping from there.
  m_menu->popup(m_list->viewport()->mapToGlobal(position));
}

}  // namespace tarvik
