#include "gui/devicelink/StatusCtrl.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvik {

CStatusCtrl::CStatusCtrl(const CLocalization& localization, QWidget* parent)
    : QFrame(parent), m_localization(localization) {
  setObjectName("statusPanel");
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(2);
  m_stateLine = new QLabel(this);
  m_stateLine->setObjectName("stateLine");
  m_stateLine->setWordWrap(true);
  m_stateLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_stateLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_stateLine->setMinimumHeight(2 * fontMetrics().lineSpacing());
  m_messageLine = new QLabel(this);
  m_messageLine->setObjectName("messageLine");
  m_messageLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_messageLine->setMinimumHeight(fontMetrics().lineSpacing());
  layout->addWidget(m_stateLine);
  layout->addWidget(m_messageLine);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CStatusCtrl::SetStateLine(const QString& text) { m_stateLine->setText(text); }
void CStatusCtrl::SetMessageLine(const QString& text) { m_messageLine->setText(text); }

void CStatusCtrl::Clear() {
  m_stateLine->clear();
  m_messageLine->clear();
}

QString CStatusCtrl::StateLine() const { return m_stateLine->text(); }
QString CStatusCtrl::MessageLine() const { return m_messageLine->text(); }

}  // namespace tarvik
