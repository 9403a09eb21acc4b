/*
 * Offers the archive channels as a one-column list of check boxes and turns the ticks into channel
 * indexes. A row's number is its channel's index throughout, in the texts, the ticks and the
 * result. The constructor fills the list with unticked items, Relabel() gives them their texts,
 * and the two tick buttons go through TickAll(). accept() reads the check boxes once through
 * Ticks() and keeps the outcome for Channels().
 */
#include "gui/archive/SelectChanelsDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/processing/ProcessingCommandSteps.h"
#include "core/processing/ProcessingTexts.h"
#include "gui/archive/ProcessingDialogSize.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// In pixels; it sets both the column's width and, with the scroll bar and frame added, the list's.
constexpr int kColumnWidth = 200;

}  // namespace

CSelectChanelsDlg::CSelectChanelsDlg(const CLocalization& localization, QWidget* parent)
    : QDialog(parent), m_localization(localization) {
  setObjectName("selectChanelsDlg");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  m_list = new QTableWidget(kSelectableChannelCount, 1, this);
  m_list->setObjectName("channelList");
  m_list->verticalHeader()->hide();
  m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  m_list->horizontalHeader()->setSectionsClickable(false);
  m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_list->setColumnWidth(0, kColumnWidth);
  m_list->setShowGrid(true);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Concerns the highlighted row alone; any number of rows can be ticked.
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setWordWrap(false);
  m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The row height follows the font: a font 16 pixels high gives rows of 22.
  m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
  // Each row gets its item here, because Relabel(), TickAll() and Ticks() use item(row, 0) without
  // a null check.
  for (int row = 0; row < kSelectableChannelCount; ++row) {
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Needed even for an unticked row: without a check state the item shows no check box.
    item->setCheckState(Qt::Unchecked);
    item->setTextAlignment(Qt::AlignCenter);
    m_list->setItem(row, 0, item);
  }
  // The list is as wide as its column.
  m_list->setFixedWidth(kColumnWidth + m_list->verticalScrollBar()->sizeHint().width() + 2 * m_list->frameWidth());

  m_ok = new QPushButton(this);
  m_ok->setObjectName("okButton");
  m_ok->setDefault(true);
  m_cancel = new QPushButton(this);
  m_cancel->setObjectName("cancelButton");
  m_selectAll = new QPushButton(this);
  m_selectAll->setObjectName("selectAllButton");
  m_selectNone = new QPushButton(this);
  m_selectNone->setObjectName("selectNoneButton");
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_selectAll, &QPushButton::clicked, this, [this] { TickAll(true); });
  connect(m_selectNone, &QPushButton::clicked, this, [this] { TickAll(false); });

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  buttons->addStretch();
  buttons->addWidget(m_selectAll);
  buttons->addWidget(m_selectNone);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);

  // Has to come after the loop above, as it writes into the items made there.
  Relabel();
  resize(ProcessingDialogSize(*this, kSelectChanelsDlgWidth, kSelectChanelsDlgHeight));
}

// Changes texts alone, so the ticks survive a change of language.
void CSelectChanelsDlg::Relabel() {
  const SSelectChanelsTexts texts = SelectChanelsTexts(m_localization);
  setWindowTitle(Q(texts.caption));
  m_ok->setText(Q(texts.ok));
  m_cancel->setText(Q(texts.cancel));
  m_selectAll->setText(Q(texts.selectAll));
  m_selectNone->setText(Q(texts.selectNone));
  // The table owns the header item and deletes the one it replaces, so repeated calls do not pile
  // up items.
  m_list->setHorizontalHeaderItem(0, new QTableWidgetItem(Q(texts.column)));
  for (int row = 0; row < kSelectableChannelCount; ++row)
    m_list->item(row, 0)->setText(Q(ArchiveChannelText(row, m_localization)));
}

void CSelectChanelsDlg::TickAll(bool ticked) {
  for (int row = 0; row < kSelectableChannelCount; ++row)
    m_list->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// One entry per row, in row order: with rows 0 and 2 ticked the list begins true, false, true, and
// the rest are false.
std::vector<bool> CSelectChanelsDlg::Ticks() const {
  std::vector<bool> ticks;
  for (int row = 0; row < m_list->rowCount(); ++row) ticks.push_back(m_list->item(row, 0)->checkState() == Qt::Checked);
  return ticks;
}

void CSelectChanelsDlg::accept() {
  // The ticks are taken over at OK alone. After Cancel, Channels() gives what it gave before,
  // which is an empty list if OK has not closed the dialog yet.
  m_channels = ChosenChannels(Ticks());
  QDialog::accept();
}

}  // namespace tarvik
