/*
 * Edits the logger's archiving schedule: either continuous archiving or a set of daily time
 * ranges, each with a box and two pickers. Shown builds the schedule from the controls and Show
 * puts one into them; enabling and colouring are both worked out again from Shown after a change
 * by the operator. Read and Write pass the schedule through the page's shared Run and, on success,
 * store it in the settings as synchronized, which is the copy the colours are compared with.
 */
#include "gui/config/ScheduleCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "StringIds.h"
#include "core/devicelink/DeviceCommandTypes.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "gui/config/ArchivingPageShared.h"
#include "gui/controls/ColorDateTimeCtrl.h"

namespace tarvik {

using archiving::FromQt;
using archiving::Q;
using archiving::ToQt;

CScheduleCtrl::CScheduleCtrl(SArchivingPageShared& shared, QWidget* parent) : QGroupBox(parent), m_shared(shared) {
  setObjectName("scheduleGroup");
  m_continuous = new RadioButton(this);
  m_continuous->setObjectName("scheduleContinuousRadio");
  m_scheduled = new RadioButton(this);
  m_scheduled->setObjectName("scheduleRangesRadio");
  // Enable and PaintBlock walk all the ranges, so this must not run before every row below has
  // been built. None of the connected signals fires during the building: the times are first set
  // by Show, behind signal blockers.
  auto changed = [this] {
    Enable();
    PaintBlock();
  };
  connect(m_continuous, &QRadioButton::clicked, this, changed);
  connect(m_scheduled, &QRadioButton::clicked, this, changed);

  auto* grid = new QGridLayout(this);
  grid->addWidget(m_continuous, 0, 0, 1, 5, Qt::AlignLeft);
  grid->addWidget(m_scheduled, 1, 0, 1, 5, Qt::AlignLeft);
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    SRangeControls& r = m_ranges[i];
    const QString n = QString::number(i + 1);
    r.box = new CheckBox(this);
    r.box->setObjectName("rangeCheck" + n);
    r.fromLabel = new QLabel(this);
    r.fromLabel->setObjectName("rangeFromLabel" + n);
    r.toLabel = new QLabel(this);
    r.toLabel->setObjectName("rangeToLabel" + n);
    // Capturing changed by reference is enough here, because picker is used only inside the
    // constructor and connect keeps its own copy of the handler.
    auto picker = [this, &changed](const QString& name) {
      auto* p = new CColorDateTimeCtrl(this);
      p->setObjectName(name);
      p->setDisplayFormat(QStringLiteral("HH:mm"));
      connect(p, &QDateTimeEdit::dateTimeChanged, this, changed);
      return p;
    };
    r.start = picker("rangeStartPicker" + n);
    r.end = picker("rangeEndPicker" + n);
    connect(r.box, &QCheckBox::clicked, this, changed);
    // The two mode buttons fill rows 0 and 1, so range 1 is in row 2. The command buttons sit in
    // row 6, which leaves rows 2 to 5 for ranges; a fifth range would collide with them.
    const int row = 2 + static_cast<int>(i);
    grid->addWidget(r.box, row, 0);
    grid->addWidget(r.fromLabel, row, 1);
    grid->addWidget(r.start, row, 2);
    grid->addWidget(r.toLabel, row, 3);
    grid->addWidget(r.end, row, 4);
  }
  grid->setColumnStretch(5, 1);

  auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    return b;
  };
  m_read = button("scheduleReadButton");
  m_write = button("scheduleSaveButton");
  m_defaults = button("scheduleDefaultsButton");
  connect(m_read, &QPushButton::clicked, this, &CScheduleCtrl::Read);
  connect(m_write, &QPushButton::clicked, this, &CScheduleCtrl::Write);
  connect(m_defaults, &QPushButton::clicked, this, &CScheduleCtrl::Defaults);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_read);
  buttons->addWidget(m_write);
  buttons->addWidget(m_defaults);
  buttons->addStretch(1);
  grid->addLayout(buttons, 6, 0, 1, 6);

  Relabel();
  Show(m_shared.settings.archiving_schedule);
  // Nothing is known to match the logger yet.
  MarkAllChanged();
}

void CScheduleCtrl::Relabel() {
  const CLocalization& localization = m_shared.device.localization;
  auto text = [&localization](SStringId id) { return Q(localization.GetString(id)); };
  setTitle(text(IDS_ARCH_BLOCK));
  m_continuous->setText(text(IDS_ARCH_ALWAYS));
  m_scheduled->setText(text(IDS_ARCH_SCHEDULED));
  const std::string range = localization.GetString(IDS_ARCH_RANGE);
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    // The localized text is a format that takes the range's number, counted from 1: index 0 gives
    // range 1.
    m_ranges[i].box->setText(Q(FormatText(range.c_str(), static_cast<int>(i + 1))));
    m_ranges[i].fromLabel->setText(text(IDS_FROM));
    m_ranges[i].toLabel->setText(text(IDS_TO));
  }
  m_read->setText(text(IDS_LOAD));
  m_write->setText(text(IDS_SAVE));
  m_defaults->setText(text(IDS_BY_DEFAULT));
}

