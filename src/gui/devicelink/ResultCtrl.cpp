/*
 * Polls the logger's live channel values on a timer and shows them in a fixed grid. OnTimer() only
 * queues a read; the values come back through ShowValues(), which stores them in m_values and lets
 * Refresh() turn them into cell texts. LiveGridPlace() gives the cell of a channel both when the
 * grid is built and when it is refreshed, so the two agree. The interval lives in the shared
 * settings, and OnSetInterval() brings the setting, the timer and the field in line.
 */
#include "gui/devicelink/ResultCtrl.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/DpiScale.h"
#include "core/base/Localization.h"
#include "core/config/FieldValidation.h"
#include "core/devicelink/LiveValueText.h"
#include "core/operations/BackgroundQueue.h"
#include "gui/controls/ColorEdit.h"

namespace tarvik {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

CResultCtrl::CResultCtrl(SAppSettings& settings, const CLocalization& localization, CBackgroundQueue& queue,
                         QWidget* parent)
    : QWidget(parent), m_settings(settings), m_localization(localization), m_queue(queue) {
  setObjectName("pageResults");
  // The request is filled once and handed to the queue at each allowed tick; only its address
  // changes later.
  m_request.command = DeviceCommand::ReadChannelOperationalParameters;
  m_request.address = static_cast<std::uint8_t>(m_settings.device_address);
  // Nothing read yet: every state is "not read" and shows empty.
  for (auto& entry : m_values) entry.state = -2;

  m_grid = new QTableWidget(kLiveGridRows, kLiveGridColumns, this);
  m_grid->setObjectName("liveValuesGrid");
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionMode(QAbstractItemView::NoSelection);
  m_grid->setShowGrid(true);
  m_grid->verticalHeader()->hide();
  m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_grid->verticalHeader()->setDefaultSectionSize(ScaleForDpi(20, logicalDpiY()));
  m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_grid->horizontalHeader()->setSectionsClickable(false);
  for (int column = 0; column < kLiveGridColumns; ++column) {
    // Columns come in pairs: even ones (0, 2, ...) hold the channel number, 30 units wide, odd
    // ones its value, 150 wide, both scaled to the screen's DPI.
    m_grid->setColumnWidth(column, ScaleForDpi(column % 2 == 0 ? 30 : 150, logicalDpiX()));
    // Relabel() sets the text of these items through horizontalHeaderItem(), which returns null
    // for a column without one.
    m_grid->setHorizontalHeaderItem(column, new QTableWidgetItem);
  }
  for (std::size_t channel = 0; channel < m_values.size(); ++channel) {
    const SLiveGridPlace place = LiveGridPlace(channel);
    auto* number = new QTableWidgetItem(QString::number(channel + 1));
    number->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setItem(place.row, place.numberColumn, number);
    // Each value cell gets its item now, since Refresh() only writes into existing items.
    auto* value = new QTableWidgetItem;
    value->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setItem(place.row, place.valueColumn, value);
  }

  m_intervalLabel = new QLabel(this);
  m_intervalLabel->setObjectName("intervalLabel");
  m_intervalEdit = new CColorEdit(this);
  m_intervalEdit->setObjectName("intervalEdit");
  m_intervalEdit->SetValidation(LiveValuesIntervalField(), m_localization);
  m_intervalEdit->setMaxLength(5);
  m_intervalEdit->setFixedWidth(ScaleForDpi(60, logicalDpiX()));
  // A settings file may hold less than the least interval.
  m_settings.operational_data_read_interval = LiveValuesIntervalInForce(m_settings.operational_data_read_interval);
  m_intervalEdit->setText(QString::number(m_settings.operational_data_read_interval));
  m_intervalLabel->setBuddy(m_intervalEdit);
  m_setButton = new QPushButton(this);
  m_setButton->setObjectName("setIntervalButton");
  connect(m_setButton, &QPushButton::clicked, this, &CResultCtrl::OnSetInterval);
  // Taken here rather than from the field's returnPressed: the key would go
  // on to the window and close the balloon the setting may show.
  m_intervalEdit->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 3, 4, 3);
  layout->addWidget(m_grid, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(m_intervalLabel);
  row->addWidget(m_intervalEdit);
  row->addWidget(m_setButton);
  row->addStretch();
  layout->addLayout(row);

  m_timer = new QTimer(this);
  m_timer->setObjectName("liveValuesTimer");
  connect(m_timer, &QTimer::timeout, this, &CResultCtrl::OnTimer);
  m_timer->start(LiveValuesTimerPeriod(m_settings.operational_data_read_interval));
  // Fills in the header, label and button texts, so all these widgets must exist by now.
  Relabel();
}

void CResultCtrl::Relabel() {
  for (int column = 0; column < kLiveGridColumns; ++column) {
    m_grid->horizontalHeaderItem(column)->setText(
        Q(m_localization.GetString(column % 2 == 0 ? IDS_NUMBER_SIGN : IDS_VALUE)));
  }
  m_intervalLabel->setText(Q(m_localization.GetString(IDS_LABEL_INTERVAL)));
  m_setButton->setText(Q(m_localization.GetString(IDS_BUTTON_SET)));
  Refresh();
}

void CResultCtrl::ShowValues(const ChannelOperationalValues& values) {
  // The values are kept, so that Refresh() can build the texts again after a language change.
  m_values = values;
  Refresh();
}

void CResultCtrl::Refresh() {
  for (std::size_t channel = 0; channel < m_values.size(); ++channel) {
    const SLiveGridPlace place = LiveGridPlace(channel);
    const QString text = Q(ChannelLiveValueText(m_localization, m_settings, channel, m_values[channel]));
    QTableWidgetItem* item = m_grid->item(place.row, place.valueColumn);
    // Unchanged cells are left alone, which spares the grid needless updates at each read.
    if (item->text() != text) item->setText(text);
  }
}

void CResultCtrl::SetDeviceAddress(std::uint16_t address) { m_request.address = static_cast<std::uint8_t>(address); }

void CResultCtrl::OnTimer() {
  // A console run has no window to show them; a full queue drops the read
  // and the next tick asks again.
  if (!m_settings.polling_allowed || m_settings.ApplicationMode() != EApplicationMode::kWindow) return;
  m_queue.Enqueue(m_request);
}

bool CResultCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_intervalEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Key_Return is the main key, Key_Enter the one on the keypad; returning true ends the event
    // here.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnSetInterval();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CResultCtrl::OnSetInterval() {
  // The entry may carry an interval, or none when the text gives no usable one; then the setting
  // and the timer stay as they were.
  const SLiveValuesIntervalEntry entry = EnterLiveValuesInterval(m_intervalEdit->text().toStdString());
  // The bounds balloon says why the field shows more than was typed.
  if (entry.belowLeast) m_intervalEdit->Validate(true);
  if (entry.interval) {
    m_settings.operational_data_read_interval = *entry.interval;
    // start() on a running timer begins the period anew, so the next tick comes a full period from
    // now.
    m_timer->start(LiveValuesTimerPeriod(*entry.interval));
  }
  // Written back in either case: the field then shows the interval in force, be it the new one or
  // the old one after a rejected entry.
  m_intervalEdit->setText(QString::number(m_settings.operational_data_read_interval));
}

}  // namespace tarvik
