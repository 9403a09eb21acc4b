#include "gui/config/ArchivingParamsCtrl.h"

#include <algorithm>

#include <QCheckBox>
#include <QSignalBlocker>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/config/ClockRules.h"
#include "core/config/FieldValidation.h"
#include "core/config/SignatureKeyRules.h"
#include "core/operations/BackgroundQueue.h"
#include "gui/controls/BalloonTip.h"
#include "gui/controls/ColorComboBox.h"
#include "gui/controls/ColorDateTimeCtrl.h"
#include "gui/controls/ColorEdit.h"
#include "gui/controls/KeyFileDialog.h"
#include "gui/controls/WindowThread.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr std::size_t At(EGlobalField field) { return static_cast<std::size_t>(field); }

// The file dialogs take the key files' filter in their own form.

template <class TControl>
void Paint(TControl* control, EChangedState state) {
  if (state == EChangedState::kChanged)
    control->SetBkColor(kChangedColour);
  else
    control->ResetBkColor();
}

void FillCombo(CColorComboBox* combo, const std::vector<SListEntry>& entries, std::int32_t code) {
  combo->clear();
  for (const SListEntry& entry : entries) combo->addItem(Q(entry.text), entry.code);
  const int at = combo->findData(code);
  combo->setCurrentIndex(at < 0 ? 0 : at);
}

void Select(CColorComboBox* combo, std::int32_t code) {
  const int at = combo->findData(code);
  if (at >= 0) combo->setCurrentIndex(at);
}

std::int32_t Code(const CColorComboBox* combo) { return combo->currentData().toInt(); }

STarvikDateTime FromQt(const QDate& date, const QTime& time) {
  STarvikDateTime t;
  t.year = static_cast<std::uint16_t>(date.year());
  t.month = static_cast<std::uint16_t>(date.month());
  t.day = static_cast<std::uint16_t>(date.day());
  t.hour = static_cast<std::uint16_t>(time.hour());
  t.minute = static_cast<std::uint16_t>(time.minute());
  t.second = static_cast<std::uint16_t>(time.second());
  return t;
}

QDateTime ToQt(const STarvikDateTime& t) {
  return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

}  // namespace

CArchivingParamsCtrl::CArchivingParamsCtrl(SAppSettings& settings, const SDeviceCommandContext& device,
                                           ModeWritten modeWritten, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_device(device), m_modeWritten(std::move(modeWritten)) {
  setObjectName("archivingParamsPanel");
  m_rs2Group = new QGroupBox(this);
  m_rs2Group->setObjectName("rs2Group");
  m_commonGroup = new QGroupBox(this);
  m_commonGroup->setObjectName("commonParamsGroup");
  BuildGlobalBlock(m_rs2Group, m_commonGroup);

  auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    return b;
  };
  m_globalRead = button("globalReadButton");
  m_globalWrite = button("globalSaveButton");
  m_globalDefaults = button("globalDefaultsButton");
  connect(m_globalRead, &QPushButton::clicked, this, &CArchivingParamsCtrl::ReadGlobal);
  connect(m_globalWrite, &QPushButton::clicked, this, &CArchivingParamsCtrl::WriteGlobal);
  connect(m_globalDefaults, &QPushButton::clicked, this, &CArchivingParamsCtrl::DefaultsGlobal);
  auto* globalButtons = new QHBoxLayout;
  globalButtons->addWidget(m_globalRead);
  globalButtons->addWidget(m_globalWrite);
  globalButtons->addWidget(m_globalDefaults);
  globalButtons->addStretch(1);

  auto* left = new QVBoxLayout;
  left->addWidget(m_rs2Group);
  left->addWidget(m_commonGroup);
  left->addLayout(globalButtons);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(BuildKeyBlock());
  right->addWidget(BuildClockBlock());
  right->addWidget(BuildScheduleBlock());
  right->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(left, 1);
  layout->addLayout(right, 1);

  Relabel();
  ShowGlobal(GlobalBlockFields(StoredGlobalParameters(m_settings)));
  ShowSchedule(m_settings.archiving_schedule);

  // The clock is asked for in the background; its answer comes on the
  // queue's worker and is shown on this thread.
  m_clockRequest.command = DeviceCommand::ReadDateTime;
  m_clockRequest.address = static_cast<std::uint8_t>(m_settings.device_address);
  auto showClock = OnWindowThread(this, [this](const STarvikDateTime& time) {
    // An answer that comes after the box was cleared leaves the operator's
    // pickers alone.
    if (m_showClock->isChecked()) ShowClock(time);
  });
  m_clockSubscription = m_device.queue.ClockRead().Subscribe(
      [showClock](const SBackgroundRequest& request, const STarvikDateTime* time) {
        if (!time || request.linkFailed || request.command != DeviceCommand::ReadDateTime) return;
        showClock(*time);
      });
  m_clockTimer = new QTimer(this);
  m_clockTimer->setObjectName("clockTimer");
  connect(m_clockTimer, &QTimer::timeout, this, &CArchivingParamsCtrl::OnClockTimer);
  m_clockTimer->start(1000);

  // Nothing is known to match the logger yet.
  MarkAllChanged();
}

