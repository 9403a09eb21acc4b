#include "gui/controls/ControlColours.h"

#include <QWidget>

namespace tarvik {

CControlColours::CControlColours(QWidget& widget, std::vector<QPalette::ColorRole> backgroundRoles,
                                 std::vector<QPalette::ColorRole> textRoles, bool fillBackground)
    : m_widget(widget),
      m_backgroundRoles(std::move(backgroundRoles)),
      m_textRoles(std::move(textRoles)),
      m_fillBackground(fillBackground) {}

void CControlColours::SetBackground(std::optional<std::uint32_t> rgb) {
  m_background = rgb;
  Apply();
}

void CControlColours::SetText(std::optional<std::uint32_t> rgb) {
  m_text = rgb;
  Apply();
}

QColor CControlColours::Background() const { return m_widget.palette().color(m_backgroundRoles.front()); }

QColor CControlColours::Text() const { return m_widget.palette().color(m_textRoles.front()); }

void CControlColours::Apply() {
  // Only the roles set here override what the control inherits; a palette
  // change repaints the control by itself.
  QPalette palette;
  if (m_background) {
    for (const auto role : m_backgroundRoles) palette.setColor(role, ToColor(*m_background));
  }
  if (m_text) {
    for (const auto role : m_textRoles) palette.setColor(role, ToColor(*m_text));
  }
  m_widget.setPalette(palette);
  if (m_fillBackground) m_widget.setAutoFillBackground(m_background.has_value());
}

}  // namespace tarvik
