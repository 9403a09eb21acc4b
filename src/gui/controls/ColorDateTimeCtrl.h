#pragma once

#include <QDateTimeEdit>
#include <cstdint>

#include "gui/controls/ControlColours.h"

namespace tarvik {

// A date or time picker in the colours its panel chose.
class CColorDateTimeCtrl : public QDateTimeEdit {
  Q_OBJECT

 public:
  explicit CColorDateTimeCtrl(QWidget* parent = nullptr);

  void SetBkColor(std::uint32_t rgb) { m_colours.SetBackground(rgb); }
  void SetTextColor(std::uint32_t rgb) { m_colours.SetText(rgb); }
  void ResetBkColor() { m_colours.SetBackground(std::nullopt); }
  void ResetTextColor() { m_colours.SetText(std::nullopt); }
  std::uint32_t BkColor() const { return CControlColours::ToRgb(m_colours.Background()); }
  std::uint32_t TextColor() const { return CControlColours::ToRgb(m_colours.Text()); }

 private:
  CControlColours m_colours;
};

}  // namespace tarvik
