#include "gui/controls/ColorComboBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tarvik {

CColorComboBox::CColorComboBox(QWidget* parent)
    : QComboBox(parent),
      m_colours(*this, {QPalette::Base, QPalette::Button, QPalette::Window},
                {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}, false) {}

void CColorComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (m_colours.ChosenBackground()) {
    // Styles shade the frame of a drop-down list; the entry's field gets the
    // colour itself, as the panel chose it.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.fillRect(field, m_colours.Background());
  }
  painter.setPen(m_colours.Text());
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace tarvik
