#include "gui/operations/CopyFilesDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/operations/CopyFilesFoldersOperation.h"

namespace tarvik {

CCopyFilesDialog::CCopyFilesDialog(std::unique_ptr<CCopyFilesFoldersOperation> operation,
                                   const CLocalization& localization, QWidget* parent)
    : CLongRunDlgBase(std::move(operation), localization, parent),
      m_model(localization),
      m_questions(this, localization, Operation()) {
  setObjectName("copyDialog");
  m_totalKnown = Operation().TotalKnown().Subscribe([this](std::uint64_t total) {
    QMetaObject::invokeMethod(this, [this, total] { TotalKnown(total); }, Qt::QueuedConnection);
  });
  CopyOperation().SetFileExistsQuestion(&m_questions);
  CopyOperation().SetFileAccessQuestion(&m_questions);

  m_label = new QLabel(this);
  m_label->setObjectName("copyText");
  m_label->setTextFormat(Qt::PlainText);
  m_fileBar = new QProgressBar(this);
  m_fileBar->setObjectName("fileBar");
  m_fileBar->setTextVisible(false);
  m_fileBar->setRange(0, 0);  // a moving marquee while the files are gathered
  m_totalBar = new QProgressBar(this);
  m_totalBar->setObjectName("totalBar");
  m_totalBar->setTextVisible(false);
  m_totalBar->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
  layout->addWidget(m_fileBar);
  layout->addWidget(m_totalBar);
  AddCancelRow(layout);
  setMinimumWidth(480);

  m_timer = new QTimer(this);
  m_timer->setInterval(CCopyFilesDialogModel::kTickMs);
  connect(m_timer, &QTimer::timeout, this, &CCopyFilesDialog::Tick);
  m_timer->start();
  Relabel();
}

CCopyFilesDialog::~CCopyFilesDialog() {
  // The worker goes before the subscription and the questions it reaches.
  StopWorker();
}

CCopyFilesFoldersOperation& CCopyFilesDialog::CopyOperation() {
  return static_cast<CCopyFilesFoldersOperation&>(Operation());
}

void CCopyFilesDialog::Relabel() {
  CLongRunDlgBase::Relabel();
  setWindowTitle(QString::fromStdString(m_model.Caption()));
  m_label->setText(QString::fromStdString(m_model.Label()));
}

void CCopyFilesDialog::TotalKnown(std::uint64_t total) {
  m_model.OnTotalKnown(total);
  m_totalBar->setRange(0, static_cast<int>(m_model.TotalBar().maximum));
  m_totalBar->setValue(0);
  m_totalBar->show();
  Tick();
}

void CCopyFilesDialog::Tick() {
  m_model.OnTick(Operation().ProgressSnapshot());
  if (!m_model.Started()) return;  // the marquee moves by itself
  m_label->setText(QString::fromStdString(m_model.Label()));
  const auto file = m_model.FileBar();
  // An empty file is done as soon as it starts (a range of 0 would make the
  // bar a marquee again).
  m_fileBar->setRange(0, std::max<int>(static_cast<int>(file.maximum), 1));
  m_fileBar->setValue(file.maximum == 0 ? 1 : static_cast<int>(file.position));
  m_totalBar->setValue(static_cast<int>(m_model.TotalBar().position));
}

void CCopyFilesDialog::OnWorkerFinished() {
  m_timer->stop();
  Tick();
}

}  // namespace tarvik
