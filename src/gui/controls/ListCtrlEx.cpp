/*
 * Shows a table whose cells are edited in place under the list's own rules. BeginEdit ends a
 * running edit, records the new one in m_edit and has the view open an editor, for which the
 * delegate calls back into CreateCellEditor and PrepareCellEditor. Meanwhile the editor's keys and
 * focus reach EditorEvent through the delegate, and clicks and wheel turns reach eventFilter
 * through the application; both may call EndEdit, which clears m_edit before it runs the commit
 * callback. Cells live in m_cells until SetTableModel brings another model; from then on m_cells
 * is null and the cell setters do nothing.
 */
#include "gui/controls/ListCtrlEx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "core/config/CellInput.h"
#include "core/config/InputMasks.h"
#include "gui/controls/CheckHeadCtrl.h"
#include "gui/controls/HashEdit.h"
#include "gui/controls/KeyFiltering.h"
#include "gui/controls/ListCtrlDelegate.h"
#include "gui/controls/ListCtrlModel.h"
#include "gui/controls/MaskEdit.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Shared by the column, row and cell setters. A place without settings is ignored, and a negative
// limit is stored as 0.
void SetEditing(SCellEditSettings* settings, ECellEditor editor, int inputLimit, CellPrepareCallback prepare,
                CellCommitCallback commit) {
  if (!settings) return;
  settings->editor = editor;
  settings->inputLimit = std::max(inputLimit, 0);
  settings->prepare = std::move(prepare);
  settings->commit = std::move(commit);
}

void SetColours(SCellEditSettings* settings, CListCtrlEx::Colour background, CListCtrlEx::Colour text) {
  if (!settings) return;
  settings->background = background;
  settings->text = text;
}

// Reads what the user left in the editor. A combo box gives its current text and, if the chosen
// entry carries a code, that code; a line gives its text alone.
SCellInput ReadEditor(QWidget* editor) {
  SCellInput input;
  if (const auto* combo = qobject_cast<QComboBox*>(editor)) {
    input.text = combo->currentText().toStdString();
    const QVariant code = combo->currentIndex() >= 0 ? combo->currentData() : QVariant();
    if (code.isValid()) input.code = code.toInt();
  } else if (const auto* line = qobject_cast<QLineEdit*>(editor)) {
    input.text = line->text().toStdString();
  }
  return input;
}

bool IsPlainKey(const QKeyEvent& key) { return !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)); }

}  // namespace

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTableView(parent) {
  setObjectName("listCtrl");
  m_cells = new CListCtrlModel(this);
  m_cells->setObjectName("listCtrlModel");
  // Both pointers name the same object until SetTableModel; m_model serves reading and navigation,
  // m_cells the list's own storage.
  m_model = m_cells;
  setModel(m_model);
  m_delegate = new CListCtrlDelegate(*this);
  setItemDelegate(m_delegate);

  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setShowGrid(true);
  setWordWrap(false);
  // Editing starts only as this list says: double click, Tab, BeginEdit.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With Qt's own cell tabbing off, Tab on the list arrives in focusNextPrevChild, which opens the
  // next editable cell.
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  horizontalHeader()->setObjectName("listHeader");
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setStretchLastSection(false);
  // A title wider than its column ends in "…" rather than losing both ends.
  horizontalHeader()->setTextElideMode(Qt::ElideRight);

  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CListCtrlEx::OnScrolled);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CListCtrlEx::OnScrolled);
}

CListCtrlEx::~CListCtrlEx() {
  // Destroying the list ends no edit: nothing is committed, and the editor's
  // last events, sent while the view's own part closes it, stay unanswered.
  m_delegate->Detach();
  m_edit.reset();
  qApp->removeEventFilter(this);
}

void CListCtrlEx::SetTableModel(CListCtrlModelBase* model) {
  // The switch works once: afterwards m_cells is null, and a further call returns here.
  if (!model || !m_cells) return;
  // The open edit is committed while its cell still exists in the old model.
  EndEdit(true);
  // Remembered now because setModel puts a new selection model in its place.
  QItemSelectionModel* selection = selectionModel();
  m_model = model;
  setModel(m_model);
  // The view leaves the old selection model and the old cells to their owner.
  delete selection;
  delete m_cells;
  m_cells = nullptr;
  // The remembered cell belonged to the old model; -1 names no cell, so Navigate starts from an
  // end of the table.
  m_navigationRow = m_navigationColumn = -1;
}

