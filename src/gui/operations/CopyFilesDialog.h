#pragma once

#include <memory>

#include "gui/operations/LongRunDlgBase.h"
#include "gui/operations/WindowQuestions.h"

class QTimer;

namespace tarvik {

class CCopyFilesFoldersOperation;
class CCopyProgressView;

// The busy dialog of a copy from the memory card: what is copied, how far
// the file is and how far the whole copy is, with Cancel. The copy's
// questions (a file that exists, a file that cannot be written) come up in
// front of it while the copy waits.
class CCopyFilesDialog : public CLongRunDlgBase {
  Q_OBJECT

 public:
  CCopyFilesDialog(std::unique_ptr<CCopyFilesFoldersOperation> operation, const CLocalization& localization,
                   QWidget* parent = nullptr);
  ~CCopyFilesDialog() override;

  CCopyFilesFoldersOperation& CopyOperation();

 protected:
  void Relabel() override;
  void OnWorkerFinished() override;

 private:
  void TotalKnown(std::uint64_t total);
  void Tick();

  CSubscription m_totalKnown;
  CWindowQuestions m_questions;
  CCopyProgressView* m_view = nullptr;
  QTimer* m_timer = nullptr;
};

}  // namespace tarvik
