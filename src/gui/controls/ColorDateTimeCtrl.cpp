#include "gui/controls/ColorDateTimeCtrl.h"

namespace tarvik {

CColorDateTimeCtrl::CColorDateTimeCtrl(QWidget* parent)
    : QDateTimeEdit(parent), m_colours(*this, {QPalette::Base}, {QPalette::Text}, false) {}

}  // namespace tarvik
