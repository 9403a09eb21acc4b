/*
 * Shows the current inputs in a small fixed-size table and exchanges their parameters with the
 * device. Cell edits, reads and defaults meet in m_state, which the table model displays and from
 * which the record to write is taken. Read, Write and Adjust send their commands through Run, and
 * m_busy keeps these three from overlapping. An open cell edit is ended before the state is used
 * for writing, storing or defaults.
 */
#include "gui/config/CSPanelTopCtrl.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/devicelink/DeviceCommandTypes.h"
#include "core/base/AppSettings.h"
#include "core/base/DpiScale.h"
#include "core/base/Localization.h"
#include "gui/config/AdjustWarningDlg.h"
#include "gui/config/StateTableColumns.h"
#include "gui/controls/ListCtrlEx.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CCSPanelTopCtrl::CCSPanelTopCtrl(SAppSettings& settings, const SDeviceCommandContext& device, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_device(device), m_state(settings, device.localization) {
  setObjectName("currentInputsPanel");
  m_list = new CListCtrlEx(this);
  m_list->setObjectName("currentInputsList");
  auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    return b;
  };
  m_read = button("currentInputsReadButton");
  m_save = button("currentInputsSaveButton");
  m_defaults = button("currentInputsDefaultsButton");
  m_adjust = button("currentInputsAdjustButton");
  m_result = new QLabel(this);
  m_result->setObjectName("adjustmentResult");
  m_result->setWordWrap(true);
  m_result->hide();
  m_resultTimer = new QTimer(this);
  m_resultTimer->setObjectName("adjustmentResultTimer");
  m_resultTimer->setSingleShot(true);
  // The label hides itself when the single-shot timer runs out; m_adjustment keeps its value.
  connect(m_resultTimer, &QTimer::timeout, m_result, &QWidget::hide);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_read);
  buttons->addWidget(m_save);
  buttons->addWidget(m_defaults);
  buttons->addSpacing(16);
  buttons->addWidget(m_adjust);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_list);
  layout->addLayout(buttons);
  layout->addWidget(m_result);
  layout->addStretch(1);

  connect(m_read, &QPushButton::clicked, this, &CCSPanelTopCtrl::Read);
  connect(m_save, &QPushButton::clicked, this, &CCSPanelTopCtrl::Write);
  connect(m_defaults, &QPushButton::clicked, this, &CCSPanelTopCtrl::Defaults);
  connect(m_adjust, &QPushButton::clicked, this, &CCSPanelTopCtrl::Adjust);

  // The order matters: Relabel dereferences m_model, which BuildColumns creates.
  BuildColumns();
  Relabel();
}

// Members are destroyed before the QWidget base deletes its children, so without the explicit
// delete the list would outlive m_state, to which its model is bound.
CCSPanelTopCtrl::~CCSPanelTopCtrl() {
  // The list and its model go before the state they show.
  delete m_list;
}

void CCSPanelTopCtrl::BuildColumns() {
  m_model = new CCurrentInputsModel(m_state, CurrentInputColumns(), m_device.localization, m_list);
  m_model->setObjectName("currentInputsModel");
  m_list->SetTableModel(m_model);
  SetStateColumnWidths(*m_list, CurrentInputColumns());
  // Rows 20 pixels high, the list just tall enough for the four.
  m_list->verticalHeader()->setDefaultSectionSize(ScaleForDpi(20, logicalDpiY()));
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The frame counts on both sides in each direction. With rows 20 pixels high, the four rows take
  // 80 pixels, to which the header and twice the frame width are added.
  int width = 2 * m_list->frameWidth();
  for (const SColumnSpec& column : CurrentInputColumns()) width += StateColumnWidth(*m_list, column);
  m_list->setFixedSize(width, 2 * m_list->frameWidth() + m_list->horizontalHeader()->sizeHint().height() +
                                  CCurrentInputsState::kRowCount * m_list->verticalHeader()->defaultSectionSize());
}

