/*
 * Puts a timer-driven bar above the base class's Cancel row. The timer starts in the constructor
 * and reads nothing from the operation; running, cancelling and closing stay with the base.
 */
#include "gui/operations/LongRunDlg.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvik {

CLongRunDlg::CLongRunDlg(std::unique_ptr<CLongRunOperation> operation, const CLocalization& localization,
                         QWidget* parent)
    : CLongRunDlgBase(std::move(operation), localization, parent) {
  setObjectName("busyDialog");
  m_bar = new QProgressBar(this);
  m_bar->setObjectName("progressBar");
  m_bar->setRange(0, 100);
  m_bar->setValue(0);
  m_bar->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_bar);
  AddCancelRow(layout);
  setFixedSize(sizeHint().expandedTo(QSize(480, 0)));
  m_timer = new QTimer(this);
  m_timer->setInterval(200);
  connect(m_timer, &QTimer::timeout, this, &CLongRunDlg::Tick);
  m_timer->start();
}

// After 100 the bar starts again at 0, so one sweep takes 101 ticks of 200 ms, about 20 seconds.
void CLongRunDlg::Tick() { m_bar->setValue(m_bar->value() == 100 ? 0 : m_bar->value() + 1); }

}  // namespace tarvik
