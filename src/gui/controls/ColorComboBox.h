#pragma once

#include <QComboBox>
#include <cstdint>

#include "gui/controls/ControlColours.h"

namespace tarvik {

// A drop-down list in the colours its panel chose; the field showing the
// chosen entry is painted in the background colour.
class CColorComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit CColorComboBox(QWidget* parent = nullptr);

  void SetBkColor(std::uint32_t rgb) { m_colours.SetBackground(rgb); }
  void SetTextColor(std::uint32_t rgb) { m_colours.SetText(rgb); }
  void ResetBkColor() { m_colours.SetBackground(std::nullopt); }
  void ResetTextColor() { m_colours.SetText(std::nullopt); }
  std::uint32_t BkColor() const { return CControlColours::ToRgb(m_colours.Background()); }
  std::uint32_t TextColor() const { return CControlColours::ToRgb(m_colours.Text()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CControlColours m_colours;
};

}  // namespace tarvik