CArchivingParamsCtrl::~CArchivingParamsCtrl() { m_clockSubscription.Reset(); }

void CArchivingParamsCtrl::BuildGlobalBlock(QWidget* rs2, QWidget* common) {
  auto combo = [this](QWidget* parent, EGlobalField field, const char* name) {
    auto* c = new CColorComboBox(parent);
    c->setObjectName(name);
    c->installEventFilter(this);
    m_fields[At(field)] = c;
    return c;
  };
  auto edit = [this](QWidget* parent, EGlobalField field, const char* name, const SFieldValidation& validation) {
    auto* e = new CColorEdit(parent);
    e->setObjectName(name);
    e->SetValidation(validation, m_device.localization);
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

  m_switchBox = new CheckBox(rs2);
  m_switchBox->setObjectName("autoSwitchCheck");
  m_errorLogBox = new CheckBox(common);
  m_errorLogBox->setObjectName("errorLogOffCheck");
  connect(m_switchBox, &QCheckBox::clicked, this,
          [this](bool ticked) { OnGlobalCheckBox(EGlobalCheckBox::kMasterSpySwitch, ticked); });
  connect(m_errorLogBox, &QCheckBox::clicked, this,
          [this](bool ticked) { OnGlobalCheckBox(EGlobalCheckBox::kErrorLogOff, ticked); });

  static constexpr const char* kLabelNames[kGlobalFieldCount] = {
      "rs2BaudLabel",   "rs2StopBitsLabel",      "rs2ParityLabel",      "rs2AddressLabel",     "rs2DelayLabel",
      "rs2ModeLabel",   "pollingPeriodLabel",    "archivePeriodLabel",  "overflowLabel",       "clockCorrectionLabel",
      "switchTimeoutLabel", "signatureLabel", "lastValidValuesLabel"};
  for (int i = 0; i < kGlobalFieldCount; ++i) {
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

QWidget* CArchivingParamsCtrl::BuildKeyBlock() {
  m_keyGroup = new QGroupBox(this);
  m_keyGroup->setObjectName("signatureKeyGroup");
  auto keyEdit = [this](const char* name) {
    auto* e = new QLineEdit(m_keyGroup);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(static_cast<int>(kKeyTextLimit));
    connect(e, &QLineEdit::textEdited, this, [this, e] { OnKeyEdited(e); });
    return e;
  };
  m_keyLabel = new QLabel(m_keyGroup);
  m_keyLabel->setObjectName("keyLabel");
  m_confirmLabel = new QLabel(m_keyGroup);
  m_confirmLabel->setObjectName("keyConfirmLabel");
  m_key = keyEdit("keyEdit");
  m_confirm = keyEdit("keyConfirmEdit");
  auto button = [this](const char* name) {
    auto* b = new QPushButton(m_keyGroup);
    b->setObjectName(name);
    return b;
  };
  m_keyLoad = button("keyLoadButton");
  m_keyLoad->setText(QStringLiteral("..."));
  m_keyLoad->setFixedWidth(32);
  m_keyGenerate = button("keyGenerateButton");
  m_keySave = button("keySaveToFileButton");
  m_keyWrite = button("keyWriteButton");
  connect(m_keyLoad, &QPushButton::clicked, this, &CArchivingParamsCtrl::LoadKeyFile);
  connect(m_keyGenerate, &QPushButton::clicked, this, &CArchivingParamsCtrl::GenerateKey);
  connect(m_keySave, &QPushButton::clicked, this, &CArchivingParamsCtrl::SaveKeyFile);
  connect(m_keyWrite, &QPushButton::clicked, this, &CArchivingParamsCtrl::WriteKey);

  auto* grid = new QGridLayout(m_keyGroup);
  grid->addWidget(m_keyLabel, 0, 0);
  grid->addWidget(m_key, 0, 1);
  grid->addWidget(m_keyLoad, 0, 2);
  grid->addWidget(m_confirmLabel, 1, 0);
  grid->addWidget(m_confirm, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_keyGenerate);
  buttons->addWidget(m_keySave);
  buttons->addWidget(m_keyWrite);
  buttons->addStretch(1);
  grid->addLayout(buttons, 2, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  return m_keyGroup;
}

QWidget* CArchivingParamsCtrl::BuildClockBlock() {
  m_clockGroup = new QGroupBox(this);
  m_clockGroup->setObjectName("clockGroup");
  m_date = new CColorDateTimeCtrl(m_clockGroup);
  m_date->setObjectName("clockDatePicker");
  m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  m_date->setCalendarPopup(true);
  m_time = new CColorDateTimeCtrl(m_clockGroup);
  m_time->setObjectName("clockTimePicker");
  m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  ShowClock(LocalDateTimeNow());
  m_showClock = new QCheckBox(m_clockGroup);
  m_showClock->setObjectName("showClockCheck");
  m_showClock->setLayoutDirection(Qt::RightToLeft);  // the text before the box
  m_synchronize = new QPushButton(m_clockGroup);
  m_synchronize->setObjectName("synchronizeClockButton");
  m_writeDateTime = new QPushButton(m_clockGroup);
  m_writeDateTime->setObjectName("writeDateTimeButton");
  connect(m_showClock, &QCheckBox::clicked, this, &CArchivingParamsCtrl::EnableClockControls);
  connect(m_synchronize, &QPushButton::clicked, this, &CArchivingParamsCtrl::SynchronizeWithPc);
  connect(m_writeDateTime, &QPushButton::clicked, this, &CArchivingParamsCtrl::WriteDateTime);

  auto* grid = new QGridLayout(m_clockGroup);
  grid->addWidget(m_date, 0, 0);
  grid->addWidget(m_time, 0, 1);
  grid->addWidget(m_synchronize, 1, 0);
  grid->addWidget(m_writeDateTime, 1, 1);
  // A row of its own: beside the pickers its text has no room in every language.
  grid->addWidget(m_showClock, 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
  grid->setColumnStretch(2, 1);
  EnableClockControls();
  return m_clockGroup;
}

QWidget* CArchivingParamsCtrl::BuildScheduleBlock() {
  m_scheduleGroup = new QGroupBox(this);
  m_scheduleGroup->setObjectName("scheduleGroup");
  m_continuous = new RadioButton(m_scheduleGroup);
  m_continuous->setObjectName("scheduleContinuousRadio");
  m_scheduled = new RadioButton(m_scheduleGroup);
  m_scheduled->setObjectName("scheduleRangesRadio");
  auto changed = [this] {
    EnableSchedule();
    PaintSchedule();
  };
  connect(m_continuous, &QRadioButton::clicked, this, changed);
  connect(m_scheduled, &QRadioButton::clicked, this, changed);

  auto* grid = new QGridLayout(m_scheduleGroup);
  grid->addWidget(m_continuous, 0, 0, 1, 5, Qt::AlignLeft);
  grid->addWidget(m_scheduled, 1, 0, 1, 5, Qt::AlignLeft);
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    SRangeControls& r = m_ranges[i];
    const QString n = QString::number(i + 1);
    r.box = new CheckBox(m_scheduleGroup);
    r.box->setObjectName("rangeCheck" + n);
    r.fromLabel = new QLabel(m_scheduleGroup);
    r.fromLabel->setObjectName("rangeFromLabel" + n);
    r.toLabel = new QLabel(m_scheduleGroup);
    r.toLabel->setObjectName("rangeToLabel" + n);
    auto picker = [this, &changed](const QString& name) {
      auto* p = new CColorDateTimeCtrl(m_scheduleGroup);
      p->setObjectName(name);
      p->setDisplayFormat(QStringLiteral("HH:mm"));
      connect(p, &QDateTimeEdit::dateTimeChanged, this, changed);
      return p;
    };
    r.start = picker("rangeStartPicker" + n);
    r.end = picker("rangeEndPicker" + n);
    connect(r.box, &QCheckBox::clicked, this, changed);
    const int row = 2 + static_cast<int>(i);
    grid->addWidget(r.box, row, 0);
    grid->addWidget(r.fromLabel, row, 1);
    grid->addWidget(r.start, row, 2);
    grid->addWidget(r.toLabel, row, 3);
    grid->addWidget(r.end, row, 4);
  }
  grid->setColumnStretch(5, 1);

  auto button = [this](const char* name) {
    auto* b = new QPushButton(m_scheduleGroup);
    b->setObjectName(name);
    return b;
  };
  m_scheduleRead = button("scheduleReadButton");
  m_scheduleWrite = button("scheduleSaveButton");
  m_scheduleDefaults = button("scheduleDefaultsButton");
  connect(m_scheduleRead, &QPushButton::clicked, this, &CArchivingParamsCtrl::ReadSchedule);
  connect(m_scheduleWrite, &QPushButton::clicked, this, &CArchivingParamsCtrl::WriteSchedule);
  connect(m_scheduleDefaults, &QPushButton::clicked, this, &CArchivingParamsCtrl::DefaultsSchedule);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_scheduleRead);
  buttons->addWidget(m_scheduleWrite);
  buttons->addWidget(m_scheduleDefaults);
  buttons->addStretch(1);
  grid->addLayout(buttons, 6, 0, 1, 6);
  return m_scheduleGroup;
}

void CArchivingParamsCtrl::Relabel() {
  const CLocalization& localization = m_device.localization;
  auto text = [&localization](SStringId id) { return Q(localization.GetString(id)); };
  m_rs2Group->setTitle(text(IDS_RS2_SETTINGS_HEADER));
  m_commonGroup->setTitle(text(IDS_COMMON_PARAMETERS_HEADER));
  m_keyGroup->setTitle(text(IDS_DIGITAL_SIGN_HEADER));
  m_clockGroup->setTitle(text(IDS_DATETIME_SETTINGS_HEADER));
  m_scheduleGroup->setTitle(text(IDS_ARCH_BLOCK));

  static const SStringId kLabels[kGlobalFieldCount] = {
      IDS_EXCHANGE_SPEED,   IDS_STOP_BITS_COUNT,        IDS_PARITY_CONTROL_TYPE, IDS_DEVICE_ADDRESS,
      IDS_DATA_TRANSFER_DELAY, IDS_MODE,                IDS_POLLING_PERION,      IDS_ARCHIVING_PERIOD,
      IDS_CARD_OVERFLOW_BEHAVIOR, IDS_CLOCK_CORRECTION, IDS_MASTER_FAILURE_SLAVE_REPLACE, IDS_DIGITAL_SIGNATURE,
      IDS_DISABLE_ERROR_LOG_CELLS};
  for (int i = 0; i < kGlobalFieldCount; ++i) m_labels[static_cast<std::size_t>(i)]->setText(text(kLabels[i]));
  m_switchBox->setText(text(IDS_AUTOSWITCH_MASTER_SPY));
  m_errorLogBox->setText(text(IDS_DISABLE_ERROR_LOG));

  // The lists are filled again in the new language, keeping what is chosen.
  const SGlobalBlockFields shown = GlobalFields();
  auto refill = [&localization](CColorComboBox* combo, EGlobalList list, std::int32_t code) {
    FillCombo(combo, GlobalListEntries(list, localization), code);
  };
  refill(m_baud, EGlobalList::kBaud, shown.baud_code);
  refill(m_stopBits, EGlobalList::kStopBits, shown.stop_bits);
  refill(m_parity, EGlobalList::kParity, shown.parity);
  refill(m_mode, EGlobalList::kMode, shown.mode);
  refill(m_overflow, EGlobalList::kOverflow, shown.overflow_behavior);
  refill(m_signature, EGlobalList::kDigitalSignature, shown.digital_signature);

  m_globalRead->setText(text(IDS_LOAD));
  m_globalWrite->setText(text(IDS_SAVE));
  m_globalDefaults->setText(text(IDS_BY_DEFAULT));

  m_keyLabel->setText(text(IDS_CYPHER_KEY));
  m_confirmLabel->setText(text(IDS_CYPHER_KEY_CONFIRM));
  m_keyGenerate->setText(text(IDS_GENERATE_DIGITAL_SIGN));
  m_keySave->setText(text(IDS_SAVE_TO_FILE));
  m_keyWrite->setText(text(IDS_SAVE_TO_DEVICE));

  m_showClock->setText(text(IDS_SHOW_CLOCK));
  m_synchronize->setText(text(IDS_SYNCHRONIZE_WITH_PC));
  m_writeDateTime->setText(text(IDS_WRITE_DATE_TIME));

  m_continuous->setText(text(IDS_ARCH_ALWAYS));
  m_scheduled->setText(text(IDS_ARCH_SCHEDULED));
  const std::string range = localization.GetString(IDS_ARCH_RANGE);
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    m_ranges[i].box->setText(Q(FormatText(range.c_str(), static_cast<int>(i + 1))));
    m_ranges[i].fromLabel->setText(text(IDS_FROM));
    m_ranges[i].toLabel->setText(text(IDS_TO));
  }
  m_scheduleRead->setText(text(IDS_LOAD));
  m_scheduleWrite->setText(text(IDS_SAVE));
  m_scheduleDefaults->setText(text(IDS_BY_DEFAULT));
}

// --- The global block ---

SGlobalBlockFields CArchivingParamsCtrl::GlobalFields() const {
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

void CArchivingParamsCtrl::ShowGlobal(const SGlobalBlockFields& f) {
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

void CArchivingParamsCtrl::EnableCheckedEdits() {
  const bool switching = m_switchBox->isChecked();
  m_switchTimeout->setEnabled(switching);
  m_labels[At(EGlobalField::kMasterSpyTimeout)]->setEnabled(switching);
  const bool errorLogOff = m_errorLogBox->isChecked();
  m_lastValues->setEnabled(errorLogOff);
  m_labels[At(EGlobalField::kLastValidValues)]->setEnabled(errorLogOff);
}

void CArchivingParamsCtrl::PaintGlobalField(EGlobalField field, EChangedState state) {
  QWidget* control = m_fields[At(field)];
  if (auto* combo = qobject_cast<CColorComboBox*>(control))
    Paint(combo, state);
  else if (auto* edit = qobject_cast<CColorEdit*>(control))
    Paint(edit, state);
  if (field == EGlobalField::kMasterSpyTimeout) Paint(m_switchBox, state);
  if (field == EGlobalField::kLastValidValues) Paint(m_errorLogBox, state);
}

void CArchivingParamsCtrl::PaintGlobal() {
  const auto states = GlobalBlockStates(m_settings, GlobalBlockRecord(GlobalFields()));
  for (int i = 0; i < kGlobalFieldCount; ++i)
    PaintGlobalField(static_cast<EGlobalField>(i), states[static_cast<std::size_t>(i)]);
}

void CArchivingParamsCtrl::OnGlobalFocusLost(EGlobalField field) {
  if (field == EGlobalField::kLastValidValues) {
    PaintGlobal();
    return;
  }
  if (const auto state = GlobalFieldStateOnFocusLoss(m_settings, GlobalBlockRecord(GlobalFields()), field))
    PaintGlobalField(field, *state);
}

bool CArchivingParamsCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (int i = 0; i < kGlobalFieldCount; ++i)
      if (m_fields[static_cast<std::size_t>(i)] == watched) OnGlobalFocusLost(static_cast<EGlobalField>(i));
  }
  return QWidget::eventFilter(watched, event);
}

void CArchivingParamsCtrl::OnGlobalCheckBox(EGlobalCheckBox box, bool ticked) {
  SGlobalBlockFields f = GlobalFields();
  ClickGlobalCheckBox(f, box, ticked);
  m_switchTimeout->setText(Q(f.master_spy_timeout));
  m_lastValues->setText(Q(f.last_valid_values));
  EnableCheckedEdits();
  PaintGlobal();
}

EBatch CArchivingParamsCtrl::ReadGlobal() {
  if (m_running) return EBatch::kGoOn;
  m_running = true;
  EBatch batch = EBatch::kGoOn;
  if (const auto done = Run(DeviceCommand::ReadGlobalArchiveParameters, {}, &batch)) {
    if (const auto* answer = done->ResultAs<SGlobalArchiveParameters>()) {
      ShowGlobal(GlobalBlockFields(StoreSynchronizedGlobalParameters(m_settings, *answer)));
      PaintGlobal();
    }
  }
  m_running = false;
  return batch;
}

EBatch CArchivingParamsCtrl::WriteGlobal() {
  if (m_running) return EBatch::kGoOn;
  m_running = true;
  EBatch batch = EBatch::kGoOn;
  const SGlobalArchiveParameters record = GlobalBlockRecord(GlobalFields());
  if (GlobalWriteDue(m_settings, record)) {
    if (Run(DeviceCommand::WriteGlobalArchiveParameters, record, &batch)) {
      // The correction is a one-time adjustment of the logger's clock.
      StoreSynchronizedGlobalParameters(m_settings, record);
      m_correction->setText(QStringLiteral("0"));
    }
    PaintGlobal();
  }
  m_running = false;
  if (m_modeWritten) m_modeWritten(record.mode);
  return batch;
}

void CArchivingParamsCtrl::DefaultsGlobal() {
  ShowGlobal(GlobalBlockFields(DefaultGlobalParameters()));
  const QString key = Q(DefaultSignatureKeyText());
  m_key->setText(key);
  m_confirm->setText(key);
  PaintGlobal();
}

// --- The signature key ---

void CArchivingParamsCtrl::OnKeyEdited(QLineEdit* edit) {
  const QString kept = Q(KeyFieldText(edit->text().toStdString()));
  if (kept == edit->text()) return;
  const int cursor = edit->cursorPosition();
  edit->setText(kept);
  edit->setCursorPosition(std::min(cursor, static_cast<int>(kept.size())));
}

bool CArchivingParamsCtrl::KeysConfirmed() {
  const auto mismatch =
      KeyConfirmationMismatch(m_key->text().toStdString(), m_confirm->text().toStdString(), m_device.localization);
  if (!mismatch) return true;
  if (!m_keyBalloon) {
    m_keyBalloon = new CBalloonTip(m_confirm);
    m_keyBalloon->setObjectName("keyMismatchBalloon");
  }
  m_keyBalloon->ShowMessage(Q(mismatch->title), Q(mismatch->text));
  return false;
}

void CArchivingParamsCtrl::GenerateKey() {
  if (const auto key = tarvik::GenerateKey()) {
    m_key->setText(Q(*key));
    m_confirm->setText(Q(*key));
  }
}

void CArchivingParamsCtrl::LoadKeyFile() {
  const QString path = AskKeyFileToOpen(this);
  if (path.isEmpty()) return;
  const SKeyFileLoad loaded = LoadKeyFileIntoFields(path.toStdString(), m_device.localization);
  if (loaded.keyText) {
    m_key->setText(Q(*loaded.keyText));
    m_confirm->setText(Q(*loaded.keyText));
    return;
  }
  QMessageBox box(QMessageBox::Warning, windowTitle(), Q(loaded.error), QMessageBox::Ok, this);
  box.setObjectName("keyFileErrorBox");
  box.exec();
}

void CArchivingParamsCtrl::SaveKeyFile() {
  if (!KeysConfirmed()) return;
  const QString path = AskKeyFileToSave(this);
  if (path.isEmpty()) return;
  const auto error = SaveKeyFileFromField(path.toStdString(), m_key->text().toStdString(), m_device.localization);
  if (!error) return;
  QMessageBox box(QMessageBox::Warning, windowTitle(), Q(*error), QMessageBox::Ok, this);
  box.setObjectName("keyFileErrorBox");
  box.exec();
}

EBatch CArchivingParamsCtrl::WriteKey() {
  if (m_running) return EBatch::kGoOn;
  const SKeyWrite write = KeyToWrite(m_key->text().toStdString(), m_confirm->text().toStdString(), m_device.localization);
  if (write.mismatch) {
    KeysConfirmed();
    return EBatch::kGoOn;
  }
  if (!write.key) return EBatch::kGoOn;
  m_running = true;
  EBatch batch = EBatch::kGoOn;
  Run(DeviceCommand::WriteDigitalSignatureKey, SignatureKey(*write.key), &batch);
  m_running = false;
  return batch;
}

// --- The clock ---

void CArchivingParamsCtrl::EnableClockControls() {
  const bool enabled = ClockControlsEnabled(m_showClock->isChecked());
  m_date->setEnabled(enabled);
  m_time->setEnabled(enabled);
  m_synchronize->setEnabled(enabled);
  m_writeDateTime->setEnabled(enabled);
}

bool CArchivingParamsCtrl::Busy() const { return m_running || (m_busyQuery && m_busyQuery()); }

void CArchivingParamsCtrl::OnClockTimer() {
  if (ClockRequestDue(m_showClock->isChecked(), m_settings.polling_allowed, Busy()))
    m_device.queue.Enqueue(m_clockRequest);
}

void CArchivingParamsCtrl::ShowClock(const STarvikDateTime& time) {
  const QDateTime shown = ToQt(time);
  m_date->setDateTime(shown);
  m_time->setDateTime(shown);
}

void CArchivingParamsCtrl::SetDeviceAddress(std::uint8_t address) { m_clockRequest.address = address; }

void CArchivingParamsCtrl::SynchronizeWithPc() {
  if (m_running) return;
  m_running = true;
  const STarvikDateTime now = LocalDateTimeNow();
  ShowClock(now);
  Run(DeviceCommand::WriteDateTime, now);
  m_running = false;
}

void CArchivingParamsCtrl::WriteDateTime() {
  if (m_running) return;
  m_running = true;
  const STarvikDateTime date = FromQt(m_date->date(), QTime(0, 0));
  const STarvikDateTime time = FromQt(QDate(2000, 1, 1), m_time->time());
  Run(DeviceCommand::WriteDateTime, PickedDateTime(date, time));
  m_running = false;
}

// --- The schedule ---

CArchivingScheduleParameters CArchivingParamsCtrl::ScheduleShown() const {
  CArchivingScheduleParameters schedule;
  schedule.continious = !m_scheduled->isChecked();
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    const SRangeControls& r = m_ranges[i];
    schedule.ranges[i].enabled = r.box->isChecked();
    schedule.ranges[i].start = ScheduleTimeFromPicker(FromQt(QDate(2000, 1, 1), r.start->time()));
    schedule.ranges[i].end = ScheduleTimeFromPicker(FromQt(QDate(2000, 1, 1), r.end->time()));
  }
  return schedule;
}

void CArchivingParamsCtrl::ShowSchedule(const CArchivingScheduleParameters& schedule) {
  m_continuous->setChecked(schedule.continious);
  m_scheduled->setChecked(!schedule.continious);
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    const SRangeControls& r = m_ranges[i];
    r.box->setChecked(schedule.ranges[i].enabled);
    const QSignalBlocker startQuiet(r.start);
    const QSignalBlocker endQuiet(r.end);
    r.start->setDateTime(ToQt(SchedulePickerTime(schedule.ranges[i].start)));
    r.end->setDateTime(ToQt(SchedulePickerTime(schedule.ranges[i].end)));
  }
  EnableSchedule();
}

