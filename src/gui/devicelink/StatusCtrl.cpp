/*
 * Feeds two label lines, one for the logger's state and one for the latest result or message. Each
 * new text for the message line passes through m_message, which decides whether it is shown. The
 * state line keeps its parts in m_stateItems, and a fitter given to the label lays them out for
 * the width at hand, while the label itself holds the uncut text.
 */
#include "gui/devicelink/StatusCtrl.h"

#include <QFontMetrics>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/devicelink/StatusLine.h"
#include "core/devicelink/TarvikState.h"
#include "gui/controls/ElidedLabel.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CStatusCtrl::CStatusCtrl(const CLocalization& localization, QWidget* parent)
    : QFrame(parent), m_localization(localization) {
  setObjectName("statusPanel");
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(2);
  m_stateLine = new CElidedLabel(Qt::ElideRight, this);
  m_stateLine->setObjectName("stateLine");
  m_stateLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Room for two text rows plus 2 pixels: a line spacing of 15 gives 32.
  m_stateLine->setFixedHeight(2 * fontMetrics().lineSpacing() + 2);
  // Its two rows give way from their first item (StatusLine.h).
  m_stateLine->SetFitter([this](const QStringList& rows, int width, const QFontMetrics& metrics) {
    if (!m_stateItems) return rows;
    // This object must not outlive the call, since its callbacks refer to the metrics passed in.
    STextMetrics screen;
    screen.width = [&metrics](const std::string& text) { return metrics.horizontalAdvance(Q(text)); };
    screen.elide = [&metrics](const std::string& text, int room) {
      return metrics.elidedText(Q(text), Qt::ElideRight, room).toStdString();
    };
    const StateLineRows fitted = FitStateLineRows(*m_stateItems, width, screen);
    return QStringList{Q(fitted[0]), Q(fitted[1])};
  });
  m_messageLine = new CElidedLabel(Qt::ElideRight, this);
  m_messageLine->setObjectName("messageLine");
  m_messageLine->setFixedHeight(fontMetrics().lineSpacing() + 2);
  layout->addWidget(m_stateLine);
  layout->addWidget(m_messageLine);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  Relabel();
}

void CStatusCtrl::Relabel() {
  // A cut line is copied whole (the memory signature, a long message).
  const QString copy = Q(m_localization.GetString(IDS_COPY));
  m_stateLine->SetCopyText(copy);
  m_messageLine->SetCopyText(copy);
}

void CStatusCtrl::ShowResult(ModbusError code, ModemStatus modem) {
  // OnResult() gives no text when the line is to stay as it is, so the label is touched only for a
  // new one.
  if (const auto text = m_message.OnResult(m_localization, code, modem, CStatusMessageLine::Clock::now()))
    m_messageLine->setText(Q(*text));
}

void CStatusCtrl::ShowMessage(const QString& text) {
  if (const auto shown = m_message.OnText(text.toStdString(), CStatusMessageLine::Clock::now()))
    m_messageLine->setText(Q(*shown));
}

bool CStatusCtrl::ShowState(const STarvikState& state) {
  // Stored before the label gets its text, because the fitter works from these items rather than
  // from the rows it is given.
  m_stateItems = MakeStateLineItems(m_localization, state);
  const StateLineRows rows = MakeStateLineRows(*m_stateItems);
  m_stateLine->setText(Q(rows[0]) + QLatin1Char('\n') + Q(rows[1]));
  m_lastStartCause = static_cast<std::uint16_t>(state.start_cause);
  return IsMemoryCardPresent(state.status_flags);
}

void CStatusCtrl::Clear() {
  m_message.Clear();
  // Without items the fitter returns its rows unchanged, so nothing of the old state can come
  // back.
  m_stateItems.reset();
  m_stateLine->clear();
  m_messageLine->clear();
}

QString CStatusCtrl::StateLine() const { return m_stateLine->text(); }
QString CStatusCtrl::MessageLine() const { return m_messageLine->text(); }

}  // namespace tarvik
