/*
 * Decides a busy dialog's next step from the worker's state. A cancel while the worker runs gives
 * kCancelOperation once, and the dialog then waits for OnWorkerFinished. Without a running worker,
 * a cancel closes at once.
 */
#include "core/base/LongRunDlgModel.h"

#include "StringIds.h"
#include "core/base/Localization.h"

namespace tarvik {

// Steps 99 to 100 and 100 to 0; a negative or too large position also restarts at 0.
int CLongRunDlgModel::NextActivityPosition(int position) {
  return position >= kActivityMaximum || position < 0 ? 0 : position + 1;
}

std::string CLongRunDlgModel::Caption(const CLocalization& localization) { return localization.GetString(IDS_WAIT); }

std::string CLongRunDlgModel::CancelText(const CLocalization& localization) {
  return localization.GetString(IDS_CANCEL);
}

void CLongRunDlgModel::OnWorkerStartFailed() {
  m_worker = EWorker::kNotStarted;
  m_result = 0;
}

CLongRunDlgModel::EStep CLongRunDlgModel::OnCancelRequest() {
  if (m_worker != EWorker::kRunning) return EStep::kClose;
  // A second request while the operation winds down changes nothing.
  if (m_cancelRequested) return EStep::kNone;
  m_cancelRequested = true;
  return EStep::kCancelOperation;
}

CLongRunDlgModel::EStep CLongRunDlgModel::OnWorkerFinished(int result) {
  m_worker = EWorker::kFinished;
  m_result = result;
  return EStep::kClose;
}

}  // namespace tarvik
