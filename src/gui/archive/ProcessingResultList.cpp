/*
 * Shows a processing result as a read-only grid below a separate title strip. The view's own
 * headers are hidden; the strip is a header with its own model, so one title can span several
 * columns. The frame owns the table, and the cell model reads it by reference on each request.
 * Strip and column widths are scaled by the same font factor, and the strip takes the scroll bar's
 * value as its offset to stay above its columns.
 */
#include "gui/archive/ProcessingResultList.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <vector>

#include "core/processing/ProcessingResultTable.h"
#include "gui/controls/LockableHeader.h"

namespace tarvik {

namespace {

// The table's cells for the view, made when the view asks for them.
class CResultModel : public QAbstractTableModel {
 public:
  CResultModel(const IProcessingResultTable& table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {}

  int rowCount(const QModelIndex& parent) const override {
    // The table is flat: a valid parent means the view asks for the children of a cell, and there
    // are none.
    return parent.isValid() ? 0 : static_cast<int>(m_table.RowCount());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_table.ColumnCount());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::ToolTipRole:  // a value too long for its column is read here
        return QString::fromStdString(
            m_table.CellText(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())));
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
      default:
        return {};
    }
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

 private:
  const IProcessingResultTable& m_table;
};

}  // namespace

CProcessingResultList::CProcessingResultList(std::unique_ptr<IProcessingResultTable> table, QWidget* parent)
    : QFrame(parent), m_table(std::move(table)) {
  setObjectName("resultListFrame");
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);

  // The strip: one section per item, as wide as the columns it names.
  auto* stripModel = new QStandardItemModel(0, static_cast<int>(m_table->Strip().size()), this);
  m_strip = new CLockableHeader(Qt::Horizontal, this);
  m_strip->setObjectName("titleStrip");
  m_strip->setModel(stripModel);
  m_strip->setDefaultAlignment(Qt::AlignCenter);
  m_strip->setSectionsClickable(false);
  m_strip->setHighlightSections(false);
  m_strip->setSortIndicatorShown(false);
  m_strip->setFixedHeight(kResultStripHeight);
  // With the style's own minimum a narrow section could come out wider than asked and shift the
  // titles off their columns; the view's header gets the same setting below.
  m_strip->setMinimumSectionSize(0);
  // The widths follow the width of the font's digits.
  const double scale = ResultWidthScale(fontMetrics().horizontalAdvance(QLatin1Char('0')));
  std::vector<int> stripWidths;
  for (const SResultStripItem& item : m_table->Strip()) stripWidths.push_back(item.width);
  stripWidths = ScaleSectionWidths(stripWidths, scale);
  for (std::size_t i = 0; i < m_table->Strip().size(); ++i) {
    const SResultStripItem& item = m_table->Strip()[i];
    stripModel->setHorizontalHeaderItem(static_cast<int>(i), new QStandardItem(QString::fromStdString(item.text)));
    m_strip->resizeSection(static_cast<int>(i), stripWidths[i]);
  }

  m_view = new QTableView(this);
  m_view->setObjectName("resultList");
  m_view->setFrameShape(QFrame::NoFrame);
  // The model is a child of the view, so deleting the view removes both readers of m_table.
  m_view->setModel(new CResultModel(*m_table, m_view));
  m_view->horizontalHeader()->hide();
  m_view->verticalHeader()->hide();
  m_view->setShowGrid(true);
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->setSortingEnabled(false);
  m_view->setWordWrap(false);
  m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Columns cannot be dragged, so they keep the widths that the strip's sections were matched to.
  m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_view->horizontalHeader()->setMinimumSectionSize(0);
  const std::vector<int> columnWidths = ScaleSectionWidths(m_table->ColumnWidths(), scale);
  for (std::size_t c = 0; c < columnWidths.size(); ++c) m_view->setColumnWidth(static_cast<int>(c), columnWidths[c]);
  // One row height for all rows, so a long list needs no measuring.
  m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
  // The strip moves with the list when it scrolls sideways.
  connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_strip, &QHeaderView::setOffset);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(frameWidth(), frameWidth(), frameWidth(), frameWidth());
  // Without spacing the strip sits directly on the first row like a header; the view's stretch
  // factor gives it the remaining height.
  layout->setSpacing(0);
  layout->addWidget(m_strip);
  layout->addWidget(m_view, 1);
}

// QWidget deletes its children only in the base destructor, after members such as m_table are
// gone, hence the explicit delete. A deleted child leaves its parent's list, so it is not deleted
// twice.
CProcessingResultList::~CProcessingResultList() {
  // The view and its model read the table: they go first.
  delete m_view;
}

// Goes through the view's model, so it returns what a cell displays. A row or column out of range
// gives an invalid index and therefore an empty string.
QString CProcessingResultList::CellText(int row, int column) const {
  const QModelIndex index = m_view->model()->index(row, column);
  return index.isValid() ? index.data().toString() : QString();
}

}  // namespace tarvik
