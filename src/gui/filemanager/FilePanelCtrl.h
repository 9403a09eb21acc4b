#pragma once

#include <QStringList>
#include <QTreeView>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/base/FileFolderInfo.h"
#include "core/filemanager/FilePanelSort.h"

namespace tarvik {

class CLocalization;

class CFilePanelModel;

// One panel of the file manager: the entries of a folder in five columns
// (image, name, extension, size, creation date), sorted as the header
// clicks say, several rows selectable. The panel keeps the entries in the
// order it shows them; a double click or Enter on a folder asks for it to
// be opened. The view asks for the texts of the rows it paints only, so a
// folder of many thousand entries is shown at once.
class CFilePanelCtrl : public QTreeView {
  Q_OBJECT

 public:
  explicit CFilePanelCtrl(QWidget* parent = nullptr);

  // The column titles in the active language.
  void Relabel(const CLocalization& localization);

  // Shows `rows` sorted by the sort state and selects the row named
  // `selectName`, or the first row when it is empty or not there. The
  // screen is updated once. Rows sorted already (`sortedBy`, sorted on a
  // worker) are sorted again only when the panel's order changed meanwhile.
  void SetRows(std::vector<CFileFolderInfo> rows, const std::string& selectName = {},
               std::optional<CFilePanelSort> sortedBy = std::nullopt);
  void Clear();

  // The entries in display order.
  const std::vector<CFileFolderInfo>& Rows() const { return m_rows; }
  // The selected rows' indices in display order.
  std::vector<std::size_t> SelectedIndices() const;
  std::vector<CFileFolderInfo> SelectedRows() const;
  // The display index of the row named `name`, or -1.
  int RowOf(const std::string& name) const;
  // Selects exactly the rows of `names` (for tests and the selection kept
  // over a sort).
  void SelectNames(const std::vector<std::string>& names);

  const CFilePanelSort& Sort() const { return m_sort; }

  // What a cell shows, and a column's title.
  QString CellText(int row, int column) const;
  QString ColumnTitle(int column) const;
  // Where the row is on the viewport (scrolled into view first).
  QRect RowRect(int row);

 signals:
  // The selected rows changed.
  void itemSelectionChanged();
  // A folder or ".." row was double clicked, or Enter was pressed with
  // exactly that one row selected.
  void openRequested(const QString& name);
  void focusReceived();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void HeaderClicked(int column);
  void Fill(const std::vector<std::string>& selectNames, bool focusFirst);
  void Open(int row);
  void Select(const std::vector<std::string>& names, bool focusFirst);

  std::vector<CFileFolderInfo> m_rows;
  CFilePanelModel* m_model = nullptr;
  CFilePanelSort m_sort;
};

}  // namespace tarvik
