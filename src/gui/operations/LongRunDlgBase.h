#pragma once

#include <QDialog>
#include <memory>

#include "core/base/LongRunDlgModel.h"
#include "core/base/OperationRunner.h"
#include "core/base/Subscription.h"

class QBoxLayout;
class QPushButton;

namespace tarvik {

class CBackgroundQueue;
class CLocalization;
class CLongRunOperation;

// A modal dialog that runs one operation on a worker thread while the window
// stays responsive. Cancel (the button, Escape or the close box) sets the
// operation's cancel event, which ends a pending exchange at once; the dialog
// then closes when the worker has returned, never before, so nothing the
// worker can still reach goes away under it. An operation that ends by itself
// closes the dialog. The window's thread never waits for the worker: the end
// of the work arrives as a queued call.
class CLongRunDlgBase : public QDialog {
  Q_OBJECT

 public:
  CLongRunDlgBase(std::unique_ptr<CLongRunOperation> operation, const CLocalization& localization,
                  QWidget* parent = nullptr);
  ~CLongRunDlgBase() override;

  // Runs the operation with the dialog shown modally and returns what its
  // Run returned: 1 completed (only then is the operation's result read), 0
  // cancelled or failed. With `pausePolling` the background queue's polling
  // is paused while it runs.
  int RunModal(bool pausePolling = false);
  // The queue that RunModal pauses; none by default.
  void SetBackgroundQueue(CBackgroundQueue* queue) { m_queue = queue; }

  int Result() const { return m_flow.Result(); }
  CLongRunOperation& Operation() { return m_runner.Operation(); }
  // Takes the operation out after the run, so that its result outlives the dialog.
  std::unique_ptr<CLongRunOperation> TakeOperation();

  // The Cancel button, for derived dialogs to place.
  QPushButton* CancelButton() const { return m_cancelButton; }
  // Puts the Cancel button, centred, at the bottom of `layout`.
  void AddCancelRow(QBoxLayout* layout);

 public slots:
  void reject() override;

 protected:
  // Sets the caption and the button's text from the active language.
  virtual void Relabel();
  // The worker has returned; derived dialogs show the last progress here.
  virtual void OnWorkerFinished() {}
  // What the dialog does on a cancel request and once the worker has
  // returned (the base has taken note of both): the busy dialog's rules
  // unless a dialog has its own.
  virtual CLongRunDlgModel::EStep CancelRequestStep(CLongRunDlgModel::EStep busyDialogStep) { return busyDialogStep; }
  virtual CLongRunDlgModel::EStep WorkerFinishedStep(int /*result*/, CLongRunDlgModel::EStep busyDialogStep) {
    return busyDialogStep;
  }
  // Tells a running worker to stop and waits for it: for a derived dialog's
  // destructor, before what the worker reports to goes.
  void StopWorker();

  const CLocalization& m_localization;

 private:
  void WorkerFinished();
  void Apply(CLongRunDlgModel::EStep step);

  COperationRunner m_runner;
  CLongRunDlgModel m_flow;
  CBackgroundQueue* m_queue = nullptr;
  QPushButton* m_cancelButton = nullptr;
  bool m_started = false;
  CSubscription m_finishedSubscription;
};

}  // namespace tarvik
