#pragma once

#include <QHeaderView>

namespace tarvik {

// A header whose column widths only the program sets: dragging or
// double-clicking a divider does nothing and the cursor stays an arrow.
class CLockableHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit CLockableHeader(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
};

}  // namespace tarvik