// Columns and rows.

void CListCtrlEx::SetColumnWidth(int column, int width) { horizontalHeader()->resizeSection(column, width); }

int CListCtrlEx::AddColumn(const std::string& header, int width, Qt::Alignment alignment) {
  if (!m_cells) return -1;
  const int column = m_cells->AddColumn(Q(header), alignment);
  SetColumnWidth(column, width);
  return column;
}

void CListCtrlEx::SetColumnHeader(int column, const std::string& header) {
  if (m_cells) m_cells->SetColumnHeader(column, Q(header));
}

int CListCtrlEx::ColumnCount() const { return m_model->columnCount(); }

void CListCtrlEx::SetRowCount(int rows) {
  if (!m_cells) return;
  // An edit in a row about to go is committed first. When 5 rows become 3, an edit in row 3 or 4
  // ends, while one in row 2 stays open.
  if (m_edit && m_edit->row >= rows) EndEdit(true);
  m_cells->SetRowCount(rows);
}

int CListCtrlEx::RowCount() const { return m_model->rowCount(); }

void CListCtrlEx::RemoveAllColumns() {
  if (!m_cells) return;
  EndEdit(true);
  m_cells->Clear();
  m_navigationRow = m_navigationColumn = -1;
}

// Cells.

void CListCtrlEx::SetCellText(int row, int column, const std::string& text) {
  if (m_cells) m_cells->SetCellText(row, column, Q(text));
}

std::string CListCtrlEx::CellText(int row, int column) const {
  if (m_cells) return m_cells->CellText(row, column).toStdString();
  return m_model->index(row, column).data(Qt::DisplayRole).toString().toStdString();
}

void CListCtrlEx::SetCellImage(int row, int column, int image) {
  if (m_cells) m_cells->SetCellImage(row, column, image);
}

int CListCtrlEx::CellImage(int row, int column) const {
  if (m_cells) return m_cells->CellImage(row, column);
  // For another model the check state stands in for the image: no state gives 0, checked gives 2
  // and any other state 1.
  const QVariant state = m_model->index(row, column).data(Qt::CheckStateRole);
  if (!state.isValid()) return 0;
  return state.toInt() == Qt::Checked ? 2 : 1;
}

void CListCtrlEx::BeginUpdate() {
  if (m_cells) m_cells->BeginUpdate();
}

void CListCtrlEx::EndUpdate() {
  if (m_cells) m_cells->EndUpdate();
}

void CListCtrlEx::SetRowData(int row, std::unique_ptr<IUserData> data) {
  if (m_cells) m_cells->SetRowData(row, std::move(data));
}

IUserData* CListCtrlEx::GetRowData(int row) const { return m_cells ? m_cells->RowData(row) : nullptr; }

// Editing settings.

void CListCtrlEx::Changed(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  if (m_cells) m_cells->SettingsChanged(firstRow, lastRow, firstColumn, lastColumn);
}

void CListCtrlEx::SetColumnEditor(int column, ECellEditor editor, int inputLimit, PrepareCallback prepare,
                                  CommitCallback commit) {
  if (!m_cells) return;
  SetEditing(m_cells->ColumnSettings(column), editor, inputLimit, std::move(prepare), std::move(commit));
}

void CListCtrlEx::SetRowEditor(int row, ECellEditor editor, int inputLimit, PrepareCallback prepare,
                               CommitCallback commit) {
  if (!m_cells) return;
  SetEditing(m_cells->RowSettings(row), editor, inputLimit, std::move(prepare), std::move(commit));
}

void CListCtrlEx::SetCellEditor(int row, int column, ECellEditor editor, int inputLimit, PrepareCallback prepare,
                                CommitCallback commit) {
  if (!m_cells) return;
  SetEditing(m_cells->CellSettings(row, column), editor, inputLimit, std::move(prepare), std::move(commit));
}

void CListCtrlEx::SetColumnReadOnly(int column, bool readOnly) {
  if (auto* settings = m_cells ? m_cells->ColumnSettings(column) : nullptr) settings->readOnly = readOnly;
}

void CListCtrlEx::SetRowReadOnly(int row, bool readOnly) {
  if (auto* settings = m_cells ? m_cells->RowSettings(row) : nullptr) settings->readOnly = readOnly;
}

void CListCtrlEx::SetCellReadOnly(int row, int column, bool readOnly) {
  if (auto* settings = m_cells ? m_cells->CellSettings(row, column) : nullptr) settings->readOnly = readOnly;
}