// The times of ranges that are off or disabled are read as well, so they are kept in the record.
// Only the hour and minute pickers' time counts; the fixed day is a filler in place of whatever
// date the picker holds.
CArchivingScheduleParameters CScheduleCtrl::Shown() const {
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

void CScheduleCtrl::Show(const CArchivingScheduleParameters& schedule) {
  // Qt does not let the checked button of an exclusive pair be unchecked directly. Whichever of
  // the two calls checks a button also clears the other, so the pair ends up right in both
  // directions.
  m_continuous->setChecked(schedule.continious);
  m_scheduled->setChecked(!schedule.continious);
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    const SRangeControls& r = m_ranges[i];
    r.box->setChecked(schedule.ranges[i].enabled);
    // setDateTime emits dateTimeChanged, which would run Enable and PaintBlock while only part of
    // the schedule is in the controls. The blockers last until the end of this pass of the loop.
    const QSignalBlocker startQuiet(r.start);
    const QSignalBlocker endQuiet(r.end);
    r.start->setDateTime(ToQt(SchedulePickerTime(schedule.ranges[i].start)));
    r.end->setDateTime(ToQt(SchedulePickerTime(schedule.ranges[i].end)));
  }
  Enable();
}

// Works from the controls, so they must be filled before the call. All range boxes share one
// answer, while the pickers and labels of each range have their own.
void CScheduleCtrl::Enable() {
  const SScheduleEnabling enabling = ScheduleEnabling(Shown());
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    const SRangeControls& r = m_ranges[i];
    r.box->setEnabled(enabling.rangeBoxes);
    for (QWidget* w : std::initializer_list<QWidget*>{r.fromLabel, r.start, r.toLabel, r.end})
      w->setEnabled(enabling.rangePickers[i]);
  }
}

// The two mode buttons stand for one setting and therefore get the same colour.
void CScheduleCtrl::PaintBlock() {
  const SScheduleStates states = ScheduleStates(m_shared.settings, Shown());
  m_continuous->ShowChangedState(states.mode);
  m_scheduled->ShowChangedState(states.mode);
  for (std::size_t i = 0; i < kScheduleRangeCount; ++i) {
    m_ranges[i].box->ShowChangedState(states.box[i]);
    m_ranges[i].start->ShowChangedState(states.start[i]);
    m_ranges[i].end->ShowChangedState(states.end[i]);
  }
}

// Returns kGoOn without reading when a command of the page is already running; otherwise Run
// decides whether a batch goes on. After a failed read nothing is changed or repainted.
EBatch CScheduleCtrl::Read() {
  if (m_shared.running) return EBatch::kGoOn;
  m_shared.running = true;
  EBatch batch = EBatch::kGoOn;
  if (const auto done = m_shared.Run(DeviceCommand::ReadScheduleParameters, {}, &batch)) {
    if (const auto* answer = ResultOf<DeviceCommand::ReadScheduleParameters>(*done)) {
      // Must come before Show, which takes the schedule from the settings and not from the answer.
      StoreSynchronizedSchedule(m_shared.settings, *answer);
      Show(m_shared.settings.archiving_schedule);
      PaintBlock();
    }
  }
  m_shared.running = false;
  return batch;
}

// The schedule is taken from the controls once, so the copy stored after success is the one that
// was sent. If none is due, the logger is not contacted. After a failure the settings stay as they
// were, and the painting compares with them.
EBatch CScheduleCtrl::Write() {
  if (m_shared.running) return EBatch::kGoOn;
  m_shared.running = true;
  EBatch batch = EBatch::kGoOn;
  const CArchivingScheduleParameters record = Shown();
  if (ScheduleWriteDue(m_shared.settings, record)) {
    if (m_shared.Run(DeviceCommand::WriteScheduleParameters, record, &batch))
      StoreSynchronizedSchedule(m_shared.settings, record);
    PaintBlock();
  }
  m_shared.running = false;
  return batch;
}

// Puts the defaults into the controls only; they reach the logger with Write and the settings with
// Write or StoreIntoSettings.
void CScheduleCtrl::Defaults() {
  Show(DefaultSchedule());
  PaintBlock();
}

void CScheduleCtrl::ReloadFromSettings() {
  Show(m_shared.settings.archiving_schedule);
  PaintBlock();
}

// Replaces only the schedule in the settings and does not repaint.
void CScheduleCtrl::StoreIntoSettings() { m_shared.settings.archiving_schedule = Shown(); }

// Colours everything whatever the values are; the next PaintBlock replaces this with the real
// comparison.
void CScheduleCtrl::MarkAllChanged() {
  m_continuous->ShowChangedState(EChangedState::kChanged);
  m_scheduled->ShowChangedState(EChangedState::kChanged);
  for (const SRangeControls& r : m_ranges) {
    r.box->ShowChangedState(EChangedState::kChanged);
    r.start->ShowChangedState(EChangedState::kChanged);
    r.end->ShowChangedState(EChangedState::kChanged);
  }
}

}  // namespace tarvik
