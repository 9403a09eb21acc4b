/*
 * Edits the logger's RS2 line and common archiving parameters as one block of combo boxes, edits
 * and two check boxes. Fields gathers the controls into a plain structure, GlobalBlockRecord turns
 * that into the record sent to the logger, and Show takes the way back into the controls. Read and
 * Write exchange the record through the page's shared Run and store it in the settings as
 * synchronized after success. The colours come from comparing the settings with what the controls
 * hold, so Show is followed by a painting step wherever it is called.
 */
#include "gui/config/GlobalParametersCtrl.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/devicelink/DeviceCommandTypes.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/config/FieldValidation.h"
#include "gui/config/ArchivingPageShared.h"
#include "gui/controls/ColorComboBox.h"
#include "gui/controls/ColorEdit.h"

namespace tarvik {

using archiving::Q;

namespace {

// The enum value is the index into m_fields and m_labels, so the values have to run from 0 without
// gaps.
constexpr std::size_t At(EGlobalField field) { return static_cast<std::size_t>(field); }

// Each item carries its code as item data, so the choice is found by code and does not depend on
// the language or the order of the list. A code that is not in the list selects the first entry.
void FillCombo(CColorComboBox* combo, const std::vector<SListEntry>& entries, std::int32_t code) {
  combo->clear();
  for (const SListEntry& entry : entries) combo->addItem(Q(entry.text), entry.code);
  const int at = combo->findData(code);
  combo->setCurrentIndex(at < 0 ? 0 : at);
}

// Unlike FillCombo, a code that is not in the list leaves the present choice alone.
void Select(CColorComboBox* combo, std::int32_t code) {
  const int at = combo->findData(code);
  if (at >= 0) combo->setCurrentIndex(at);
}

// An empty box has no current data and would give 0, which is why Fields checks the count before
// calling this.
std::int32_t Code(const CColorComboBox* combo) { return combo->currentData().toInt(); }

}  // namespace

// The order of the steps matters: BuildFields creates the controls, Relabel fills the combo lists,
// and only then can Show select codes in them. With Show first, Select would find nothing in the
// empty lists and the stored choices would be lost.
CGlobalParametersCtrl::CGlobalParametersCtrl(SArchivingPageShared& shared, ModeWritten modeWritten,
                                             DefaultsShown defaultsShown, QWidget* parent)
    : QWidget(parent),
      m_shared(shared),
      m_modeWritten(std::move(modeWritten)),
      m_defaultsShown(std::move(defaultsShown)) {
  setObjectName("globalParametersBlock");
  m_rs2Group = new QGroupBox(this);
  m_rs2Group->setObjectName("rs2Group");
  m_commonGroup = new QGroupBox(this);
  m_commonGroup->setObjectName("commonParamsGroup");
  BuildFields(m_rs2Group, m_commonGroup);

  auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    return b;
  };
  m_read = button("globalReadButton");
  m_write = button("globalSaveButton");
  m_defaults = button("globalDefaultsButton");
  connect(m_read, &QPushButton::clicked, this, &CGlobalParametersCtrl::Read);
  connect(m_write, &QPushButton::clicked, this, &CGlobalParametersCtrl::Write);
  connect(m_defaults, &QPushButton::clicked, this, &CGlobalParametersCtrl::Defaults);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_read);
  buttons->addWidget(m_write);
  buttons->addWidget(m_defaults);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_rs2Group);
  layout->addWidget(m_commonGroup);
  layout->addLayout(buttons);

  Relabel();
  Show(GlobalBlockFields(StoredGlobalParameters(m_shared.settings)));
  // Nothing is known to match the logger yet.
  MarkAllChanged();
}

