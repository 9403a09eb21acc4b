#include "gui/controls/LockableHeader.h"

namespace tarvik {

CLockableHeader::CLockableHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {
  setObjectName("lockableHeader");
  // Fixed sections take no divider drags or double-clicks from the mouse and
  // show no resize cursor; resizeSection() still sets them.
  setSectionResizeMode(QHeaderView::Fixed);
  setStretchLastSection(false);
}

}  // namespace tarvik
