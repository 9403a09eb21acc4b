#include "gui/archive/3ExtrenumResultDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/processing/ProcessingTexts.h"
#include "core/processing/ThreeExtremesTable.h"
#include "gui/archive/ProcessingDialogSize.h"
#include "gui/archive/ProcessingResultList.h"

namespace tarvik {

C3ExtrenumResultDlg::C3ExtrenumResultDlg(std::vector<int> channels, std::vector<SChannelExtremes> result,
                                         const CLocalization& localization, QWidget* parent)
    : QDialog(parent), m_localization(localization) {
  setObjectName("threeExtremesResultDlg");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  m_list = new CProcessingResultList(
      std::make_unique<CThreeExtremesTable>(std::move(channels), std::move(result), localization), this);
  m_ok = new QPushButton(this);
  m_ok->setObjectName("okButton");
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 8, 8);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);

  Relabel();
  resize(ProcessingDialogSize(*this, k3ExtrenumResultDlgWidth, k3ExtrenumResultDlgHeight));
}

void C3ExtrenumResultDlg::Relabel() {
  const SResultDlgTexts texts = ThreeExtremesResultTexts(m_localization);
  setWindowTitle(QString::fromStdString(texts.caption));
  m_ok->setText(QString::fromStdString(texts.ok));
}

}  // namespace tarvik