// Creates each control under its group box and enters it in m_fields by its field value; the
// label, painting and focus loops below all rely on that table having no empty place.
void CGlobalParametersCtrl::BuildFields(QWidget* rs2, QWidget* common) {
  auto combo = [this](QWidget* parent, EGlobalField field, const char* name) {
    auto* c = new CColorComboBox(parent);
    c->setObjectName(name);
    // Focus loss is caught by the event filter, which recognises the control by its place in
    // m_fields.
    c->installEventFilter(this);
    m_fields[At(field)] = c;
    return c;
  };
  auto edit = [this](QWidget* parent, EGlobalField field, const char* name, const SFieldValidation& validation) {
    auto* e = new CColorEdit(parent);
    e->setObjectName(name);
    e->SetValidation(validation, m_shared.device.localization);
    e->setMaxLength(GlobalFieldLimits(field).inputLimit);
    e->installEventFilter(this);
    m_fields[At(field)] = e;
    return e;
  };
  m_baud = combo(rs2, EGlobalField::kBaud, "rs2BaudCombo");
  m_stopBits = combo(rs2, EGlobalField::kStopBits, "rs2StopBitsCombo");
  m_parity = combo(rs2, EGlobalField::kParity, "rs2ParityCombo");
  m_address = edit(rs2, EGlobalField::kDeviceAddress, "rs2AddressEdit", Rs2AddressField());
  m_delay = edit(rs2, EGlobalField::kAnswerDelay, "rs2DelayEdit", Rs2ResponseDelayField());
  m_mode = combo(rs2, EGlobalField::kMode, "rs2ModeCombo");
  m_switchTimeout = edit(rs2, EGlobalField::kMasterSpyTimeout, "switchTimeoutEdit", SwitchTimeoutField());
  m_polling = edit(common, EGlobalField::kPollingPeriod, "pollingPeriodEdit", PollingPeriodField());
  m_archivePeriod = edit(common, EGlobalField::kArchivePeriod, "archivePeriodEdit", ArchivingPeriodField());
  m_overflow = combo(common, EGlobalField::kOverflow, "overflowCombo");
  m_correction = edit(common, EGlobalField::kClockCorrection, "clockCorrectionEdit", ClockCorrectionField());
  m_signature = combo(common, EGlobalField::kDigitalSignature, "signatureCombo");
  m_lastValues = edit(common, EGlobalField::kLastValidValues, "lastValidValuesEdit", LastCorrectValuesField());

  // The two check boxes are not fields of their own: they stay out of m_fields and share the
  // colour of the edit each one governs.
  m_switchBox = new CheckBox(rs2);
  m_switchBox->setObjectName("autoSwitchCheck");
  m_errorLogBox = new CheckBox(common);
  m_errorLogBox->setObjectName("errorLogOffCheck");
  // clicked is not emitted by setChecked, so filling the block in Show does not run OnCheckBox and
  // does not alter the texts just shown.
  connect(m_switchBox, &QCheckBox::clicked, this,
          [this](bool ticked) { OnCheckBox(EGlobalCheckBox::kMasterSpySwitch, ticked); });
  connect(m_errorLogBox, &QCheckBox::clicked, this,
          [this](bool ticked) { OnCheckBox(EGlobalCheckBox::kErrorLogOff, ticked); });

  // The names must follow the EGlobalField values, not the rows on the screen: the switch
  // timeout's label has index 10 here, although its row comes right after the switch box in the
  // RS2 group.
  static constexpr const char* kLabelNames[kGlobalFieldCount] = {
      "rs2BaudLabel",   "rs2StopBitsLabel",      "rs2ParityLabel",      "rs2AddressLabel",     "rs2DelayLabel",
      "rs2ModeLabel",   "pollingPeriodLabel",    "archivePeriodLabel",  "overflowLabel",       "clockCorrectionLabel",
      "switchTimeoutLabel", "signatureLabel", "lastValidValuesLabel"};
  for (int i = 0; i < kGlobalFieldCount; ++i) {
    // The label takes its field's parent, so it lands in the same group box and can go into that
    // box's grid.
    auto* label = new QLabel(m_fields[static_cast<std::size_t>(i)]->parentWidget());
    label->setObjectName(kLabelNames[i]);
    m_labels[static_cast<std::size_t>(i)] = label;
  }

  auto place = [this](QGridLayout* grid, int row, EGlobalField field) {
    grid->addWidget(m_labels[At(field)], row, 0);
    grid->addWidget(m_fields[At(field)], row, 1);
  };
  auto* rs2Grid = new QGridLayout(rs2);
  int row = 0;
  for (EGlobalField f : {EGlobalField::kBaud, EGlobalField::kStopBits, EGlobalField::kParity,
                         EGlobalField::kDeviceAddress, EGlobalField::kAnswerDelay, EGlobalField::kMode})
    place(rs2Grid, row++, f);
  // The box takes a full row between the fields: the six fields above fill rows 0 to 5, the box
  // gets row 6 and the timeout row 7.
  rs2Grid->addWidget(m_switchBox, row++, 0, 1, 2, Qt::AlignLeft);
  place(rs2Grid, row++, EGlobalField::kMasterSpyTimeout);
  rs2Grid->setColumnStretch(0, 1);

  auto* commonGrid = new QGridLayout(common);
  row = 0;
  for (EGlobalField f : {EGlobalField::kPollingPeriod, EGlobalField::kArchivePeriod, EGlobalField::kOverflow,
                         EGlobalField::kClockCorrection, EGlobalField::kDigitalSignature})
    place(commonGrid, row++, f);
  commonGrid->addWidget(m_errorLogBox, row++, 0, 1, 2, Qt::AlignLeft);
  place(commonGrid, row++, EGlobalField::kLastValidValues);
  commonGrid->setColumnStretch(0, 1);

  for (QWidget* field : m_fields) field->setMinimumWidth(110);
}

