/*
 * Shows a folder's entries as a sortable flat table and reports selections, focus and requests to
 * open a folder as signals. The panel owns the entries, and its model reads that same vector by
 * reference, so a change of the vector has to be followed by a model reset before the view reads
 * it again. SetRows and a header click both sort the vector and then go through Fill, which resets
 * the model and puts the selection back by name, since row numbers do not survive a sort. Relabel
 * has to run before the header shows any titles.
 */
#include "gui/filemanager/FilePanelCtrl.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>

#include "core/base/DpiScale.h"
#include "core/base/Localization.h"
#include "core/filemanager/FilePanelColumns.h"
#include "core/filemanager/FileRowTexts.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool Opens(const CFileFolderInfo& row) { return row.kind != CFileFolderInfo::kFile; }

// Holds only while kDate is the last column of the enumeration and the values start at 0.
constexpr int kColumnCount = static_cast<int>(EFilePanelColumn::kDate) + 1;

}  // namespace

// The panel's rows as the view sees them: a flat list over the panel's
// entries, each text made when the view asks for it.
class CFilePanelModel : public QAbstractTableModel {
 public:
  CFilePanelModel(const std::vector<CFileFolderInfo>& rows, QObject* parent)
      : QAbstractTableModel(parent), m_rows(rows) {}

  // Sends the view no signal: the constructor calls it before setModel, so nothing has been drawn
  // with the old icons.
  void SetIcons(QIcon file, QIcon folder) {
    m_fileIcon = std::move(file);
    m_folderIcon = std::move(folder);
  }
  void SetTitles(QStringList titles) {
    m_titles = std::move(titles);
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
  }
  const QStringList& Titles() const { return m_titles; }
  // The entries were replaced.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

  // A valid parent is a row, and rows have no children, so the tree view gets a flat list.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumnCount; }

  // Builds the texts of the whole row to return one of them. A row out of range gives an empty
  // text, which also covers CellText, whose row comes straight from its caller. The image column
  // falls to the default case.
  QString Text(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    const SFileRowTexts texts = FileRowTexts(m_rows[static_cast<std::size_t>(row)]);
    switch (static_cast<EFilePanelColumn>(column)) {
      case EFilePanelColumn::kName: return Q(texts.name);
      case EFilePanelColumn::kExtension: return Q(texts.extension);
      case EFilePanelColumn::kSize: return Q(texts.size);
      case EFilePanelColumn::kDate: return Q(texts.date);
      default: return {};
    }
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const auto column = static_cast<EFilePanelColumn>(index.column());
    switch (role) {
      case Qt::DisplayRole: return Text(index.row(), index.column());
      case Qt::DecorationRole:
        if (column != EFilePanelColumn::kImage) return {};
        return m_rows[static_cast<std::size_t>(index.row())].kind == CFileFolderInfo::kFile ? m_fileIcon
                                                                                            : m_folderIcon;
      case Qt::TextAlignmentRole:
        if (column == EFilePanelColumn::kSize) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
      default: return {};
    }
  }

  // Until SetTitles has run the title list is empty, so the bounds check answers for each section.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
      return {};
    return m_titles[section];
  }

 private:
  // The panel's own vector, not a copy; whoever changes it calls Reset afterwards.
  const std::vector<CFileFolderInfo>& m_rows;
  QStringList m_titles;
  QIcon m_fileIcon;
  QIcon m_folderIcon;
};

CFilePanelCtrl::CFilePanelCtrl(QWidget* parent) : QTreeView(parent) {
  m_model = new CFilePanelModel(m_rows, this);
  m_model->SetIcons(style()->standardIcon(QStyle::SP_FileIcon), style()->standardIcon(QStyle::SP_DirIcon));
  setModel(m_model);
  setRootIsDecorated(false);
  // Lets the view measure one row and use its height for the rest, which matters in big folders.
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSortingEnabled(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  const double dpi = logicalDpiX();
  for (const SFilePanelColumn& column : FilePanelColumns())
    setColumnWidth(static_cast<int>(column.column), ScaleForDpi(column.width, dpi));
  // The name column takes what is left of the panel's width; the others
  // keep what their texts need (Relabel).
  header()->setStretchLastSection(false);
  // Needs the model set already, because the header has no sections before that.
  header()->setSectionResizeMode(static_cast<int>(kFilePanelStretchColumn), QHeaderView::Stretch);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  connect(header(), &QHeaderView::sectionClicked, this, &CFilePanelCtrl::HeaderClicked);
  connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { Open(index.row()); });
  // setModel creates the selection model, so this connection has to come after it, and a later
  // setModel would leave it on the old one.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CFilePanelCtrl::itemSelectionChanged);
}

