#pragma once

#include <QPointer>
#include <QWidget>

#include "core/base/FileAccessQuestion.h"
#include "core/base/FileExistsQuestion.h"

namespace tarvik {

class CLocalization;
class CLongRunOperation;

// The questions an operation asks from its worker, answered by the operator
// on the window's thread: the worker posts the question there and waits for
// the answer, or for its cancel event (a window that goes away without
// answering cancels its operation). Set on an operation before it runs.
class CWindowQuestions : public IFileExistsQuestion, public IFileAccessQuestion {
 public:
  // `owner` shows the questions (they come up in front of it); `operation`
  // is the one that asks.
  CWindowQuestions(QWidget* owner, const CLocalization& localization, const CLongRunOperation& operation);

  // Worker thread.
  int AskFileExists(const std::string& fileName, unsigned buttons) override;
  int AskFileAccess(const std::string& localPath, EProblem problem, int systemError) override;

 private:
  QPointer<QWidget> m_owner;
  const CLocalization& m_localization;
  const CLongRunOperation& m_operation;
};

}  // namespace tarvik