// Serves both the first filling and a change of language. The texts in the edits are not touched,
// and nothing is painted.
void CGlobalParametersCtrl::Relabel() {
  const CLocalization& localization = m_shared.device.localization;
  auto text = [&localization](SStringId id) { return Q(localization.GetString(id)); };
  m_rs2Group->setTitle(text(IDS_RS2_SETTINGS_HEADER));
  m_commonGroup->setTitle(text(IDS_COMMON_PARAMETERS_HEADER));

  // Same order as kLabelNames in BuildFields; a new field needs its entry at the same index in
  // both.
  static const SStringId kLabels[kGlobalFieldCount] = {
      IDS_EXCHANGE_SPEED,   IDS_STOP_BITS_COUNT,        IDS_PARITY_CONTROL_TYPE, IDS_DEVICE_ADDRESS,
      IDS_DATA_TRANSFER_DELAY, IDS_MODE,                IDS_POLLING_PERION,      IDS_ARCHIVING_PERIOD,
      IDS_CARD_OVERFLOW_BEHAVIOR, IDS_CLOCK_CORRECTION, IDS_MASTER_FAILURE_SLAVE_REPLACE, IDS_DIGITAL_SIGNATURE,
      IDS_DISABLE_ERROR_LOG_CELLS};
  for (int i = 0; i < kGlobalFieldCount; ++i) m_labels[static_cast<std::size_t>(i)]->setText(text(kLabels[i]));
  m_switchBox->setText(text(IDS_AUTOSWITCH_MASTER_SPY));
  m_errorLogBox->setText(text(IDS_DISABLE_ERROR_LOG));

  // The lists are filled again in the new language, keeping what is chosen.
  const SGlobalBlockFields shown = Fields();
  // The codes must be taken before this point, since FillCombo clears the list and the choice with
  // it. On the first call the lists are still empty, and Fields supplies the structure's initial
  // codes instead.
  auto refill = [&localization](CColorComboBox* combo, EGlobalList list, std::int32_t code) {
    FillCombo(combo, GlobalListEntries(list, localization), code);
  };
  refill(m_baud, EGlobalList::kBaud, shown.baud_code);
  refill(m_stopBits, EGlobalList::kStopBits, shown.stop_bits);
  refill(m_parity, EGlobalList::kParity, shown.parity);
  refill(m_mode, EGlobalList::kMode, shown.mode);
  refill(m_overflow, EGlobalList::kOverflow, shown.overflow_behavior);
  refill(m_signature, EGlobalList::kDigitalSignature, shown.digital_signature);

  m_read->setText(text(IDS_LOAD));
  m_write->setText(text(IDS_SAVE));
  m_defaults->setText(text(IDS_BY_DEFAULT));
}

