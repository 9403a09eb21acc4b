#include "gui/devicelink/StatusCtrl.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

#include "core/devicelink/StatusLine.h"
#include "core/devicelink/TarvikState.h"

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
  m_stateLine->setTextFormat(Qt::PlainText);
  m_stateLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_stateLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_stateLine->setFixedHeight(2 * fontMetrics().lineSpacing() + 2);
  m_messageLine = new QLabel(this);
  m_messageLine->setObjectName("messageLine");
  m_messageLine->setTextFormat(Qt::PlainText);
  m_messageLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_messageLine->setFixedHeight(fontMetrics().lineSpacing() + 2);
  layout->addWidget(m_stateLine);
  layout->addWidget(m_messageLine);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CStatusCtrl::ShowResult(ModbusError code, ModemStatus modem) {
  if (const auto text = m_message.OnResult(m_localization, code, modem, CStatusMessageLine::Clock::now()))
    m_messageLine->setText(QString::fromStdString(*text));
}

bool CStatusCtrl::ShowState(const STarvikState& state) {
  // The line's tabs part its four items; a label shows them as wide gaps.
  QString text = QString::fromStdString(StateLineText(m_localization, state));
  text.replace(QLatin1Char('\t'), QStringLiteral("    "));
  m_stateLine->setText(text.trimmed());
  m_lastStartCause = static_cast<std::uint16_t>(state.start_cause);
  return IsMemoryCardPresent(state.status_flags);
}

void CStatusCtrl::Clear() {
  m_message.Clear();
  m_stateLine->clear();
  m_messageLine->clear();
}

QString CStatusCtrl::StateLine() const { return m_stateLine->text(); }
QString CStatusCtrl::MessageLine() const { return m_messageLine->text(); }

}  // namespace tarvik
