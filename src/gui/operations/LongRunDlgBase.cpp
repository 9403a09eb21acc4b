#include "gui/operations/LongRunDlgBase.h"

#include <QBoxLayout>
#include <QPushButton>

#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/operations/BackgroundQueue.h"
#include "gui/controls/WindowThread.h"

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

CLongRunDlgBase::~CLongRunDlgBase() { StopWorker(); }

void CLongRunDlgBase::StopWorker() {
  // Only a dialog destroyed while its worker runs gets here with a worker:
  // cancelling ends its exchange at once.
  if (!m_started || m_runner.IsFinished()) return;
  m_runner.Cancel();
  m_runner.Wait();
}

void CLongRunDlgBase::Relabel() {
  setWindowTitle(QString::fromStdString(CLongRunDlgModel::Caption(m_localization)));
  m_cancelButton->setText(QString::fromStdString(CLongRunDlgModel::CancelText(m_localization)));
}

int CLongRunDlgBase::RunModal(bool pausePolling) {
  if (m_started) return m_flow.Result();
  m_started = true;
  const CPollingPause pause(pausePolling ? m_queue : nullptr);
  // The end of the work reaches the dialog as a queued call; one that comes
  // before the modal loop runs waits in the queue for it.
  m_finishedSubscription = m_runner.Finished().Subscribe(OnWindowThread(this, [this](int) { WorkerFinished(); }));
  const bool running = m_runner.Start();
  if (!running) m_flow.OnWorkerStartFailed();
  exec();
  return m_flow.Result();
}

void CLongRunDlgBase::Apply(CLongRunDlgModel::EStep step) {
  switch (step) {
    case CLongRunDlgModel::EStep::kNone:
      break;
    case CLongRunDlgModel::EStep::kCancelOperation:
      // The dialog closes when the worker has returned.
      m_runner.Cancel();
      m_cancelButton->setEnabled(false);
      break;
    case CLongRunDlgModel::EStep::kClose:
      done(QDialog::Rejected);
      break;
  }
}

void CLongRunDlgBase::WorkerFinished() {
  const int result = m_runner.Wait();  // returns at once: the worker has ended
  const auto step = WorkerFinishedStep(result, m_flow.OnWorkerFinished(result));
  OnWorkerFinished();
  Apply(step);
}

void CLongRunDlgBase::reject() {
  if (!m_started) return;
  Apply(CancelRequestStep(m_flow.OnCancelRequest()));
}

void CLongRunDlgBase::AddCancelRow(QBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(m_cancelButton);
  row->addStretch();
  layout->addLayout(row);
}

std::unique_ptr<CLongRunOperation> CLongRunDlgBase::TakeOperation() {
  if (!m_started || m_flow.WorkerRunning()) return nullptr;
  return m_runner.Release();
}

}  // namespace tarvik
