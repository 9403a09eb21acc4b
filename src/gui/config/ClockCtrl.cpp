/*
 * Shows the logger's clock in a date picker and a time picker, and sets that clock from the
 * pickers or from the PC. A one-second timer puts a read request into the background queue when
 * one is due; the answer comes back through a subscription, is handed to the window's thread and
 * fills both pickers. The two buttons write through the page's shared Run instead, and the shared
 * running flag keeps such a write from starting while another command of the page is under way.
 */
#include "gui/config/ClockCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTimer>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/config/ClockRules.h"
#include "core/operations/BackgroundQueue.h"
#include "gui/config/ArchivingPageShared.h"
#include "gui/controls/ColorDateTimeCtrl.h"
#include "gui/controls/WindowThread.h"

namespace tarvik {

using archiving::FromQt;
using archiving::Q;
using archiving::ToQt;

CClockCtrl::CClockCtrl(SArchivingPageShared& shared, QWidget* parent) : QGroupBox(parent), m_shared(shared) {
  setObjectName("clockGroup");
  m_date = new CColorDateTimeCtrl(this);
  m_date->setObjectName("clockDatePicker");
  m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  m_date->setCalendarPopup(true);
  m_time = new CColorDateTimeCtrl(this);
  m_time->setObjectName("clockTimePicker");
  m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  ShowClock(LocalDateTimeNow());
  m_showClock = new QCheckBox(this);
  m_showClock->setObjectName("showClockCheck");
  m_showClock->setLayoutDirection(Qt::RightToLeft);  // the text before the box
  m_synchronize = new QPushButton(this);
  m_synchronize->setObjectName("synchronizeClockButton");
  m_writeDateTime = new QPushButton(this);
  m_writeDateTime->setObjectName("writeDateTimeButton");
  // setChecked does not emit clicked, so this answers the operator only; the first state comes
  // from the direct call further down.
  connect(m_showClock, &QCheckBox::clicked, this, &CClockCtrl::EnableClockControls);
  connect(m_synchronize, &QPushButton::clicked, this, &CClockCtrl::SynchronizeWithPc);
  connect(m_writeDateTime, &QPushButton::clicked, this, &CClockCtrl::WriteDateTime);

  auto* grid = new QGridLayout(this);
  grid->addWidget(m_date, 0, 0);
  grid->addWidget(m_time, 0, 1);
  grid->addWidget(m_synchronize, 1, 0);
  grid->addWidget(m_writeDateTime, 1, 1);
  // A row of its own: beside the pickers its text has no room in every language.
  grid->addWidget(m_showClock, 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
  grid->setColumnStretch(2, 1);
  EnableClockControls();
  Relabel();

  // The clock is asked for in the background; its answer comes on the
  // queue's worker and is shown on this thread.
  m_clockRequest.command = DeviceCommand::ReadDateTime;
  m_clockRequest.address = static_cast<std::uint8_t>(m_shared.settings.device_address);
  auto showClock = OnWindowThread(this, [this](const STarvikDateTime& time) {
    // An answer that comes after the box was cleared leaves the operator's
    // pickers alone.
    if (m_showClock->isChecked()) ShowClock(time);
  });
  m_clockSubscription = m_shared.device.queue.ClockRead().Subscribe(
      [showClock](const SBackgroundRequest& request, const STarvikDateTime* time) {
        // A failed link or a missing time leaves the pickers as they are, and the null check must
        // stay ahead of the dereference below.
        if (!time || request.linkFailed || request.command != DeviceCommand::ReadDateTime) return;
        showClock(*time);
      });
  m_clockTimer = new QTimer(this);
  m_clockTimer->setObjectName("clockTimer");
  connect(m_clockTimer, &QTimer::timeout, this, &CClockCtrl::OnClockTimer);
  m_clockTimer->start(1000);
}

// The subscription is dropped while the widget is still whole, because its callback leads back to
// this object.
CClockCtrl::~CClockCtrl() { m_clockSubscription.Reset(); }

void CClockCtrl::Relabel() {
  const CLocalization& localization = m_shared.device.localization;
  auto text = [&localization](SStringId id) { return Q(localization.GetString(id)); };
  setTitle(text(IDS_DATETIME_SETTINGS_HEADER));
  m_showClock->setText(text(IDS_SHOW_CLOCK));
  m_synchronize->setText(text(IDS_SYNCHRONIZE_WITH_PC));
  m_writeDateTime->setText(text(IDS_WRITE_DATE_TIME));
}

void CClockCtrl::EnableClockControls() {
  const bool enabled = ClockControlsEnabled(m_showClock->isChecked());
  m_date->setEnabled(enabled);
  m_time->setEnabled(enabled);
  m_synchronize->setEnabled(enabled);
  m_writeDateTime->setEnabled(enabled);
}

// A tick on which no request is due is simply dropped; the next one, a second later, decides anew.
void CClockCtrl::OnClockTimer() {
  if (ClockRequestDue(m_showClock->isChecked(), m_shared.settings.polling_allowed, m_shared.Busy()))
    m_shared.device.queue.Enqueue(m_clockRequest);
}

// Both pickers get the full date and time although each displays only its half.
void CClockCtrl::ShowClock(const STarvikDateTime& time) {
  const QDateTime shown = ToQt(time);
  m_date->setDateTime(shown);
  m_time->setDateTime(shown);
}

// The request keeps its own copy of the address, taken in the constructor, so a change in the
// settings does not reach it without this call.
void CClockCtrl::SetDeviceAddress(std::uint8_t address) { m_clockRequest.address = address; }

// The PC's time is taken once, so the pickers show exactly the moment that is sent.
void CClockCtrl::SynchronizeWithPc() {
  if (m_shared.running) return;
  m_shared.running = true;
  const STarvikDateTime now = LocalDateTimeNow();
  ShowClock(now);
  m_shared.Run(DeviceCommand::WriteDateTime, now);
  m_shared.running = false;
}

void CClockCtrl::WriteDateTime() {
  if (m_shared.running) return;
  m_shared.running = true;
  // Only the visible half of each picker counts: the date goes with midnight, the time with a
  // filler day. With 10:20:30 in the time picker, PickedDateTime gets the chosen date at 00:00:00
  // and 1 January 2000 at 10:20:30.
  const STarvikDateTime date = FromQt(m_date->date(), QTime(0, 0));
  const STarvikDateTime time = FromQt(QDate(2000, 1, 1), m_time->time());
  m_shared.Run(DeviceCommand::WriteDateTime, PickedDateTime(date, time));
  m_shared.running = false;
}

}  // namespace tarvik
