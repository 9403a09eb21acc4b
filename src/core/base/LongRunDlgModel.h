#pragma once

#include <string>

namespace tarvik {

class CLocalization;

// What a busy dialog does while its operation runs on a worker, without the
// widgets: its texts, its activity bar, and when it cancels and closes. The
// dialog never closes while the worker may still touch the operation: a
// cancel request only asks the operation to stop, and the dialog closes when
// the worker's "finished" notification has arrived.
class CLongRunDlgModel {
 public:
  // What the dialog does after an event.
  enum class EStep {
    kNone,             // stay open
    kCancelOperation,  // ask the operation to stop; close when the worker has finished
    kClose,            // end the dialog
  };

  // The activity bar of the plain busy dialog: 0 to 100, one step every
  // 200 ms, back to 0 after 100. It shows that the work goes on, not how far.
  static constexpr int kActivityTickMs = 200;
  static constexpr int kActivityMaximum = 100;
  static int NextActivityPosition(int position);

  // "Подождите..." and "Отмена".
  static std::string Caption(const CLocalization& localization);
  static std::string CancelText(const CLocalization& localization);

  // The worker could not be started: the dialog stays open with result 0
  // until the operator closes it.
  void OnWorkerStartFailed();
  // The Cancel button, Escape or the close box.
  EStep OnCancelRequest();
  // The worker has ended with what Run returned.
  EStep OnWorkerFinished(int result);

  // Run's value: 0 until the worker has finished (and for a cancelled or
  // failed run); the caller reads the operation's result only after a 1.
  int Result() const { return m_result; }
  bool WorkerRunning() const { return m_worker == EWorker::kRunning; }
  bool CancelRequested() const { return m_cancelRequested; }

 private:
  enum class EWorker { kRunning, kFinished, kNotStarted };
  EWorker m_worker = EWorker::kRunning;
  bool m_cancelRequested = false;
  int m_result = 0;
};

}  // namespace tarvik