void CCSPanelTopCtrl::Relabel() {
  const CLocalization& localization = m_device.localization;
  auto text = [&localization](SStringId id) { return Q(localization.GetString(id)); };
  m_read->setText(text(IDS_READ));
  m_save->setText(text(IDS_SAVE));
  m_defaults->setText(text(IDS_BY_DEFAULT));
  m_adjust->setText(text(IDS_ADJUST));
  m_model->Relabel();
  // The last adjustment is kept as data, not as text, so that its message can be built again in
  // the new language.
  if (m_adjustment) m_result->setText(Q(AdjustmentResultText(localization, *m_adjustment)));
}

// Returns the finished request, or nothing when the command gave no request back or reported a
// failure, so callers need to test only the optional.
std::optional<SDeviceRequest> CCSPanelTopCtrl::Run(DeviceCommand command, DeviceInput input, EBatch* batch) {
  m_list->EndEdit(true);
  SDeviceRequest request;
  request.command = command;
  request.address = static_cast<std::uint8_t>(m_settings.device_address);
  request.input = std::move(input);
  auto done = RunDeviceCommand(this, m_device, std::move(request));
  // Taken before failures are filtered out, so the caller's batch decision reflects a failed
  // command too.
  if (batch) *batch = BatchAfter(done);
  if (done && done->failed) return std::nullopt;
  return done;
}

EBatch CCSPanelTopCtrl::Read() {
  // A call that arrives while another command runs sends nothing and lets the batch go on.
  if (m_busy) return EBatch::kGoOn;
  m_busy = true;
  EBatch batch = EBatch::kGoOn;
  if (const auto done = Run(DeviceCommand::ReadCurrentChannelParameters, {}, &batch))
    if (const auto* inputs = ResultOf<DeviceCommand::ReadCurrentChannelParameters>(*done)) m_state.ApplyRead(*inputs);
  m_busy = false;
  return batch;
}

EBatch CCSPanelTopCtrl::Write() {
  if (m_busy) return EBatch::kGoOn;
  m_busy = true;
  // Run ends the edit as well, but RecordToWrite is evaluated as its argument, before Run's body
  // starts; without this line the record could miss the cell still being edited.
  m_list->EndEdit(true);
  EBatch batch = EBatch::kGoOn;
  // The state is marked as written only after success; a failed write leaves it as it was.
  if (Run(DeviceCommand::WriteCurrentChannelParameters, m_state.RecordToWrite(), &batch)) m_state.ApplyWritten();
  m_busy = false;
  return batch;
}

void CCSPanelTopCtrl::Defaults() {
  // Ended first, so that an open edit cannot land on top of the defaults afterwards.
  m_list->EndEdit(true);
  m_state.Defaults();
}

void CCSPanelTopCtrl::Adjust() {
  if (m_busy) return;
  m_busy = true;
  m_list->EndEdit(true);
  CAdjustWarningDlg warning(m_device.localization, this);
  // Asked with m_busy already set, so no read or write can start while the warning is open; a
  // refusal sends nothing.
  if (warning.Ask()) {
    if (const auto done = Run(DeviceCommand::AdjustCurrentChannels, {})) {
      if (const auto* result = ResultOf<DeviceCommand::AdjustCurrentChannels>(*done)) {
        m_adjustment = *result;
        m_result->setText(Q(AdjustmentResultText(m_device.localization, *result)));
        m_result->show();
        // Starting a running timer restarts it, so a second result gets its full display time.
        m_resultTimer->start(kResultShownMs);
      }
    }
  }
  m_busy = false;
}

void CCSPanelTopCtrl::StoreIntoSettings() {
  m_list->EndEdit(true);
  m_state.StoreIntoSettings();
}

void CCSPanelTopCtrl::ReloadFromSettings() { m_state.ReloadFromSettings(); }

void CCSPanelTopCtrl::MarkAllChanged() { m_state.MarkAllChanged(); }

}  // namespace tarvik