void CArchivingParamsCtrl::EnableSchedule() {
  const SScheduleEnabling enabling = ScheduleEnabling(ScheduleShown());
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    const SRangeControls& r = m_ranges[i];
    r.box->setEnabled(enabling.rangeBoxes);
    for (QWidget* w : std::initializer_list<QWidget*>{r.fromLabel, r.start, r.toLabel, r.end})
      w->setEnabled(enabling.rangePickers[i]);
  }
}

void CArchivingParamsCtrl::PaintSchedule() {
  const SScheduleStates states = ScheduleStates(m_settings, ScheduleShown());
  Paint(m_continuous, states.mode);
  Paint(m_scheduled, states.mode);
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    Paint(m_ranges[i].box, states.box[i]);
    Paint(m_ranges[i].start, states.start[i]);
    Paint(m_ranges[i].end, states.end[i]);
  }
}

EBatch CArchivingParamsCtrl::ReadSchedule() {
  if (m_running) return EBatch::kGoOn;
  m_running = true;
  EBatch batch = EBatch::kGoOn;
  if (const auto done = Run(DeviceCommand::ReadScheduleParameters, {}, &batch)) {
    if (const auto* answer = done->ResultAs<CArchivingScheduleParameters>()) {
      StoreSynchronizedSchedule(m_settings, *answer);
      ShowSchedule(m_settings.archiving_schedule);
      PaintSchedule();
    }
  }
  m_running = false;
  return batch;
}

