#pragma once

#include <QPointer>
#include <QTableView>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/UserData.h"
#include "core/config/CellInput.h"
#include "gui/controls/CellEditSettings.h"

namespace tarvik {

class CCheckHeadCtrl;
class CListCtrlDelegate;
class CListCtrlModel;
class CListCtrlModelBase;

// A list of rows and columns under a header whose cells are edited in place.
// By itself the list keeps its cells: columns, rows and single cells carry
// their own editor, read-only flag and colours (the cell's settings before
// the row's before the column's), and every row owns one user object of its
// panel. Given a model of its own (SetTableModel), the list shows that model
// and edits its cells as the model says; the calls that set up or fill the
// list's own cells then do nothing.
//
// An edit starts with a double click on a cell, with Tab or Shift+Tab (the
// next or previous cell that can be edited, row by row; past the last one
// the focus leaves the list) or with BeginEdit. It ends with Enter
// (accepted), Escape (not accepted), the focus moving out of the editor
// (unless its drop-down list is open), a click or a wheel turn anywhere
// outside the editor, a scroll of the list, or the start of another edit.
// Every end calls the commit callback.
class CListCtrlEx : public QTableView {
  Q_OBJECT

 public:
  using PrepareCallback = CellPrepareCallback;
  using CommitCallback = CellCommitCallback;
  using Colour = std::optional<std::uint32_t>;  // 0xRRGGBB, none: not set

  explicit CListCtrlEx(QWidget* parent = nullptr);
  ~CListCtrlEx() override;

  // Shows `model` (which the list does not take) in place of the list's own
  // cells, which go with their rows, settings and user objects. Once.
  void SetTableModel(CListCtrlModelBase* model);
  bool HasOwnCells() const { return m_cells != nullptr; }

  // Columns and rows.
  void SetColumnWidth(int column, int width);
  int AddColumn(const std::string& header, int width, Qt::Alignment alignment = Qt::AlignLeft);
  void SetColumnHeader(int column, const std::string& header);
  int ColumnCount() const;
  void SetRowCount(int rows);
  int RowCount() const;
  // Deletes every row (with its user object and settings) and every column.
  void RemoveAllColumns();

  // Cells. The image is the cell's check box: 0 none, 1 empty, 2 ticked.
  void SetCellText(int row, int column, const std::string& text);
  std::string CellText(int row, int column) const;
  void SetCellImage(int row, int column, int image);
  int CellImage(int row, int column) const;
  // Changes between BeginUpdate and EndUpdate (counted) repaint once, at the end.
  void BeginUpdate();
  void EndUpdate();

  // The row's user object; replacing it destroys the previous one.
  void SetRowData(int row, std::unique_ptr<IUserData> data);
  IUserData* GetRowData(int row) const;

  // Editing settings. `inputLimit` limits typing in the text editors (0: none).
  void SetColumnEditor(int column, ECellEditor editor, int inputLimit = 0, PrepareCallback prepare = {},
                       CommitCallback commit = {});
  void SetRowEditor(int row, ECellEditor editor, int inputLimit = 0, PrepareCallback prepare = {},
                    CommitCallback commit = {});
  void SetCellEditor(int row, int column, ECellEditor editor, int inputLimit = 0, PrepareCallback prepare = {},
                     CommitCallback commit = {});
  void SetColumnReadOnly(int column, bool readOnly);
  void SetRowReadOnly(int row, bool readOnly);
  void SetCellReadOnly(int row, int column, bool readOnly);
  void SetColumnColors(int column, Colour background, Colour text);
  void SetRowColors(int row, Colour background, Colour text);
  void SetCellColors(int row, int column, Colour background, Colour text);
  void SetColumnTooltip(int column, const std::string& text);

  // Once per list: the header shows a check box, ticked or empty, on the
  // given columns; a click toggles it and emits headerCheckToggled.
  void EnableCheckHeaders(const std::vector<std::pair<int, bool>>& columns);
  CCheckHeadCtrl* CheckHeader() const { return m_checkHeader; }

  // Starts editing a cell (ending the edit in progress, accepted); false when
  // the cell is out of range, read-only or has no editor.
  bool BeginEdit(int row, int column);
  // Ends the edit in progress, if any.
  void EndEdit(bool accepted);
  bool IsEditing() const { return m_edit.has_value(); }
  // The editor shown over the edited cell, or none.
  QWidget* CellEditor() const;
  std::optional<std::pair<int, int>> EditedCell() const;

  // The selected rows in ascending order.
  std::vector<int> SelectedRows() const;

  // The model shown: the list's own cells or the one it was given.
  CListCtrlModelBase& Model() const { return *m_model; }

  // Fills a list editor with the entries (their codes as item data) and
  // chooses the one of `code`, or none.
  static void FillListEditor(QWidget* editor, const std::vector<SListEntry>& entries, std::optional<std::int32_t> code);

 signals:
  // A single click on a cell.
  void cellClicked(int row, int column);
  void headerCheckToggled(int column, bool ticked);

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void commitData(QWidget* editor) override;
  void editorDestroyed(QObject* editor) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class CListCtrlDelegate;

  struct SEdit {
    int row = -1;
    int column = -1;
    SCellEditSettings settings;
    QWidget* editorAddress = nullptr;  // identifies the editor while it is destroyed
    QPointer<QWidget> editor;
    bool prepared = false;
  };

  QWidget* CreateCellEditor(QWidget* parent, int row, int column);
  void PrepareCellEditor(QWidget* editor, int row, int column);
  QRect CellEditorRect(const QRect& cell) const;
  bool EditorEvent(QObject* editor, QEvent* event);
  // Tab or Shift+Tab: edits the next cell that can be edited; past the last
  // one the focus leaves the list.
  void TabFromEdit(bool forward);
  bool Navigate(bool forward);
  bool IsInsideEditor(QObject* object) const;
  bool IsOutsideClick(QObject* watched, QEvent* event) const;
  bool IsDropDownOpen() const;
  void OnScrolled();
  void Changed(int firstRow, int lastRow, int firstColumn, int lastColumn);

  CListCtrlModelBase* m_model = nullptr;  // shown
  CListCtrlModel* m_cells = nullptr;      // the list's own; none once given a model
  CListCtrlDelegate* m_delegate = nullptr;
  CCheckHeadCtrl* m_checkHeader = nullptr;
  std::optional<SEdit> m_edit;
  bool m_opening = false;  // BeginEdit is opening an editor
  int m_navigationRow = -1;
  int m_navigationColumn = -1;
};

}  // namespace tarvik
