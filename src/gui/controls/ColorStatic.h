#pragma once

#include <QLabel>

#include "gui/controls/ControlColours.h"

namespace tarvik {

// A label (QLabel) or a group box (QGroupBox) in the colours its panel chose:
// CColorStatic<> or CColorStatic<QGroupBox>.
template <class TBase = QLabel>
class CColorStatic : public CColourControl<TBase> {
 public:
  using CColourControl<TBase>::CColourControl;
};

}  // namespace tarvik
