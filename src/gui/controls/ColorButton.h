#pragma once

#include <QPushButton>
#include <cstdint>
#include <type_traits>

#include "gui/controls/ControlColours.h"

namespace tarvik {

// A push button, check box or radio button in the colours its panel chose:
// CColorButton<>, CColorButton<QCheckBox>, CColorButton<QRadioButton>. A
// check box or radio button fills its whole area with the background colour.
template <class TButton = QPushButton>
class CColorButton : public TButton {
 public:
  using TButton::TButton;

  void SetBkColor(std::uint32_t rgb) { m_colours.SetBackground(rgb); }
  void SetTextColor(std::uint32_t rgb) { m_colours.SetText(rgb); }
  void ResetBkColor() { m_colours.SetBackground(std::nullopt); }
  void ResetTextColor() { m_colours.SetText(std::nullopt); }
  std::uint32_t BkColor() const { return CControlColours::ToRgb(m_colours.Background()); }
  std::uint32_t TextColor() const { return CControlColours::ToRgb(m_colours.Text()); }

 private:
  static constexpr bool kPushButton = std::is_base_of_v<QPushButton, TButton>;
  CControlColours m_colours{*this,
                            {kPushButton ? QPalette::Button : QPalette::Window, QPalette::Button},
                            {kPushButton ? QPalette::ButtonText : QPalette::WindowText, QPalette::ButtonText},
                            !kPushButton};
};

}  // namespace tarvik
