/*
 * Holds the list's content as one vector of columns and one of rows, where each row carries as
 * many cells as there are columns. Public calls check their row and column first, so a bad
 * position is ignored or gives an empty answer, and the private lookups rely on that check.
 * Changes to text, images and settings pass through SettingsChanged, which either signals the view
 * at once or widens the range that EndUpdate later reports. Colours and editing settings are
 * resolved on reading from three levels: cell, row and column.
 */
#include "gui/controls/ListCtrlModel.h"

#include <QColor>
#include <algorithm>

namespace tarvik {

namespace {

QVariant Colour(const std::optional<std::uint32_t>& rgb) {
  // An invalid QVariant leaves the view to use its own default colour.
  if (!rgb) return {};
  return QColor::fromRgb(static_cast<QRgb>(*rgb & 0xFFFFFFu));
}

}  // namespace

CListCtrlModel::CListCtrlModel(QObject* parent) : CListCtrlModelBase(parent) {}

CListCtrlModel::~CListCtrlModel() = default;

int CListCtrlModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent gets no rows.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CListCtrlModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CListCtrlModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !IsCell(index.row(), index.column())) return {};
  const int row = index.row();
  const int column = index.column();
  const SCell& cell = m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
  switch (role) {
    case Qt::DisplayRole:
      return cell.text;
    case Qt::CheckStateRole:
      if (cell.image == 1) return Qt::Unchecked;
      if (cell.image == 2) return Qt::Checked;
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(m_columns[static_cast<std::size_t>(column)].alignment | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      // The most specific level that sets a colour: cell, row, column.
      const bool background = role == Qt::BackgroundRole;
      // Background and text are looked up separately: a cell that sets only its background still
      // takes its text colour from the row or the column.
      const auto pick = [background](const SCellEditSettings& s) { return background ? s.background : s.text; };
      if (const SCellEditSettings* c = FindCellSettings(row, column); c && pick(*c)) return Colour(pick(*c));
      if (const auto r = pick(m_rows[static_cast<std::size_t>(row)].settings)) return Colour(r);
      return Colour(pick(m_columns[static_cast<std::size_t>(column)].settings));
    }
    default:
      return {};
  }
}

QVariant CListCtrlModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers and sections out of range fall to Qt's default, which numbers sections from 1.
  if (orientation != Qt::Horizontal || !IsColumn(section))
    return CListCtrlModelBase::headerData(section, orientation, role);
  const SColumn& column = m_columns[static_cast<std::size_t>(section)];
  switch (role) {
    case Qt::DisplayRole:
      return column.header;
    case Qt::ToolTipRole:
      return column.tooltip.isEmpty() ? QVariant() : QVariant(column.tooltip);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    default:
      return {};
  }
}

int CListCtrlModel::AddColumn(const QString& header, Qt::Alignment alignment) {
  const int column = static_cast<int>(m_columns.size());
  beginInsertColumns({}, column, column);
  // Only the horizontal part is kept, because data() and headerData() add vertical centring
  // themselves and a second vertical flag would conflict with it.
  m_columns.push_back(SColumn{header, alignment & Qt::AlignHorizontal_Mask, {}, {}});
  // Existing rows must gain their cell before endInsertColumns, since views may then read the new
  // column and data() indexes the row's cells without a further size check.
  for (SRow& row : m_rows) row.cells.emplace_back();
  endInsertColumns();
  return column;
}

void CListCtrlModel::SetColumnHeader(int column, const QString& header) {
  if (!IsColumn(column)) return;
  m_columns[static_cast<std::size_t>(column)].header = header;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void CListCtrlModel::SetColumnTooltip(int column, const QString& tooltip) {
  if (!IsColumn(column)) return;
  m_columns[static_cast<std::size_t>(column)].tooltip = tooltip;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void CListCtrlModel::SetRowCount(int rows) {
  rows = std::max(rows, 0);
  const int now = static_cast<int>(m_rows.size());
  if (rows > now) {
    // Qt takes the first and last new row, both inclusive: growing from 3 to 5 rows reports 3 to
    // 4.
    beginInsertRows({}, now, rows - 1);
    m_rows.resize(static_cast<std::size_t>(rows));
    for (int r = now; r < rows; ++r) m_rows[static_cast<std::size_t>(r)].cells.resize(m_columns.size());
    endInsertRows();
  } else if (rows < now) {
    beginRemoveRows({}, rows, now - 1);
    m_rows.resize(static_cast<std::size_t>(rows));  // the rows' user objects and cell settings go with them
    endRemoveRows();
  }
}

void CListCtrlModel::Clear() {
  beginResetModel();
  m_rows.clear();
  m_columns.clear();
  endResetModel();
}

void CListCtrlModel::SetCellText(int row, int column, const QString& text) {
  if (!IsCell(row, column)) return;
  QString& stored = m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].text;
  if (stored == text) return;
  stored = text;
  Changed(row, column);
}

QString CListCtrlModel::CellText(int row, int column) const {
  if (!IsCell(row, column)) return {};
  return m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].text;
}

void CListCtrlModel::SetCellImage(int row, int column, int image) {
  if (!IsCell(row, column)) return;
  int& stored = m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].image;
  if (stored == image) return;
  stored = image;
  Changed(row, column);
}

int CListCtrlModel::CellImage(int row, int column) const {
  if (!IsCell(row, column)) return 0;
  return m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].image;
}

