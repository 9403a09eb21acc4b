/*
 * Builds the frame shared by the processing result dialogs: the table goes into a list that fills
 * the window above an OK button, and the caller's look supplies margins, size and texts.
 */
#include "gui/archive/ProcessingResultDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/processing/ProcessingResultTable.h"
#include "gui/archive/ProcessingDialogSize.h"
#include "gui/archive/ProcessingResultList.h"

namespace tarvik {

CProcessingResultDlg::CProcessingResultDlg(std::unique_ptr<IProcessingResultTable> table, const SLook& look,
                                           const CLocalization& localization, QWidget* parent)
    : QDialog(parent), m_localization(localization), m_texts(look.texts) {
  setObjectName(look.objectName);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  m_list = new CProcessingResultList(std::move(table), this);
  m_ok = new QPushButton(this);
  m_ok->setObjectName("okButton");
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(look.margins);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);

  Relabel();
  resize(ProcessingDialogSize(*this, look.width, look.height));
}

// Calls the stored text function anew, so running it after a language change updates the caption
// and OK; the list is not touched. It needs m_ok, so the constructor calls it after creating the
// button.
void CProcessingResultDlg::Relabel() {
  const SResultDlgTexts texts = m_texts(m_localization);
  setWindowTitle(QString::fromStdString(texts.caption));
  m_ok->setText(QString::fromStdString(texts.ok));
}

}  // namespace tarvik
