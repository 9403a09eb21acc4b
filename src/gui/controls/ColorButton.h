#pragma once

#include <QPushButton>

#include "gui/controls/ControlColours.h"

namespace tarvik {

// A push button, check box or radio button in the colours its panel chose:
// CColorButton<>, CColorButton<QCheckBox>, CColorButton<QRadioButton>. A
// check box or radio button fills its whole area with the background colour.
template <class TButton = QPushButton>
class CColorButton : public CColourControl<TButton> {
 public:
  using CColourControl<TButton>::CColourControl;
};

}  // namespace tarvik
