#pragma once

#include <QStyledItemDelegate>

namespace tarvik {

class CListCtrlEx;

// Draws the cells of a CListCtrlEx and hosts its cell editors: the list
// decides which editor a cell gets, fills it and ends the edit.
class CListCtrlDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit CListCtrlDelegate(CListCtrlEx& list);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  // The commit callback decides what goes into the cell.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  // The list is going away: its editor's last events are no longer its own.
  void Detach() { m_list = nullptr; }

 protected:
  // Keys and focus of the editor go to the list, which ends the edit as its
  // own rules say (Qt's delegate would close the editor on other terms).
  bool eventFilter(QObject* editor, QEvent* event) override;

 private:
  CListCtrlEx* m_list;
};

}  // namespace tarvik
