#pragma once

#include <QLabel>
#include <cstdint>

#include "gui/controls/ControlColours.h"

namespace tarvik {

// A label (QLabel) or a group box (QGroupBox) in the colours its panel chose:
// CColorStatic<> or CColorStatic<QGroupBox>.
template <class TBase = QLabel>
class CColorStatic : public TBase {
 public:
  using TBase::TBase;

  void SetBkColor(std::uint32_t rgb) { m_colours.SetBackground(rgb); }
  void SetTextColor(std::uint32_t rgb) { m_colours.SetText(rgb); }
  void ResetBkColor() { m_colours.SetBackground(std::nullopt); }
  void ResetTextColor() { m_colours.SetText(std::nullopt); }
  std::uint32_t BkColor() const { return CControlColours::ToRgb(m_colours.Background()); }
  std::uint32_t TextColor() const { return CControlColours::ToRgb(m_colours.Text()); }

 private:
  CControlColours m_colours{*this, {QPalette::Window}, {QPalette::WindowText}, true};
};

}  // namespace tarvik
