#include "gui/archive/SelectByRangeResultDlg.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/processing/ProcessingTexts.h"
#include "core/processing/SelectByRangeTable.h"
#include "gui/archive/ProcessingDialogSize.h"
#include "gui/archive/ProcessingResultList.h"

namespace tarvik {

CSelectByRangeResultDlg::CSelectByRangeResultDlg(std::vector<int> channels, std::vector<SRangeChannelResult> result,
                                                 const CLocalization& localization, QWidget* parent)
    : QDialog(parent), m_localization(localization) {
  setObjectName("selectByRangeResultDlg");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  m_list = new CProcessingResultList(
      std::make_unique<CSelectByRangeTable>(std::move(channels), std::move(result), localization), this);
  m_ok = new QPushButton(this);
  m_ok->setObjectName("okButton");
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 2, 10, 8);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);

  Relabel();
  resize(ProcessingDialogSize(*this, kSelectByRangeResultDlgWidth, kSelectByRangeResultDlgHeight));
}

const CSelectByRangeTable& CSelectByRangeResultDlg::Table() const {
  return static_cast<const CSelectByRangeTable&>(m_list->Table());
}

int CSelectByRangeResultDlg::RunModal() {
  if (Table().IsEmpty()) {
    const SProcessingMessage message = NoValuesWithinRangeMessage(m_localization);
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(message.caption), QString::fromStdString(message.text),
                    QMessageBox::Ok, parentWidget());
    box.setObjectName("noValuesWithinRangeBox");
    box.exec();
    return QDialog::Accepted;
  }
  return exec();
}

void CSelectByRangeResultDlg::Relabel() {
  const SResultDlgTexts texts = SelectByRangeResultTexts(m_localization);
  setWindowTitle(QString::fromStdString(texts.caption));
  m_ok->setText(QString::fromStdString(texts.ok));
}

}  // namespace tarvik