// Returns the texts as typed; turning them into numbers is left to GlobalBlockRecord. A combo box
// without entries keeps the initial code of the structure.
SGlobalBlockFields CGlobalParametersCtrl::Fields() const {
  SGlobalBlockFields f;
  auto code = [](const CColorComboBox* combo, std::int32_t fallback) {
    return combo->count() ? Code(combo) : fallback;
  };
  f.baud_code = code(m_baud, f.baud_code);
  f.stop_bits = code(m_stopBits, f.stop_bits);
  f.parity = code(m_parity, f.parity);
  f.device_address = m_address->text().toStdString();
  f.answer_delay = m_delay->text().toStdString();
  f.mode = code(m_mode, f.mode);
  f.polling_period = m_polling->text().toStdString();
  f.archive_period = m_archivePeriod->text().toStdString();
  f.overflow_behavior = code(m_overflow, f.overflow_behavior);
  f.clock_correction = m_correction->text().toStdString();
  f.master_spy_ticked = m_switchBox->isChecked();
  f.master_spy_timeout = m_switchTimeout->text().toStdString();
  f.digital_signature = code(m_signature, f.digital_signature);
  f.error_log_off_ticked = m_errorLogBox->isChecked();
  f.last_valid_values = m_lastValues->text().toStdString();
  return f;
}

// Fills the controls without painting them, so the caller paints afterwards. The edits that depend
// on a check box are enabled at the end, because setChecked does not reach OnCheckBox.
void CGlobalParametersCtrl::Show(const SGlobalBlockFields& f) {
  Select(m_baud, f.baud_code);
  Select(m_stopBits, f.stop_bits);
  Select(m_parity, f.parity);
  m_address->setText(Q(f.device_address));
  m_delay->setText(Q(f.answer_delay));
  Select(m_mode, f.mode);
  m_polling->setText(Q(f.polling_period));
  m_archivePeriod->setText(Q(f.archive_period));
  Select(m_overflow, f.overflow_behavior);
  m_correction->setText(Q(f.clock_correction));
  m_switchBox->setChecked(f.master_spy_ticked);
  m_switchTimeout->setText(Q(f.master_spy_timeout));
  Select(m_signature, f.digital_signature);
  m_errorLogBox->setChecked(f.error_log_off_ticked);
  m_lastValues->setText(Q(f.last_valid_values));
  EnableCheckedEdits();
}

// The switch timeout can be edited only while the switch box is ticked, and the last valid values
// only while the error log is ticked off; the labels follow their edits.
void CGlobalParametersCtrl::EnableCheckedEdits() {
  const bool switching = m_switchBox->isChecked();
  m_switchTimeout->setEnabled(switching);
  m_labels[At(EGlobalField::kMasterSpyTimeout)]->setEnabled(switching);
  const bool errorLogOff = m_errorLogBox->isChecked();
  m_lastValues->setEnabled(errorLogOff);
  m_labels[At(EGlobalField::kLastValidValues)]->setEnabled(errorLogOff);
}

// The table holds plain widgets, so the cast finds out whether the field is a combo box or an
// edit. A check box is painted along with its edit: a state for the switch timeout also colours
// the switch box.
void CGlobalParametersCtrl::PaintField(EGlobalField field, EChangedState state) {
  QWidget* control = m_fields[At(field)];
  if (auto* combo = qobject_cast<CColorComboBox*>(control))
    combo->ShowChangedState(state);
  else if (auto* edit = qobject_cast<CColorEdit*>(control))
    edit->ShowChangedState(state);
  if (field == EGlobalField::kMasterSpyTimeout) m_switchBox->ShowChangedState(state);
  if (field == EGlobalField::kLastValidValues) m_errorLogBox->ShowChangedState(state);
}

// Compares the whole block at once, as it stands in the controls, with the settings.
void CGlobalParametersCtrl::PaintBlock() {
  const auto states = GlobalBlockStates(m_shared.settings, GlobalBlockRecord(Fields()));
  for (int i = 0; i < kGlobalFieldCount; ++i)
    PaintField(static_cast<EGlobalField>(i), states[static_cast<std::size_t>(i)]);
}

// Leaving the last valid values repaints the whole block; leaving another field repaints at most
// that one. When the rule returns no state, the field keeps its colour.
void CGlobalParametersCtrl::OnFocusLost(EGlobalField field) {
  if (field == EGlobalField::kLastValidValues) {
    PaintBlock();
    return;
  }
  if (const auto state = GlobalFieldStateOnFocusLoss(m_shared.settings, GlobalBlockRecord(Fields()), field))
    PaintField(field, *state);
}