// Only change signals are held back; adding columns, resizing rows and Clear still notify views
// immediately.
void CListCtrlModel::BeginUpdate() { ++m_batchDepth; }

void CListCtrlModel::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored. With two nested batches the first end takes the
  // depth from 2 to 1 and returns, and the second reaches 0 and reports.
  if (m_batchDepth == 0 || --m_batchDepth > 0) return;
  const bool any = m_firstRow <= m_lastRow && m_firstColumn <= m_lastColumn;
  const QModelIndex topLeft = index(m_firstRow, m_firstColumn);
  const QModelIndex bottomRight = index(m_lastRow, m_lastColumn);
  // Emptied before the signal, so that a slot which starts another batch doesn't inherit this
  // range.
  m_firstRow = m_firstColumn = 0;
  m_lastRow = m_lastColumn = -1;
  if (any && topLeft.isValid() && bottomRight.isValid()) emit dataChanged(topLeft, bottomRight);
}

void CListCtrlModel::Changed(int row, int column) { SettingsChanged(row, row, column, column); }

// Ranges are clamped to the table, so callers may pass generous bounds: with 10 rows, 0 to 99
// becomes 0 to 9. With no rows the last row becomes -1 and nothing is signalled.
void CListCtrlModel::SettingsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  firstRow = std::max(firstRow, 0);
  firstColumn = std::max(firstColumn, 0);
  lastRow = std::min(lastRow, rowCount() - 1);
  lastColumn = std::min(lastColumn, columnCount() - 1);
  if (firstRow > lastRow || firstColumn > lastColumn) return;
  if (m_batchDepth > 0) {
    if (m_firstRow > m_lastRow) {
      m_firstRow = firstRow, m_lastRow = lastRow, m_firstColumn = firstColumn, m_lastColumn = lastColumn;
    } else {
      // The batch keeps one bounding rectangle: changes at row 1, column 1 and row 4, column 3
      // report rows 1 to 4 and columns 1 to 3.
      m_firstRow = std::min(m_firstRow, firstRow);
      m_lastRow = std::max(m_lastRow, lastRow);
      m_firstColumn = std::min(m_firstColumn, firstColumn);
      m_lastColumn = std::max(m_lastColumn, lastColumn);
    }
    return;
  }
  emit dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn));
}

// Sends no signal, as data() shows nothing of the user object. For a row out of range the passed
// object is destroyed on return.
void CListCtrlModel::SetRowData(int row, std::unique_ptr<IUserData> data) {
  if (!IsRow(row)) return;
  m_rows[static_cast<std::size_t>(row)].user = std::move(data);
}

IUserData* CListCtrlModel::RowData(int row) const {
  return IsRow(row) ? m_rows[static_cast<std::size_t>(row)].user.get() : nullptr;
}

// The pointer leads into the column vector, so adding a column can invalidate it; use it at once
// and don't store it.
SCellEditSettings* CListCtrlModel::ColumnSettings(int column) {
  return IsColumn(column) ? &m_columns[static_cast<std::size_t>(column)].settings : nullptr;
}

SCellEditSettings* CListCtrlModel::RowSettings(int row) {
  return IsRow(row) ? &m_rows[static_cast<std::size_t>(row)].settings : nullptr;
}

SCellEditSettings* CListCtrlModel::CellSettings(int row, int column) {
  if (!IsCell(row, column)) return nullptr;
  // Creates the entry if the cell has none; reading goes through FindCellSettings, which adds
  // nothing.
  return &m_rows[static_cast<std::size_t>(row)].cellSettings[column];
}

const SCellEditSettings* CListCtrlModel::FindCellSettings(int row, int column) const {
  const auto& cells = m_rows[static_cast<std::size_t>(row)].cellSettings;
  const auto it = cells.find(column);
  return it == cells.end() ? nullptr : &it->second;
}

// Needs a valid cell. Editing settings come whole from one level, never mixed, with the column as
// last resort, so the result is never null. Read-only adds up over the levels instead: a cell with
// its own editor in a read-only column returns the cell's settings with readOnly true.
const SCellEditSettings* CListCtrlModel::ChosenSettings(int row, int column, bool& readOnly) const {
  const SCellEditSettings* cell = FindCellSettings(row, column);
  const SCellEditSettings& rowSettings = m_rows[static_cast<std::size_t>(row)].settings;
  const SCellEditSettings& columnSettings = m_columns[static_cast<std::size_t>(column)].settings;
  readOnly = (cell && cell->readOnly) || rowSettings.readOnly || columnSettings.readOnly;
  if (cell && cell->HasEditing()) return cell;
  return rowSettings.HasEditing() ? &rowSettings : &columnSettings;
}

SCellEditSettings CListCtrlModel::EditSettings(int row, int column) const {
  if (!IsCell(row, column)) return {};
  bool readOnly = false;
  SCellEditSettings chosen = *ChosenSettings(row, column, readOnly);
  // The copy takes the combined flag, since the chosen level's own may be false while another
  // level forbids editing.
  chosen.readOnly = readOnly;
  return chosen;
}

bool CListCtrlModel::IsEditable(int row, int column) const {
  if (!IsCell(row, column)) return false;
  bool readOnly = false;
  // Works on the pointer to avoid copying settings and their callbacks each time flags() asks.
  const SCellEditSettings* chosen = ChosenSettings(row, column, readOnly);
  return !readOnly && chosen->editor != ECellEditor::kNone;
}

}  // namespace tarvik
