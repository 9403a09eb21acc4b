#include "gui/controls/ColorComboBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tarvik {

CColorComboBox::CColorComboBox(QWidget* parent) : CColourControl<QComboBox>(parent) {}

void CColorComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (Colours().ChosenBackground()) {
    // Styles shade the frame of a drop-down list; the entry's field gets the
    // colour itself, as the panel chose it.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.fillRect(field, Colours().Background());
  }
  painter.setPen(Colours().Text());
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace tarvik
