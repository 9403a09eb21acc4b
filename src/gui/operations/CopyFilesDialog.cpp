/*
 * Feeds a progress view from two sources: the operation's total, delivered on the window's thread,
 * and a timer that takes a progress snapshot at each tick. The subscription and the question
 * handler are set in the constructor, so they are in place before RunModal can start the worker.
 */
#include "gui/operations/CopyFilesDialog.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/operations/CopyFilesFoldersOperation.h"
#include "gui/controls/WindowThread.h"
#include "gui/operations/CopyProgressView.h"

namespace tarvik {

CCopyFilesDialog::CCopyFilesDialog(std::unique_ptr<CCopyFilesFoldersOperation> operation,
                                   const CLocalization& localization, QWidget* parent)
    : CLongRunDlgBase(std::move(operation), localization, parent),
      m_questions(this, localization, Operation()) {
  setObjectName("copyDialog");
  m_totalKnown =
      Operation().TotalKnown().Subscribe(OnWindowThread(this, [this](std::uint64_t total) { TotalKnown(total); }));
  CopyOperation().SetFileExistsQuestion(&m_questions);
  CopyOperation().SetFileAccessQuestion(&m_questions);

  m_view = new CCopyProgressView(localization, this);
  m_view->setObjectName("copyProgress");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_view);
  AddCancelRow(layout);
  setMinimumWidth(480);

  m_timer = new QTimer(this);
  m_timer->setInterval(CCopyFilesDialogModel::kTickMs);
  connect(m_timer, &QTimer::timeout, this, &CCopyFilesDialog::Tick);
  m_timer->start();
  Relabel();
}

// The base destructor stops the worker too, but it runs only after this class's members are
// destroyed.
CCopyFilesDialog::~CCopyFilesDialog() {
  // The worker goes before the subscription and the questions it reaches.
  StopWorker();
}

CCopyFilesFoldersOperation& CCopyFilesDialog::CopyOperation() {
  // The cast is unchecked; it relies on the constructor accepting no other operation type.
  return static_cast<CCopyFilesFoldersOperation&>(Operation());
}

void CCopyFilesDialog::Relabel() {
  // The base sets its own caption, so the copy's caption has to be set after it.
  CLongRunDlgBase::Relabel();
  setWindowTitle(QString::fromStdString(m_view->Model().Caption()));
  m_view->Relabel();
}

void CCopyFilesDialog::TotalKnown(std::uint64_t total) {
  m_view->TotalKnown(total);
  Tick();
}

void CCopyFilesDialog::Tick() { m_view->Tick(Operation().ProgressSnapshot()); }

void CCopyFilesDialog::OnWorkerFinished() {
  m_timer->stop();
  // One more snapshot, so the bars show the final state and not that of the last timeout.
  Tick();
}

}  // namespace tarvik
