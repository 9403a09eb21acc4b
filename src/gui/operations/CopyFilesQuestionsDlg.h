#pragma once

#include <QDialog>
#include <string>

#include "core/base/FileExistsQuestion.h"

class QLabel;

namespace tarvik {

class CLocalization;

// Asks what to do with a target file that already exists: Append, Rewrite or
// Skip (each for this file or all), or Cancel. Closing it without a button
// answers Cancel.
class CCopyFilesQuestionsDlg : public QDialog {
  Q_OBJECT

 public:
  CCopyFilesQuestionsDlg(const CLocalization& localization, const std::string& fileName,
                         unsigned visibleButtons = IFileExistsQuestion::kAllButtons, QWidget* parent = nullptr);

  // Runs the question modally and returns the answer (IFileExistsQuestion::EAnswer).
  int Ask();

 public slots:
  void reject() override;

 private:
  int m_answer;
};

}  // namespace tarvik