void CListCtrlEx::SetColumnColors(int column, Colour background, Colour text) {
  if (!m_cells) return;
  SetColours(m_cells->ColumnSettings(column), background, text);
  Changed(0, RowCount() - 1, column, column);
}

void CListCtrlEx::SetRowColors(int row, Colour background, Colour text) {
  if (!m_cells) return;
  SetColours(m_cells->RowSettings(row), background, text);
  Changed(row, row, 0, ColumnCount() - 1);
}

void CListCtrlEx::SetCellColors(int row, int column, Colour background, Colour text) {
  if (!m_cells) return;
  SetColours(m_cells->CellSettings(row, column), background, text);
  Changed(row, row, column, column);
}

void CListCtrlEx::SetColumnTooltip(int column, const std::string& text) {
  if (m_cells) m_cells->SetColumnTooltip(column, Q(text));
}

void CListCtrlEx::EnableCheckHeaders(const std::vector<std::pair<int, bool>>& columns) {
  // Works once: with the check header in place a further call changes nothing, not even the ticks.
  if (m_checkHeader) return;
  std::vector<int> widths;
  // The new header starts with its own section sizes, so the present widths are noted here and set
  // again after the swap.
  for (int column = 0; column < ColumnCount(); ++column) widths.push_back(horizontalHeader()->sectionSize(column));
  m_checkHeader = new CCheckHeadCtrl(this);
  m_checkHeader->setHighlightSections(false);
  m_checkHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_checkHeader->setStretchLastSection(false);
  m_checkHeader->setTextElideMode(Qt::ElideRight);
  // The header gets its sections with the view's model in this call; widths set earlier would have
  // no section to apply to.
  setHorizontalHeader(m_checkHeader);
  for (std::size_t column = 0; column < widths.size(); ++column)
    m_checkHeader->resizeSection(static_cast<int>(column), widths[column]);
  for (const auto& [column, ticked] : columns) m_checkHeader->SetCheckBox(column, ticked);
  connect(m_checkHeader, &CCheckHeadCtrl::checkToggled, this, &CListCtrlEx::headerCheckToggled);
}

std::vector<int> CListCtrlEx::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // Qt promises no order for the selected rows, so they are sorted: rows 4, 1 and 2 come back as
  // 1, 2, 4.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CListCtrlEx::FillListEditor(QWidget* editor, const std::vector<SListEntry>& entries,
                                 std::optional<std::int32_t> code) {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (!combo) return;
  combo->clear();
  for (const SListEntry& entry : entries) combo->addItem(Q(entry.text), entry.code);
  // findData gives -1 for a code that is not among the entries, so an unknown code shows no
  // choice, just as no code does.
  combo->setCurrentIndex(code ? combo->findData(*code) : -1);
}

// Editing.

QWidget* CListCtrlEx::CellEditor() const { return m_edit ? m_edit->editor.data() : nullptr; }

std::optional<std::pair<int, int>> CListCtrlEx::EditedCell() const {
  if (!m_edit) return std::nullopt;
  return std::make_pair(m_edit->row, m_edit->column);
}

// Opens the editor of a cell and tells whether it did. A cell that is outside the model, read-only
// or without an editor is refused, and by then the earlier edit has already ended.
bool CListCtrlEx::BeginEdit(int row, int column) {
  // Comes first because the commit callback may change rows or settings; the checks below must see
  // the table as it leaves it.
  EndEdit(true);
  if (!m_model->IsCell(row, column)) return false;
  // A copy, so the edit keeps the rules it began with even if a callback changes the cell's
  // settings meanwhile.
  SCellEditSettings settings = m_model->EditSettings(row, column);
  if (settings.readOnly || settings.editor == ECellEditor::kNone) return false;

  const QModelIndex index = m_model->index(row, column);
  m_opening = true;  // the scrolling below does not end the new edit
  scrollTo(index);
  clearSelection();
  // NoUpdate moves the current cell without selecting it, so the selection stays empty as cleared
  // above.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  m_navigationRow = row;
  m_navigationColumn = column;
  // Must be filled before the view is asked to edit: the view creates the editor within that call,
  // and CreateCellEditor refuses a cell that m_edit does not name.
  m_edit = SEdit{row, column, std::move(settings), nullptr, nullptr, false};
  // AllEditTriggers forces the edit although the list's own triggers are switched off.
  const bool opened = QTableView::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
  m_opening = false;
  // The view may refuse, or the edit may have gone while it was opening; either way no half-made
  // edit is left behind.
  if (!opened || !m_edit || !m_edit->editor) {
    m_edit.reset();
    return false;
  }
  // Clicks and wheel turns anywhere end the edit: watch them all.
  qApp->installEventFilter(this);
  return true;
}

