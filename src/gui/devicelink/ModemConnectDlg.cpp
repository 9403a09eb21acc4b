/*
 * Shows the progress of a dial and, if it fails, keeps the failure on screen. The base dialog asks
 * this class what to do at Cancel and when the worker finishes; both answers come from m_model,
 * and the step the base proposes is ignored. ShowModel() copies the model's text and bar
 * visibility into the widgets.
 */
#include "gui/devicelink/ModemConnectDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvik {

CModemConnectDlg::CModemConnectDlg(std::unique_ptr<CLongRunOperation> operation, std::string phone,
                                   std::function<bool()> connected, const CLocalization& localization,
                                   QWidget* parent)
    : CLongRunDlgBase(std::move(operation), localization, parent),
      m_model(localization, std::move(phone)),
      m_connected(std::move(connected)) {
  setObjectName("modemDialog");
  m_text = new QLabel(this);
  m_text->setObjectName("modemText");
  m_text->setTextFormat(Qt::PlainText);
  m_animation = new QProgressBar(this);
  m_animation->setObjectName("modemAnimation");
  // A range of 0 to 0 makes the bar a moving busy indicator without a percentage.
  m_animation->setRange(0, 0);
  m_animation->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  layout->addWidget(m_animation);
  AddCancelRow(layout);
  setMinimumWidth(420);
  // Comes last, as it writes to the label and the bar.
  Relabel();
}

void CModemConnectDlg::Relabel() {
  CLongRunDlgBase::Relabel();
  setWindowTitle(QString::fromStdString(m_model.Caption()));
  ShowModel();
}

void CModemConnectDlg::ShowModel() {
  // The texts break their lines the logger's way; a label wants plain breaks.
  QString text = QString::fromStdString(m_model.Text());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_text->setText(text);
  m_animation->setVisible(m_model.AnimationVisible());
}

CLongRunDlgModel::EStep CModemConnectDlg::CancelRequestStep(CLongRunDlgModel::EStep) {
  return m_model.OnCancelRequest();
}

CLongRunDlgModel::EStep CModemConnectDlg::WorkerFinishedStep(int result, CLongRunDlgModel::EStep) {
  // An empty m_connected counts as not connected.
  const auto step = m_model.OnWorkerFinished(result, m_connected && m_connected());
  ShowModel();
  // The failure stays in view; Cancel now closes the dialog.
  CancelButton()->setEnabled(true);
  return step;
}

}  // namespace tarvik
