#include "gui/controls/ListCtrlModelBase.h"

namespace tarvik {

bool CListCtrlModelBase::IsCell(int row, int column) const {
  return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

bool CListCtrlModelBase::IsEditable(int row, int column) const {
  if (!IsCell(row, column)) return false;
  const SCellEditSettings settings = EditSettings(row, column);
  return !settings.readOnly && settings.editor != ECellEditor::kNone;
}

Qt::ItemFlags CListCtrlModelBase::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Not user-checkable: a click on a check box is the list's cellClicked,
  // and what it does is the owner's to say.
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (IsEditable(index.row(), index.column())) flags |= Qt::ItemIsEditable;
  return flags;
}

}  // namespace tarvik