// Ends the open edit, if there is one. Escape passes false for `accepted`, the other ends true.
// With a commit callback, a non-zero result has `text` written, which starts as the cell's present
// text; without one, an accepted edit writes the editor's text and a cancelled one writes nothing.
void CListCtrlEx::EndEdit(bool accepted) {
  if (!m_edit) return;
  // Forget the edit first: a second end from inside the callback finds none.
  const SEdit edit = std::move(*m_edit);
  m_edit.reset();
  qApp->removeEventFilter(this);
  QWidget* editor = edit.editor.data();
  // An edit whose editor is already gone has nothing to read or commit.
  if (!editor) return;

  // Taken before the editor is closed, so the callback gets the input as the user left it.
  const SCellInput input = ReadEditor(editor);
  // Hidden, and released later: the callback may still read it.
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);

  std::string text = CellText(edit.row, edit.column);
  int decision = 0;
  if (edit.settings.commit) {
    decision = edit.settings.commit(editor, edit.row, edit.column, input, text, accepted);
  } else {
    text = input.text;
    decision = accepted ? 1 : 0;
  }
  // With another model in place SetCellText does nothing, so the input reaches the data only if
  // the callback stores it.
  if (decision != 0) SetCellText(edit.row, edit.column, text);
}

bool CListCtrlEx::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // While BeginEdit is opening an editor, requests go straight to the view; sending them to
  // BeginEdit would start the edit over.
  if (m_opening) return QTableView::edit(index, trigger, event);
  // Someone asking the view to edit an index goes through the list's rules.
  if (trigger == QAbstractItemView::AllEditTriggers && index.isValid()) return BeginEdit(index.row(), index.column());
  return false;
}

void CListCtrlEx::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // The view closes an editor of its own accord (its current cell moved):
  // that ends the edit as any other end does.
  if (m_edit && m_edit->editorAddress == editor) {
    EndEdit(true);
    return;
  }
  QTableView::closeEditor(editor, hint);
}

// Empty because an edit reaches its cell through EndEdit; the view's version would have the
// delegate store the value.
void CListCtrlEx::commitData(QWidget*) {}

// An editor destroyed from elsewhere drops its edit without a commit. The object is already being
// torn down, so its address is compared and nothing is read from it.
void CListCtrlEx::editorDestroyed(QObject* editor) {
  if (m_edit && m_edit->editorAddress == editor) {
    m_edit.reset();
    qApp->removeEventFilter(this);
  }
  QTableView::editorDestroyed(editor);
}

// Builds the kind of editor the settings name, but only for the cell BeginEdit has recorded; null
// makes the view's attempt to edit fail.
QWidget* CListCtrlEx::CreateCellEditor(QWidget* parent, int row, int column) {
  if (!m_edit || m_edit->row != row || m_edit->column != column) return nullptr;
  // With a limit of 0 a hex or hash field keeps its own, which is 8 characters for a hash. Text
  // and digit cells get no limit here, since EditorEvent applies it key by key.
  const int limit = m_edit->settings.inputLimit;
  QWidget* editor = nullptr;
  switch (m_edit->settings.editor) {
    case ECellEditor::kText:
    case ECellEditor::kDigits: {
      auto* line = new QLineEdit(parent);
      line->setObjectName(m_edit->settings.editor == ECellEditor::kText ? "cellTextEditor" : "cellDigitsEditor");
      line->setFrame(false);
      editor = line;
      break;
    }
    case ECellEditor::kList: {
      auto* combo = new QComboBox(parent);
      combo->setObjectName("cellListEditor");
      editor = combo;
      break;
    }
    case ECellEditor::kHex: {
      auto* mask = new CMaskEdit(parent);
      mask->setObjectName("cellHexEditor");
      mask->setFrame(false);
      if (limit > 0) mask->SetInputLimit(limit);
      editor = mask;
      break;
    }
    case ECellEditor::kHash: {
      auto* hash = new CHashEdit(parent);
      hash->setObjectName("cellHashEditor");
      hash->setFrame(false);
      if (limit > 0) hash->SetInputLimit(limit);
      editor = hash;
      break;
    }
    case ECellEditor::kNone:
      return nullptr;
  }
  m_edit->editorAddress = editor;
  m_edit->editor = editor;
  return editor;
}

