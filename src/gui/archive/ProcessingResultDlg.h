#pragma once

#include <QDialog>
#include <QMargins>
#include <memory>

#include "core/processing/ProcessingTexts.h"

class QPushButton;

namespace tarvik {

class CLocalization;
class CProcessingResultList;
class IProcessingResultTable;

// A result of the archive processing: the table under its title strip and
// OK, sized in dialog units after the dialog's font.
class CProcessingResultDlg : public QDialog {
  Q_OBJECT

 public:
  struct SLook {
    const char* objectName;
    QMargins margins;
    int width;   // dialog units
    int height;  // dialog units
    SResultDlgTexts (*texts)(const CLocalization&);
  };

  CProcessingResultDlg(std::unique_ptr<IProcessingResultTable> table, const SLook& look,
                       const CLocalization& localization, QWidget* parent = nullptr);

  void Relabel();
  CProcessingResultList* List() const { return m_list; }

 protected:
  const CLocalization& m_localization;

 private:
  SResultDlgTexts (*m_texts)(const CLocalization&);
  CProcessingResultList* m_list = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace tarvik