void CFilePanelCtrl::Relabel(const CLocalization& localization) {
  QStringList titles;
  for (const SFilePanelColumn& column : FilePanelColumns())
    titles << (column.column == EFilePanelColumn::kImage ? QString() : Q(localization.GetString(column.title)));
  m_model->SetTitles(titles);
  // A column is at least as wide as its title; the date column holds any
  // date whole, as wide as a cell of it asks to be.
  const double dpi = logicalDpiX();
  const QFontMetrics titleMetrics(header()->font());
  // Room on both sides of the title plus 4 pixels: a header margin of 4 gives 2 * 4 + 4 = 12.
  const int titleMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) + 4;
  QStyleOptionViewItem cell;
  initViewItemOption(&cell);
  // Without this flag the style would leave the text out of the measured size.
  cell.features |= QStyleOptionViewItem::HasDisplay;
  int widestDate = 0;
  for (const std::string& sample : DateTextSamples()) {
    cell.text = Q(sample);
    widestDate = std::max(widestDate, style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), this).width());
  }
  for (const SFilePanelColumn& column : FilePanelColumns()) {
    const int index = static_cast<int>(column.column);
    const int textNeeds = column.column == EFilePanelColumn::kDate ? widestDate : 0;
    // The titles are looked up by column value though they were added in table order, so
    // FilePanelColumns has to list the columns in the order of the enumeration.
    setColumnWidth(index, FilePanelColumnWidth(ScaleForDpi(column.width, dpi),
                                               titleMetrics.horizontalAdvance(titles[index]) + titleMargin, textNeeds));
  }
}

QString CFilePanelCtrl::CellText(int row, int column) const { return m_model->Text(row, column); }

QString CFilePanelCtrl::ColumnTitle(int column) const {
  return column >= 0 && column < m_model->Titles().size() ? m_model->Titles()[column] : QString();
}

// Scrolls first, so that the rectangle, which is in viewport coordinates, lies in the visible
// part.
QRect CFilePanelCtrl::RowRect(int row) {
  const QModelIndex index = m_model->index(row, static_cast<int>(EFilePanelColumn::kName));
  scrollTo(index);
  return visualRect(index);
}

// Selects the entry called selectName, or the first row if the name is empty or not found.
void CFilePanelCtrl::SetRows(std::vector<CFileFolderInfo> rows, const std::string& selectName,
                             std::optional<CFilePanelSort> sortedBy) {
  m_rows = std::move(rows);
  // Rows that arrive sorted by the panel's present order are not sorted again. If the order was
  // changed by a header click in the meantime, the states differ and the rows are sorted here.
  if (!sortedBy || sortedBy->State() != m_sort.State()) m_sort.Sort(m_rows);
  std::vector<std::string> select;
  if (!selectName.empty()) select.push_back(selectName);
  Fill(select, true);
}

void CFilePanelCtrl::Clear() {
  m_rows.clear();
  m_model->Reset();
  // A reset drops the selection without a signal from the selection model, so listeners are told
  // here.
  emit itemSelectionChanged();
}

void CFilePanelCtrl::Fill(const std::vector<std::string>& selectNames, bool focusFirst) {
  {
    // Holds back the selection model's signals while the rows and the selection change, so
    // listeners get the single signal below, when both are in place.
    const QSignalBlocker block(selectionModel());
    m_model->Reset();
    Select(selectNames, focusFirst);
  }
  emit itemSelectionChanged();
}

// Names without a row are skipped, and the first name found becomes the current row. With rows a,
// b, c and names x, c, b, rows 2 and 1 are selected and row 2 is current.
void CFilePanelCtrl::Select(const std::vector<std::string>& names, bool focusFirst) {
  QItemSelection selection;
  int current = -1;
  for (const std::string& name : names) {
    const int row = RowOf(name);
    if (row < 0) continue;
    selection.select(m_model->index(row, 0), m_model->index(row, kColumnCount - 1));
    if (current < 0) current = row;
  }
  if (current < 0 && focusFirst && !m_rows.empty()) {
    current = 0;
    selection.select(m_model->index(0, 0), m_model->index(0, kColumnCount - 1));
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (current >= 0) {
    const QModelIndex index = m_model->index(current, 0);
    // NoUpdate moves the current row only; the selection just made stays as it is.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
  }
}

std::vector<std::size_t> CFilePanelCtrl::SelectedIndices() const {
  std::vector<std::size_t> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(static_cast<std::size_t>(index.row()));
  // The selection model gives rows in no promised order; callers get them from top to bottom.
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<CFileFolderInfo> CFilePanelCtrl::SelectedRows() const {
  std::vector<CFileFolderInfo> rows;
  for (std::size_t index : SelectedIndices()) rows.push_back(m_rows[index]);
  return rows;
}

// Compares names exactly and returns the first match, or -1 if there is none.
int CFilePanelCtrl::RowOf(const std::string& name) const {
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].findData.name == name) return static_cast<int>(i);
  return -1;
}

void CFilePanelCtrl::SelectNames(const std::vector<std::string>& names) { Select(names, false); }

void CFilePanelCtrl::HeaderClicked(int column) {
  if (!m_sort.ClickColumn(static_cast<EFilePanelColumn>(column))) return;
  // Names are collected before the sort, because the indices point at other entries after it. An
  // empty selection stays empty, as Fill is told not to fall back to the first row.
  std::vector<std::string> selected;
  for (std::size_t index : SelectedIndices()) selected.push_back(m_rows[index].findData.name);
  m_sort.Sort(m_rows);
  Fill(selected, false);
}

// Does nothing for plain files. The signal carries the bare name, so the receiver has to join it
// to the folder.
void CFilePanelCtrl::Open(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size() || !Opens(m_rows[static_cast<std::size_t>(row)]))
    return;
  emit openRequested(Q(m_rows[static_cast<std::size_t>(row)].findData.name));
}

void CFilePanelCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const auto selected = SelectedIndices();
    if (selected.size() == 1) Open(static_cast<int>(selected.front()));
    // Enter is used up here even when nothing opens, as with several rows selected, so the base
    // class does not act on it.
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void CFilePanelCtrl::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  emit focusReceived();
}

}  // namespace tarvik