void CListCtrlEx::PrepareCellEditor(QWidget* editor, int row, int column) {
  // Only once per edit: the view asks again whenever the cell's data changes.
  if (!m_edit || m_edit->editorAddress != editor || m_edit->prepared) return;
  // Set before the callback runs, so a data change made from inside it does not fill the editor a
  // second time and overwrite its contents.
  m_edit->prepared = true;
  const std::string text = CellText(row, column);
  if (m_edit->settings.prepare) {
    m_edit->settings.prepare(editor, row, column, text);
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // findText gives -1 for a text the list lacks, which leaves nothing chosen.
    combo->setCurrentIndex(combo->findText(Q(text)));
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setText(Q(text));
  }
}

// Keeps the editor of a wide column within view: in a viewport 200 pixels wide, a cell from 150 to
// 260 gets an editor that ends at 196. A cell starting beyond that edge keeps its left side and
// shrinks to one pixel.
QRect CListCtrlEx::CellEditorRect(const QRect& cell) const {
  QRect rect = cell;
  const int right = viewport()->width() - 4;
  if (rect.right() > right) rect.setRight(std::max(rect.left(), right));
  return rect;
}

// An open drop-down list has a window of its own; clicks, wheel turns and focus changes it causes
// must not count as leaving the editor.
bool CListCtrlEx::IsDropDownOpen() const {
  const auto* combo = m_edit ? qobject_cast<QComboBox*>(m_edit->editor.data()) : nullptr;
  return combo && combo->view() && combo->view()->isVisible();
}

bool CListCtrlEx::IsInsideEditor(QObject* object) const {
  if (!m_edit || !m_edit->editor) return false;
  // The parent chain crosses windows: a combo box's drop-down list is inside.
  for (QObject* o = object; o; o = o->parent()) {
    if (o == m_edit->editor) return true;
  }
  return false;
}

// Needs an open edit, which eventFilter has checked, and a mouse or wheel event, as the cast below
// relies on a single-point event.
bool CListCtrlEx::IsOutsideClick(QObject* watched, QEvent* event) const {
  // A click passes the filter for the window object first, which is no widget; it is judged when
  // it comes by again for the widget itself.
  if (!watched->isWidgetType() || IsInsideEditor(watched)) return false;
  // A click the editor left to its parents comes by here again: its place
  // tells it from a click elsewhere.
  const QWidget* editor = m_edit->editor;
  const auto* pointer = static_cast<const QSinglePointEvent*>(event);
  const QPoint global = pointer->globalPosition().toPoint();
  const auto* widget = static_cast<const QWidget*>(watched);
  // A click in another window is outside; within the editor's window the screen position decides.
  return widget->window() != editor->window() || !editor->rect().contains(editor->mapFromGlobal(global));
}

// Watches the whole application during an edit. The event is not used up here but goes on to the
// base class, so a click that ends an edit can still act where it landed.
bool CListCtrlEx::eventFilter(QObject* watched, QEvent* event) {
  if (m_edit && !m_opening) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // Further buttons, such as back and forward, leave the edit open.
        const bool counted = button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
        if (counted && !IsDropDownOpen() && IsOutsideClick(watched, event)) EndEdit(true);
        break;
      }
      case QEvent::Wheel:
        if (!IsDropDownOpen() && IsOutsideClick(watched, event)) EndEdit(true);
        break;
      default:
        break;
    }
  }
  return QTableView::eventFilter(watched, event);
}

// A scroll by wheel, bar or code ends the edit, except the one BeginEdit itself causes to bring
// the cell into view.
void CListCtrlEx::OnScrolled() {
  if (m_edit && !m_opening) EndEdit(true);
}

