#include "gui/operations/CopyProgressView.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace tarvik {

CCopyProgressView::CCopyProgressView(const CLocalization& localization, QWidget* parent)
    : QWidget(parent), m_model(localization) {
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
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_label);
  layout->addWidget(m_fileBar);
  layout->addWidget(m_totalBar);
  Relabel();
}

void CCopyProgressView::Relabel() { m_label->setText(QString::fromStdString(m_model.Label())); }

void CCopyProgressView::TotalKnown(std::uint64_t total) {
  m_model.OnTotalKnown(total);
  m_totalBar->setRange(0, static_cast<int>(m_model.TotalBar().maximum));
  m_totalBar->setValue(0);
  m_totalBar->show();
}

void CCopyProgressView::Tick(const SProgressSnapshot& progress) {
  m_model.OnTick(progress);
  if (!m_model.Started()) return;  // the marquee moves by itself
  m_label->setText(QString::fromStdString(m_model.Label()));
  const auto file = m_model.FileBar();
  // An empty file is done as soon as it starts (a range of 0 would make the
  // bar a marquee again).
  m_fileBar->setRange(0, std::max<int>(static_cast<int>(file.maximum), 1));
  m_fileBar->setValue(file.maximum == 0 ? 1 : static_cast<int>(file.position));
  m_totalBar->setValue(static_cast<int>(m_model.TotalBar().position));
}

}  // namespace tarvik
