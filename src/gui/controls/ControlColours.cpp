/*
 * Keeps an optional background and text colour for a widget and writes them into its palette. Each
 * setter stores its value and calls Apply, which builds the palette anew from both, so clearing
 * one colour leaves the other in place.
 */
#include "gui/controls/ControlColours.h"

#include <QWidget>

namespace tarvik {

CControlColours::CControlColours(QWidget& widget, SColourRoles roles) : m_widget(widget), m_roles(std::move(roles)) {}

void CControlColours::SetBackground(std::optional<std::uint32_t> rgb) {
  m_background = rgb;
  Apply();
}

void CControlColours::SetText(std::optional<std::uint32_t> rgb) {
  m_text = rgb;
  Apply();
}

// Read from the palette, so an inherited colour comes back when none is chosen; the role list must
// not be empty.
QColor CControlColours::Background() const { return m_widget.palette().color(m_roles.background.front()); }

QColor CControlColours::Text() const { return m_widget.palette().color(m_roles.text.front()); }

void CControlColours::Apply() {
  // Only the roles set here override what the control inherits; a palette
  // change repaints the control by itself.
  QPalette palette;
  if (m_background) {
    for (const auto role : m_roles.background) palette.setColor(role, ToColor(*m_background));
  }
  if (m_text) {
    for (const auto role : m_roles.text) palette.setColor(role, ToColor(*m_text));
  }
  m_widget.setPalette(palette);
  if (m_roles.fillBackground) m_widget.setAutoFillBackground(m_background.has_value());
}

}  // namespace tarvik
