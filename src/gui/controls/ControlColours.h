#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace tarvik {

// The background and text colour a panel chose for one control. They go into
// the control's palette, so a change shows at once; a colour not chosen is
// the system's.
class CControlColours {
 public:
  // `fillBackground`: controls that draw no background of their own (labels,
  // check boxes) fill it while a background colour is chosen.
  CControlColours(QWidget& widget, std::vector<QPalette::ColorRole> backgroundRoles,
                  std::vector<QPalette::ColorRole> textRoles, bool fillBackground);

  // 0xRRGGBB; none returns to the system's colour.
  void SetBackground(std::optional<std::uint32_t> rgb);
  void SetText(std::optional<std::uint32_t> rgb);

  std::optional<std::uint32_t> ChosenBackground() const { return m_background; }
  std::optional<std::uint32_t> ChosenText() const { return m_text; }
  // The colours as the control draws them.
  QColor Background() const;
  QColor Text() const;

  static QColor ToColor(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFFu)); }
  static std::uint32_t ToRgb(const QColor& colour) { return colour.rgb() & 0xFFFFFFu; }

 private:
  void Apply();

  QWidget& m_widget;
  std::vector<QPalette::ColorRole> m_backgroundRoles;
  std::vector<QPalette::ColorRole> m_textRoles;
  bool m_fillBackground;
  std::optional<std::uint32_t> m_background;
  std::optional<std::uint32_t> m_text;
};

}  // namespace tarvik
