/*
 * Passes the parent on to the coloured date and time picker and adds nothing else.
 */
#include "gui/controls/ColorDateTimeCtrl.h"

namespace tarvik {

CColorDateTimeCtrl::CColorDateTimeCtrl(QWidget* parent) : CColourControl<QDateTimeEdit>(parent) {}

}  // namespace tarvik