// The event is only observed and then passed to the base class, so the control still handles its
// own loss of focus.
bool CGlobalParametersCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (int i = 0; i < kGlobalFieldCount; ++i)
      if (m_fields[static_cast<std::size_t>(i)] == watched) OnFocusLost(static_cast<EGlobalField>(i));
  }
  return QWidget::eventFilter(watched, event);
}

// The box already has its new state when this runs. The click rule works on a copy of the fields,
// and only the two governed texts are put back, so a change it made to another field would not
// show up.
void CGlobalParametersCtrl::OnCheckBox(EGlobalCheckBox box, bool ticked) {
  SGlobalBlockFields f = Fields();
  ClickGlobalCheckBox(f, box, ticked);
  m_switchTimeout->setText(Q(f.master_spy_timeout));
  m_lastValues->setText(Q(f.last_valid_values));
  EnableCheckedEdits();
  PaintBlock();
}

// When a command of the page is already running, nothing is read and kGoOn is returned, so a batch
// is not stopped by it. Otherwise Run decides through batch. A failed read leaves the controls,
// the settings and the colours as they were.
EBatch CGlobalParametersCtrl::Read() {
  if (m_shared.running) return EBatch::kGoOn;
  m_shared.running = true;
  EBatch batch = EBatch::kGoOn;
  if (const auto done = m_shared.Run(DeviceCommand::ReadGlobalArchiveParameters, {}, &batch)) {
    if (const auto* answer = ResultOf<DeviceCommand::ReadGlobalArchiveParameters>(*done)) {
      // What is shown is the record returned by the store, not the raw answer; storing first also
      // gives PaintBlock the new copy to compare with.
      Show(GlobalBlockFields(StoreSynchronizedGlobalParameters(m_shared.settings, *answer)));
      PaintBlock();
    }
  }
  m_shared.running = false;
  return batch;
}

// The record is taken once at the start, so the settings later receive exactly what was sent.
EBatch CGlobalParametersCtrl::Write() {
  if (m_shared.running) return EBatch::kGoOn;
  m_shared.running = true;
  EBatch batch = EBatch::kGoOn;
  const SGlobalArchiveParameters record = GlobalBlockRecord(Fields());
  // When no write is due, the logger is not contacted and the colours stay. After a failed write
  // the settings keep their old copy, and the block is painted against that.
  if (GlobalWriteDue(m_shared.settings, record)) {
    if (m_shared.Run(DeviceCommand::WriteGlobalArchiveParameters, record, &batch)) {
      // The correction is a one-time adjustment of the logger's clock.
      StoreSynchronizedGlobalParameters(m_shared.settings, record);
      // A zero left in the field keeps the next write from applying the same correction again; it
      // is set before PaintBlock so that the colour fits the new text.
      m_correction->setText(QStringLiteral("0"));
    }
    PaintBlock();
  }
  m_shared.running = false;
  // The flag is cleared first, so the receiver may start a command of its own. The call is also
  // made when no write was due.
  if (m_modeWritten) m_modeWritten(static_cast<ERs2Mode>(record.mode));
  return batch;
}

// Only the controls change here; the logger and the settings keep their values until the block is
// written or stored.
void CGlobalParametersCtrl::Defaults() {
  Show(GlobalBlockFields(DefaultGlobalParameters()));
  PaintBlock();
  if (m_defaultsShown) m_defaultsShown();
}

void CGlobalParametersCtrl::ReloadFromSettings() {
  Show(GlobalBlockFields(StoredGlobalParameters(m_shared.settings)));
  PaintBlock();
}

// Uses the plain store, not the synchronized one of Read and Write, since the logger has not
// confirmed these values.
void CGlobalParametersCtrl::StoreIntoSettings() {
  StoreGlobalParameters(m_shared.settings, GlobalBlockRecord(Fields()));
}

// Ignores the actual values; the colours hold until the next painting of the block or of a single
// field.
void CGlobalParametersCtrl::MarkAllChanged() {
  for (int i = 0; i < kGlobalFieldCount; ++i) PaintField(static_cast<EGlobalField>(i), EChangedState::kChanged);
}

}  // namespace tarvik
