#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/config/PageColours.h"

class QWidget;

namespace tarvik {

// The palette roles a kind of control draws its background and its text in
// (the first of each is the colour it reads back), and whether it fills its
// background itself while a background colour is chosen (labels, check boxes
// and radio buttons draw none of their own).
struct SColourRoles {
  std::vector<QPalette::ColorRole> background;
  std::vector<QPalette::ColorRole> text;
  bool fillBackground = false;
};

// The roles of a control by its kind: a drop-down list paints its field, its
// button and its frame; an entry field or picker its base; a push button its
// face; a check box or radio button its whole area; a label or group box its
// window.
template <class TWidget>
SColourRoles ColourRolesOf() {
  if constexpr (std::is_base_of_v<QComboBox, TWidget>) {
    return {{QPalette::Base, QPalette::Button, QPalette::Window},
            {QPalette::Text, QPalette::ButtonText, QPalette::WindowText},
            false};
  } else if constexpr (std::is_base_of_v<QLineEdit, TWidget> || std::is_base_of_v<QAbstractSpinBox, TWidget>) {
    return {{QPalette::Base}, {QPalette::Text}, false};
  } else if constexpr (std::is_base_of_v<QPushButton, TWidget>) {
    return {{QPalette::Button, QPalette::Button}, {QPalette::ButtonText, QPalette::ButtonText}, false};
  } else if constexpr (std::is_base_of_v<QAbstractButton, TWidget>) {
    return {{QPalette::Window, QPalette::Button}, {QPalette::WindowText, QPalette::ButtonText}, true};
  } else {
    return {{QPalette::Window}, {QPalette::WindowText}, true};
  }
}

// The background and text colour a panel chose for one control. They go into
// the control's palette, so a change shows at once; a colour not chosen is
// the system's.
class CControlColours {
 public:
  CControlColours(QWidget& widget, SColourRoles roles);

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
  SColourRoles m_roles;
  std::optional<std::uint32_t> m_background;
  std::optional<std::uint32_t> m_text;
};

// A control in the colours its panel chose: what every colour control
// (CColorEdit, CColorComboBox, CColorDateTimeCtrl, CColorStatic,
// CColorButton) offers, in the palette roles of its kind.
template <class TWidget>
class CColourControl : public TWidget {
 public:
  using TWidget::TWidget;

  // Colours as 0xRRGGBB; they show at once. Reset returns to the system's.
  void SetBkColor(std::uint32_t rgb) { m_colours.SetBackground(rgb); }
  void SetTextColor(std::uint32_t rgb) { m_colours.SetText(rgb); }
  void ResetBkColor() { m_colours.SetBackground(std::nullopt); }
  void ResetTextColor() { m_colours.SetText(std::nullopt); }
  // The colours as drawn.
  std::uint32_t BkColor() const { return CControlColours::ToRgb(m_colours.Background()); }
  std::uint32_t TextColor() const { return CControlColours::ToRgb(m_colours.Text()); }

  // The background of a page's changed state (PageColours.h).
  void ShowChangedState(EChangedState state) { m_colours.SetBackground(ChangedStateBackground(state)); }

 protected:
  const CControlColours& Colours() const { return m_colours; }

 private:
  CControlColours m_colours{*this, ColourRolesOf<TWidget>()};
};

}  // namespace tarvik
