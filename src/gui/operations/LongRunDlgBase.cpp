#include "gui/operations/LongRunDlgBase.h"

#include <QPushButton>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/operations/BackgroundQueue.h"

namespace tarvik {

CLongRunDlgBase::CLongRunDlgBase(std::unique_ptr<CLongRunOperation> operation, const CLocalization& localization,
                                 QWidget* parent)
    : QDialog(parent), m_localization(localization), m_runner(std::move(operation)) {
  setObjectName("longRunDialog");
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  m_cancelButton = new QPushButton(this);
  m_cancelButton->setObjectName("cancelButton");
  m_cancelButton->setAutoDefault(false);
  connect(m_cancelButton, &QPushButton::clicked, this, &CLongRunDlgBase::reject);
  CLongRunDlgBase::Relabel();
}

CLongRunDlgBase::~CLongRunDlgBase() {
  // A dialog destroyed without its modal run (or while it ran): the worker is
  // told to stop and joined before the operation goes.
  if (m_started && !m_finished) m_runner.Cancel();
}

void CLongRunDlgBase::Relabel() {
  setWindowTitle(QString::fromStdString(m_localization.GetString(IDS_WAIT)));
  m_cancelButton->setText(QString::fromStdString(m_localization.GetString(IDS_CANCEL)));
}

int CLongRunDlgBase::RunModal(bool pausePolling) {
  if (m_started) return m_result;
  m_started = true;
  CBackgroundQueue* paused = pausePolling ? m_queue : nullptr;
  if (paused) paused->Stop();
  // The end of the work reaches the dialog as a queued call; one that comes
  // before the modal loop runs waits in the queue for it.
  const bool running = m_runner.Start([this] {
    QMetaObject::invokeMethod(this, &CLongRunDlgBase::WorkerFinished, Qt::QueuedConnection);
  });
  // A worker that cannot start leaves the dialog open with result 0 until
  // the user cancels it.
  if (!running) m_finished = true;
  exec();
  if (paused) paused->RestorePolling();
  return m_result;
}

void CLongRunDlgBase::WorkerFinished() {
  if (m_finished) return;
  m_finished = true;
  m_result = m_runner.Wait();  // returns at once: the worker has ended
  OnWorkerFinished();
  done(QDialog::Rejected);
}

void CLongRunDlgBase::reject() {
  if (m_finished) {
    done(QDialog::Rejected);
    return;
  }
  if (!m_started) return;
  // The worker is told to stop; the dialog closes when it has returned.
  m_runner.Cancel();
  m_cancelButton->setEnabled(false);
}

std::unique_ptr<CLongRunOperation> CLongRunDlgBase::TakeOperation() {
  if (!m_finished) return nullptr;
  return m_runner.Release();
}

}  // namespace tarvik
