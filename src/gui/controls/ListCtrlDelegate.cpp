/*
 * Passes the editor calls Qt makes on a delegate to the owning list, which creates, fills, places
 * and ends its editors. Once Detach has cleared the list pointer, these calls do nothing.
 */
#include "gui/controls/ListCtrlDelegate.h"

#include "gui/controls/ListCtrlEx.h"

namespace tarvik {

CListCtrlDelegate::CListCtrlDelegate(CListCtrlEx& list) : QStyledItemDelegate(&list), m_list(&list) {
  setObjectName("listCtrlDelegate");
}

QWidget* CListCtrlDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  return m_list ? m_list->CreateCellEditor(parent, index.row(), index.column()) : nullptr;
}

void CListCtrlDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (m_list) m_list->PrepareCellEditor(editor, index.row(), index.column());
}

// Empty because the list writes the cell in EndEdit; the default would store the editor's value in
// the model by itself.
void CListCtrlDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void CListCtrlDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
  if (m_list) editor->setGeometry(m_list->CellEditorRect(option.rect));
}

bool CListCtrlDelegate::eventFilter(QObject* editor, QEvent* event) {
  return m_list != nullptr && m_list->EditorEvent(editor, event);
}

}  // namespace tarvik
