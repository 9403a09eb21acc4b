#pragma once

#include <QAbstractTableModel>
#include <QMetaType>

#include "core/config/CellInput.h"
#include "gui/controls/CellEditSettings.h"

namespace tarvik {

// What CListCtrlEx asks of the model it shows besides Qt's roles (display
// text, check state as the check-box image, alignment, background and text
// colours): how each cell is edited. An editor's commit callback may hand
// what the editor holds to setData() as an SCellInput (Qt::EditRole).
class CListCtrlModelBase : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  bool IsCell(int row, int column) const;

  // The settings that edit a cell: its editor and typing limit, how the
  // editor is filled and what the end of the edit does; read-only when the
  // cell is not to be edited.
  virtual SCellEditSettings EditSettings(int row, int column) const = 0;
  // Whether the cell opens an editor. The view asks on every paint: a model
  // with costly settings answers without building them.
  virtual bool IsEditable(int row, int column) const;

  Qt::ItemFlags flags(const QModelIndex& index) const override;
};

}  // namespace tarvik

Q_DECLARE_METATYPE(tarvik::SCellInput)
