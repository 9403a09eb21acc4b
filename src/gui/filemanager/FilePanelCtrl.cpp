#include "gui/filemanager/FilePanelCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

#include "core/base/Localization.h"
#include "core/filemanager/FilePanelColumns.h"
#include "core/filemanager/FileRowTexts.h"
#include "core/shell/MainWindowLayout.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool Opens(const CFileFolderInfo& row) { return row.kind != CFileFolderInfo::kFile; }

}  // namespace

CFilePanelCtrl::CFilePanelCtrl(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSortingEnabled(false);
  setColumnCount(static_cast<int>(FilePanelColumns().size()));
  const double dpi = logicalDpiX();
  for (const SFilePanelColumn& column : FilePanelColumns())
    setColumnWidth(static_cast<int>(column.column), ScaleForDpi(column.width, dpi));
  // The date column takes what is left of the panel's width.
  header()->setStretchLastSection(true);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  connect(header(), &QHeaderView::sectionClicked, this, &CFilePanelCtrl::HeaderClicked);
  connect(this, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { Open(indexOfTopLevelItem(item)); });
}

void CFilePanelCtrl::Relabel(const CLocalization& localization) {
  QStringList titles;
  for (const SFilePanelColumn& column : FilePanelColumns())
    titles << (column.column == EFilePanelColumn::kImage ? QString() : Q(localization.GetString(column.title)));
  setHeaderLabels(titles);
  // A column is at least as wide as its title.
  const double dpi = logicalDpiX();
  const QFontMetrics metrics(header()->font());
  const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) + 4;
  for (const SFilePanelColumn& column : FilePanelColumns()) {
    const int index = static_cast<int>(column.column);
    setColumnWidth(index, std::max(ScaleForDpi(column.width, dpi), metrics.horizontalAdvance(titles[index]) + margin));
  }
}

void CFilePanelCtrl::SetRows(std::vector<CFileFolderInfo> rows, const std::string& selectName) {
  m_rows = std::move(rows);
  m_sort.Sort(m_rows);
  std::vector<std::string> select;
  if (!selectName.empty()) select.push_back(selectName);
  Fill(select, true);
}

void CFilePanelCtrl::Clear() {
  m_rows.clear();
  clear();
}

void CFilePanelCtrl::Fill(const std::vector<std::string>& selectNames, bool focusFirst) {
  setUpdatesEnabled(false);
  blockSignals(true);
  clear();
  const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(m_rows.size()));
  for (const CFileFolderInfo& row : m_rows) {
    const SFileRowTexts texts = FileRowTexts(row);
    auto* item = new QTreeWidgetItem;
    item->setIcon(static_cast<int>(EFilePanelColumn::kImage), row.kind == CFileFolderInfo::kFile ? fileIcon : folderIcon);
    item->setText(static_cast<int>(EFilePanelColumn::kName), Q(texts.name));
    item->setText(static_cast<int>(EFilePanelColumn::kExtension), Q(texts.extension));
    item->setText(static_cast<int>(EFilePanelColumn::kSize), Q(texts.size));
    item->setText(static_cast<int>(EFilePanelColumn::kDate), Q(texts.date));
    item->setTextAlignment(static_cast<int>(EFilePanelColumn::kSize), Qt::AlignRight | Qt::AlignVCenter);
    items << item;
  }
  addTopLevelItems(items);
  QTreeWidgetItem* current = nullptr;
  for (const std::string& name : selectNames) {
    const int row = RowOf(name);
    if (row < 0) continue;
    topLevelItem(row)->setSelected(true);
    if (!current) current = topLevelItem(row);
  }
  if (!current && focusFirst && topLevelItemCount() > 0) {
    current = topLevelItem(0);
    current->setSelected(true);
  }
  if (current) {
    setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    scrollToItem(current);
  }
  blockSignals(false);
  setUpdatesEnabled(true);
  emit itemSelectionChanged();
}

std::vector<std::size_t> CFilePanelCtrl::SelectedIndices() const {
  std::vector<std::size_t> rows;
  for (QTreeWidgetItem* item : selectedItems()) rows.push_back(static_cast<std::size_t>(indexOfTopLevelItem(item)));
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<CFileFolderInfo> CFilePanelCtrl::SelectedRows() const {
  std::vector<CFileFolderInfo> rows;
  for (std::size_t index : SelectedIndices()) rows.push_back(m_rows[index]);
  return rows;
}

int CFilePanelCtrl::RowOf(const std::string& name) const {
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].findData.name == name) return static_cast<int>(i);
  return -1;
}

void CFilePanelCtrl::SelectNames(const std::vector<std::string>& names) {
  clearSelection();
  QTreeWidgetItem* current = nullptr;
  for (const std::string& name : names) {
    const int row = RowOf(name);
    if (row < 0) continue;
    topLevelItem(row)->setSelected(true);
    if (!current) current = topLevelItem(row);
  }
  if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

void CFilePanelCtrl::HeaderClicked(int column) {
  if (!m_sort.ClickColumn(static_cast<EFilePanelColumn>(column))) return;
  std::vector<std::string> selected;
  for (std::size_t index : SelectedIndices()) selected.push_back(m_rows[index].findData.name);
  m_sort.Sort(m_rows);
  Fill(selected, false);
}

void CFilePanelCtrl::Open(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size() || !Opens(m_rows[static_cast<std::size_t>(row)]))
    return;
  emit openRequested(Q(m_rows[static_cast<std::size_t>(row)].findData.name));
}

void CFilePanelCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const auto selected = SelectedIndices();
    if (selected.size() == 1) Open(static_cast<int>(selected.front()));
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void CFilePanelCtrl::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  emit focusReceived();
}

}  // namespace tarvik
