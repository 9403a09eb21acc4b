#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/base/UserData.h"
#include "gui/controls/CellEditSettings.h"
#include "gui/controls/ListCtrlModelBase.h"

namespace tarvik {

// The list's own cells, which CListCtrlEx shows unless it is given another
// model: cell texts and check-box images, column headers with their
// alignment and tooltip, the editing settings and colours of columns, rows
// and cells, and one user object per row, which the row owns.
class CListCtrlModel : public CListCtrlModelBase {
  Q_OBJECT

 public:
  explicit CListCtrlModel(QObject* parent = nullptr);
  ~CListCtrlModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }
  bool IsColumn(int column) const { return column >= 0 && column < static_cast<int>(m_columns.size()); }

  int AddColumn(const QString& header, Qt::Alignment alignment);
  void SetColumnHeader(int column, const QString& header);
  void SetColumnTooltip(int column, const QString& tooltip);
  void SetRowCount(int rows);
  void Clear();  // every row and column

  void SetCellText(int row, int column, const QString& text);
  QString CellText(int row, int column) const;
  // 0 no check box, 1 an empty one, 2 a ticked one.
  void SetCellImage(int row, int column, int image);
  int CellImage(int row, int column) const;

  // Many changes, one signal: between Begin and End (counted) the changes are
  // gathered and End reports them as one changed range.
  void BeginUpdate();
  void EndUpdate();

  void SetRowData(int row, std::unique_ptr<IUserData> data);
  IUserData* RowData(int row) const;

  // The settings of each level, created on first use; none out of range.
  SCellEditSettings* ColumnSettings(int column);
  SCellEditSettings* RowSettings(int row);
  SCellEditSettings* CellSettings(int row, int column);
  // Call after changing settings through the pointers above.
  void SettingsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn);

  // The settings that edit a cell: the cell's when they say how to edit, else
  // the row's, else the column's; read-only when any level is.
  SCellEditSettings EditSettings(int row, int column) const override;
  bool IsEditable(int row, int column) const override;

 private:
  struct SColumn {
    QString header;
    Qt::Alignment alignment;
    QString tooltip;
    SCellEditSettings settings;
  };
  struct SCell {
    QString text;
    int image = 0;
  };
  struct SRow {
    std::vector<SCell> cells;
    SCellEditSettings settings;
    std::map<int, SCellEditSettings> cellSettings;
    std::unique_ptr<IUserData> user;
  };

  const SCellEditSettings* FindCellSettings(int row, int column) const;
  const SCellEditSettings* ChosenSettings(int row, int column, bool& readOnly) const;
  void Changed(int row, int column);

  std::vector<SColumn> m_columns;
  std::vector<SRow> m_rows;
  int m_batchDepth = 0;
  // The range changed in the running batch; empty when first > last.
  int m_firstRow = 0, m_lastRow = -1, m_firstColumn = 0, m_lastColumn = -1;
};

}  // namespace tarvik
