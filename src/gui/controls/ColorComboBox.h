#pragma once

#include <QComboBox>

#include "gui/controls/ControlColours.h"

namespace tarvik {

// A drop-down list in the colours its panel chose; the field showing the
// chosen entry is painted in the background colour.
class CColorComboBox : public CColourControl<QComboBox> {
  Q_OBJECT

 public:
  explicit CColorComboBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tarvik
