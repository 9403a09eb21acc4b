/*
 * Lets a worker thread put a question to the operator. Both Ask methods wrap a dialog in a lambda
 * and pass it to one template, which queues it on the owner's thread and blocks the worker until
 * there is an answer or the operation is cancelled. Each question brings its own fallback, kCancel
 * or kAbort, for the case that nobody answers.
 */
#include "gui/operations/WindowQuestions.h"

#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "core/base/LongRunOperation.h"
#include "core/base/PendingAnswer.h"
#include "core/operations/FileAccessQuestionBox.h"
#include "gui/operations/CopyFilesQuestionsDlg.h"

namespace tarvik {

namespace {

// Runs `ask` on `owner`'s thread and waits for its answer; `cancelled` when
// the operation is cancelled first or the owner is gone.
template <typename Ask>
int AskOnWindowThread(QWidget* owner, const CLongRunOperation& operation, int cancelled, Ask ask) {
  const CCancelEvent* cancel = operation.GetCancelEvent();
  if (!owner) return cancelled;
  // Shared by both sides: a worker that stops waiting may leave while the call is still queued,
  // and the call must still find the object to store its answer in.
  auto answer = std::make_shared<CPendingAnswer>();
  QMetaObject::invokeMethod(
      owner,
      [answer, ask, cancel, cancelled] {
        // The worker may have stopped waiting meanwhile: then nobody is asked.
        if (cancel && cancel->IsSet()) {
          answer->Answer(cancelled);
          return;
        }
        answer->Answer(ask());
      },
      Qt::QueuedConnection);
  // Must not be reached on the owner's own thread: the wait would block the event loop that has to
  // run the question.
  return answer->Wait(cancel, cancelled);
}

}  // namespace

CWindowQuestions::CWindowQuestions(QWidget* owner, const CLocalization& localization,
                                   const CLongRunOperation& operation)
    : m_owner(owner), m_localization(localization), m_operation(operation) {}

int CWindowQuestions::AskFileExists(const std::string& fileName, unsigned buttons) {
  QWidget* owner = m_owner.data();
  const CLocalization& localization = m_localization;
  // The file name is captured by value because the dialog may outlast the worker's wait; the
  // localization is only referenced and has to outlive the question.
  return AskOnWindowThread(owner, m_operation, IFileExistsQuestion::kCancel, [owner, &localization, fileName, buttons] {
    CCopyFilesQuestionsDlg dialog(localization, fileName, buttons, owner);
    return dialog.Ask();
  });
}

int CWindowQuestions::AskFileAccess(const std::string& localPath, EProblem problem, int systemError) {
  QWidget* owner = m_owner.data();
  const CLocalization& localization = m_localization;
  return AskOnWindowThread(owner, m_operation, IFileAccessQuestion::kAbort, [owner, &localization, localPath, problem,
                                                                                systemError] {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(CFileAccessQuestionBox::Caption(localization)),
                    QString::fromStdString(CFileAccessQuestionBox::Message(localization, localPath, problem, systemError)),
                    QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, owner);
    box.setObjectName("fileAccessQuestion");
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Qt's button codes stop here: the operation sees only the answers CFileAccessQuestionBox
    // defines.
    switch (box.exec()) {
      case QMessageBox::Abort:
        return CFileAccessQuestionBox::Answer(CFileAccessQuestionBox::EButton::kAbort);
      case QMessageBox::Retry:
        return CFileAccessQuestionBox::Answer(CFileAccessQuestionBox::EButton::kRetry);
      case QMessageBox::Ignore:
        return CFileAccessQuestionBox::Answer(CFileAccessQuestionBox::EButton::kIgnore);
      // Any other result counts as the closed answer, so the waiting worker gets a reply however
      // the box ends.
      default:
        return CFileAccessQuestionBox::kClosedAnswer;
    }
  });
}

}  // namespace tarvik