EBatch CArchivingParamsCtrl::WriteSchedule() {
  if (m_running) return EBatch::kGoOn;
  m_running = true;
  EBatch batch = EBatch::kGoOn;
  const CArchivingScheduleParameters record = ScheduleShown();
  if (ScheduleWriteDue(m_settings, record)) {
    if (Run(DeviceCommand::WriteScheduleParameters, record, &batch)) StoreSynchronizedSchedule(m_settings, record);
    PaintSchedule();
  }
  m_running = false;
  return batch;
}

void CArchivingParamsCtrl::DefaultsSchedule() {
  ShowSchedule(DefaultSchedule());
  PaintSchedule();
}

// --- With the window ---

void CArchivingParamsCtrl::ReloadFromSettings() {
  ShowGlobal(GlobalBlockFields(StoredGlobalParameters(m_settings)));
  ShowSchedule(m_settings.archiving_schedule);
  PaintGlobal();
  PaintSchedule();
}

void CArchivingParamsCtrl::StoreIntoSettings() {
  StoreGlobalParameters(m_settings, GlobalBlockRecord(GlobalFields()));
  m_settings.archiving_schedule = ScheduleShown();
}

void CArchivingParamsCtrl::MarkAllChanged() {
  for (int i = 0; i < kGlobalFieldCount; ++i) PaintGlobalField(static_cast<EGlobalField>(i), EChangedState::kChanged);
  Paint(m_continuous, EChangedState::kChanged);
  Paint(m_scheduled, EChangedState::kChanged);
  for (const SRangeControls& r : m_ranges) {
    Paint(r.box, EChangedState::kChanged);
    Paint(r.start, EChangedState::kChanged);
    Paint(r.end, EChangedState::kChanged);
  }
}

std::optional<SDeviceRequest> CArchivingParamsCtrl::Run(DeviceCommand command, DeviceInput input, EBatch* batch) {
  SDeviceRequest request;
  request.command = command;
  request.address = static_cast<std::uint8_t>(m_settings.device_address);
  request.input = std::move(input);
  auto done = RunDeviceCommand(this, m_device, std::move(request));
  if (batch) *batch = BatchAfter(done);
  if (done && done->failed) return std::nullopt;
  return done;
}

}  // namespace tarvik