// Gets the editor's events from the delegate. True means the event is used up and the editor does
// not see it.
bool CListCtrlEx::EditorEvent(QObject* editor, QEvent* event) {
  if (!m_edit || m_edit->editorAddress != editor) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // These keys belong to the editor, not to a shortcut of the window.
      auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
          // Once the override is accepted, Qt sends the key as an ordinary key press, which the
          // next case handles.
          key->accept();
          return true;
        default:
          return false;
      }
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
          EndEdit(true);
          return true;
        case Qt::Key_Escape:
          EndEdit(false);
          return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
          // Tab with Ctrl or Alt does not move between cells; Shift is let through, as it gives
          // the direction.
          if (!IsPlainKey(*key)) return false;
          // Shift+Tab may arrive as Backtab or as Tab with Shift held; both go back.
          TabFromEdit(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
          return true;
        default:
          break;
      }
      const ECellEditor kind = m_edit->settings.editor;
      auto* line = qobject_cast<QLineEdit*>(m_edit->editor.data());
      // Only text and digit cells are filtered here; a hash field checks its own keys.
      if ((kind == ECellEditor::kText || kind == ECellEditor::kDigits) && line && IsTypedText(*key)) {
        const QString typed = key->text();
        if (kind == ECellEditor::kDigits) {
          // The text as the key would leave it: what is selected is replaced.
          QString after = line->text();
          if (line->hasSelectedText())
            after.replace(line->selectionStart(), line->selectedText().size(), typed);
          else
            after.insert(line->cursorPosition(), typed);
          // The whole resulting text is judged, not the key alone: with "12" selected in "123",
          // typing 7 is checked as "73". True swallows the key.
          if (!IsDigitsCellText(after.toStdString())) return true;
        }
        // The limit holds for typing only: a longer text the cell had stays whole.
        const auto length = static_cast<std::size_t>(line->text().size() + typed.size() - 1);
        const auto limit = static_cast<std::size_t>(m_edit->settings.inputLimit);
        // Negated because true swallows the key: one that fits gives false and goes on to the
        // editor.
        return !FitsInputLimit(length, static_cast<std::size_t>(line->selectedText().size()), limit);
      }
      return false;
    }
    case QEvent::FocusOut: {
      // A popup (the drop-down list, a context menu) or another window
      // becoming active leaves the focus where it was within this window.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || IsDropDownOpen()) return false;
      if (QWidget* now = QApplication::focusWidget(); now && IsInsideEditor(now)) return false;
      EndEdit(true);
      // The editor still handles its own loss of focus; closing it only hid it, so the widget
      // exists until later.
      return false;
    }
    default:
      return false;
  }
}

// Moves on from an open editor. The next BeginEdit commits the present edit; when no further cell
// opens, the focus leaves the list.
void CListCtrlEx::TabFromEdit(bool forward) {
  if (Navigate(forward)) return;
  // Still needed when Navigate found no cell to try, since then no BeginEdit has ended the edit.
  EndEdit(true);
  // The base version is called because the override could start navigating again.
  QTableView::focusNextPrevChild(forward);
}

// Walks row by row from the last edited cell and opens the first one BeginEdit accepts; false once
// it runs off the table. With 3 columns, forward from row 1, column 2 tries row 2, column 0, and
// back from row 1, column 0 tries row 0, column 2.
bool CListCtrlEx::Navigate(bool forward) {
  const int columns = ColumnCount();
  if (RowCount() == 0 || columns == 0) return false;
  int row = m_navigationRow;
  int column = m_navigationColumn;
  const auto step = [&] {
    if (forward) {
      if (++column >= columns) column = 0, ++row;
    } else {
      if (--column < 0) column = columns - 1, --row;
    }
  };
  // A remembered cell is stepped over. Without one the walk starts at the first cell, or at the
  // last when going back, and tries that cell too.
  if (m_model->IsCell(row, column)) {
    step();
  } else {
    row = forward ? 0 : RowCount() - 1;
    column = forward ? 0 : columns - 1;
  }
  // A commit may change the rows: count them again each time.
  for (; row >= 0 && row < RowCount(); step()) {
    // The first BeginEdit runs the commit of the edit that was open, which may also remove
    // columns, so the column is checked against the present count.
    if (column < ColumnCount() && BeginEdit(row, column)) return true;
  }
  return false;
}

bool CListCtrlEx::focusNextPrevChild(bool next) {
  // Tab on the list itself edits the next cell; hiding or disabling the list
  // only moves the focus on.
  if (!m_edit && hasFocus() && isVisible() && isEnabled() && Navigate(next)) return true;
  return QTableView::focusNextPrevChild(next);
}

void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  // Looked up after the base class has sent its signals, since a slot may have changed the rows
  // under the pointer.
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index.isValid()) BeginEdit(index.row(), index.column());
}

}  // namespace tarvik
