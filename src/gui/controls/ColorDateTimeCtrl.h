#pragma once

#include <QDateTimeEdit>

#include "gui/controls/ControlColours.h"

namespace tarvik {

// A date or time picker in the colours its panel chose.
class CColorDateTimeCtrl : public CColourControl<QDateTimeEdit> {
  Q_OBJECT

 public:
  explicit CColorDateTimeCtrl(QWidget* parent = nullptr);
};

}  // namespace tarvik
