/*
 * Drives the editable list control, its check-box header and the lockable header with real mouse,
 * key, wheel and focus events, and checks what the user and the list's owner would see. Most tests
 * build an SWindow, set editors, read-only states or colours on its list, then call Show before
 * sending events, because focus and cell positions need an active window. Edits that end go to the
 * callback from Recorder, which notes them in commits and returns commitResult to decide what the
 * cell keeps. Each slot ending in _data supplies the rows with which Qt Test runs the slot of the
 * same name. The batch, colour and ownership checks read the list or its model directly.
 */
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <vector>

#include "core/config/PageColours.h"
#include "gui/controls/CheckHeadCtrl.h"
#include "gui/controls/ListCtrlEx.h"
#include "gui/controls/ListCtrlModel.h"
#include "gui/controls/LockableHeader.h"

using namespace tarvik;

namespace {

// One end of an edit as the commit callback saw it.
struct SCommit {
  int row;
  int column;
  // Held by value, so a test can still read the text and the code after the editor has gone.
  SCellInput input;
  bool accepted;
};

// A window with a field before the list, the list, a field after it and a
// label that takes no focus.
struct SWindow {
  std::vector<SCommit> commits;
  // With 1 the cell takes the text the callback wrote, with 0 it stays as it was. The callback
  // reads this when an edit ends, so a test may set it after the callback is installed.
  int commitResult = 1;  // what the commit callback returns
  // Owns the four widgets below as their parent; the pointers themselves own nothing. Members are
  // destroyed in reverse order, so the window and its children go while commits still exists for a
  // callback that runs during the teardown.
  QWidget window;
  QLineEdit* before;
  CListCtrlEx* list;
  QLineEdit* after;
  QLabel* elsewhere;

  // Creates the widgets in the order before, list, after, because Qt's default tab order follows
  // creation and the Tab test expects those neighbours. Each cell starts with its row and column
  // digits as text, so (0,1) reads "01"; the edit tests recognise an untouched cell by that.
  explicit SWindow(int rows, int columns) {
    window.setObjectName("testWindow");
    auto* layout = new QVBoxLayout(&window);
    before = new QLineEdit(&window);
    before->setObjectName("before");
    list = new CListCtrlEx(&window);
    after = new QLineEdit(&window);
    after->setObjectName("after");
    elsewhere = new QLabel("elsewhere", &window);
    elsewhere->setObjectName("elsewhere");
    layout->addWidget(before);
    layout->addWidget(list);
    layout->addWidget(after);
    layout->addWidget(elsewhere);
    // HeaderCheckBoxesToggleAndSignal expects this width of 70 again after the header has been
    // replaced, so the two numbers must change together.
    for (int c = 0; c < columns; ++c) list->AddColumn("C" + std::to_string(c), 70);
    list->SetRowCount(rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) list->SetCellText(r, c, std::to_string(r) + std::to_string(c));
    window.resize(420, 360);
  }

  // False when the window does not become active within Qt Test's waiting time. Callers stop the
  // test on that, as key and focus checks mean nothing in an inactive window.
  bool Show() {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
  }

  // Captures this, so the SWindow must stay in place for as long as the list can call back. The
  // typed text is written to `text` on a cancelled edit too, which is how Escape with a result of
  // 1 still puts "typed" in the cell while accepted is false.
  CListCtrlEx::CommitCallback Recorder() {
    return [this](QWidget*, int row, int column, const SCellInput& input, std::string& text, bool accepted) {
      commits.push_back({row, column, input, accepted});
      text = input.text;
      return commitResult;
    };
  }

  // The point is in viewport coordinates, and the cell must be scrolled into view for a click
  // there to reach it.
  QPoint Cell(int row, int column) const { return list->visualRect(list->Model().index(row, column)).center(); }

  // Goes to the viewport, since an item view receives its mouse events there and Cell gives its
  // point in that widget's coordinates.
  void DoubleClick(int row, int column) { QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, Cell(row, column)); }

  // The cell whose editor has the focus, if any.
  std::optional<std::pair<int, int>> FocusedEdit() const {
    // The list must report a cell, have an editor for it and have the focus in that editor. An
    // editor left open without the focus therefore counts as none, and a Tab step that loses the
    // focus fails.
    const auto cell = list->EditedCell();
    if (!cell || !list->CellEditor() || QApplication::focusWidget() != list->CellEditor()) return std::nullopt;
    return cell;
  }
};

// Counts the user objects alive.
class CCountedData : public IUserData {
 public:
  explicit CCountedData(int& alive) : m_alive(alive) { ++m_alive; }
  ~CCountedData() override { --m_alive; }

 private:
  // Refers to the test's own counter, which must outlive the list that destroys these objects.
  int& m_alive;
};

using Cell = std::pair<int, int>;

}  // namespace

// Lets test data columns carry this type. The macro specialises a Qt template, so it stands
// outside the unnamed namespace, and the alias keeps the comma of std::pair out of the macro
// argument, where the preprocessor would split it.
Q_DECLARE_METATYPE(std::optional<Cell>)

class ListCtrlExTest : public QObject {
  Q_OBJECT

 private slots:
  // These rows lean on the setup in the test below, where each cell named here gets its state; a
  // change to one needs a look at the other.
  void DoubleClickEditsOnlyWhereAnEditorMayShow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("editor");  // objectName of the editor, empty for none
    QTest::newRow("text column") << 0 << 1 << "cellTextEditor";
    QTest::newRow("list column") << 0 << 2 << "cellListEditor";
    QTest::newRow("grey read-only cell") << 1 << 1 << "";
    QTest::newRow("read-only row") << 2 << 2 << "";
    QTest::newRow("column without editor") << 0 << 0 << "";
    QTest::newRow("cell with its own editor in a column without") << 3 << 0 << "cellHexEditor";
  }

  void DoubleClickEditsOnlyWhereAnEditorMayShow() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, editor);
    SWindow w(4, 3);
    w.list->SetColumnEditor(1, ECellEditor::kText, 10);
    w.list->SetColumnEditor(2, ECellEditor::kList);
    w.list->SetCellReadOnly(1, 1, true);
    w.list->SetCellColors(1, 1, kFixedColour, std::nullopt);
    w.list->SetRowReadOnly(2, true);
    // Column 0 has no editor, so this cell opens one by its own setting alone, while (0,0) in the
    // same column must open none.
    w.list->SetCellEditor(3, 0, ECellEditor::kHex);
    QVERIFY(w.Show());

    w.DoubleClick(row, column);
    QWidget* shown = w.list->CellEditor();
    if (editor.isEmpty()) {
      QVERIFY(!shown);
      QVERIFY(!w.list->IsEditing());
      // Searches the viewport as well, so an editor that shows without being reported by
      // CellEditor is caught too.
      for (QWidget* child : w.list->viewport()->findChildren<QWidget*>()) QVERIFY(!child->isVisible());
    } else {
      QVERIFY(shown);
      QCOMPARE(shown->objectName(), editor);
      QVERIFY(shown->isVisible());
      QCOMPARE(QApplication::focusWidget(), shown);
      // Only the centre has to lie in the cell, so an editor slightly larger than its cell still
      // passes.
      QVERIFY(w.list->visualRect(w.list->Model().index(row, column)).contains(shown->geometry().center()));
    }
  }

  // Follows one list edit to its end: entry 20 is preselected, Down and Return in the drop-down
  // move it to 30, and only the click on the label commits. The callback gets code 30 and the cell
  // shows "Thirty".
  void ComboDropDownKeepsTheEditAndAClickElsewhereCommitsTheCode() {
    SWindow w(3, 2);
    // The fill callback holds this by reference, so it must stay alive while an editor may open.
    const std::vector<SListEntry> entries{{10, "Ten"}, {20, "Twenty"}, {30, "Thirty"}};
    w.list->SetColumnEditor(
        1, ECellEditor::kList, 0,
        [&](QWidget* editor, int, int, const std::string&) { CListCtrlEx::FillListEditor(editor, entries, 20); },
        w.Recorder());
    QVERIFY(w.Show());

    w.DoubleClick(1, 1);
    // If the drop-down's taking the focus ended the edit and destroyed the editor, this pointer
    // would turn null and the checks below would fail instead of touching a dead object.
    QPointer<QComboBox> combo = qobject_cast<QComboBox*>(w.list->CellEditor());
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("Twenty"));

    // Opening the drop-down list by a click on the editor keeps the edit.
    QTest::mouseClick(combo, Qt::LeftButton);
    QTRY_VERIFY(combo && combo->view()->isVisible());
    QVERIFY(w.list->IsEditing());
    QCOMPARE(w.list->CellEditor(), combo.data());
    // Choosing an entry closes the list and keeps editing.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QVERIFY(combo);
    QTRY_VERIFY(combo && !combo->view()->isVisible());
    QVERIFY(w.list->IsEditing());
    QCOMPARE(combo->currentData().toInt(), 30);
    QVERIFY(w.commits.empty());

    // A click elsewhere ends the edit, accepted, with the chosen code.
    QTest::mouseClick(w.elsewhere, Qt::LeftButton);
    QVERIFY(!w.list->IsEditing());
    QCOMPARE(w.commits.size(), std::size_t{1});
    QCOMPARE(w.commits[0].row, 1);
    QCOMPARE(w.commits[0].column, 1);
    QCOMPARE(w.commits[0].input.code, std::optional<std::int32_t>(30));
    QVERIFY(w.commits[0].accepted);
    // Recorder copies input.text into the cell, so the input has to carry the entry's label along
    // with its code.
    QCOMPARE(w.list->CellText(1, 1), std::string("Thirty"));
  }

  // The cells that can be edited are, in order, (0,1), (0,3), (1,1) and (1,2). A path lists where
  // each key press lands and leaves out the start.
  void TabMovesOverTheCellsThatCanBeEditedAndLeavesAfterTheLast_data() {
    QTest::addColumn<std::optional<Cell>>("start");  // none: Tab on the list itself
    QTest::addColumn<bool>("forward");
    QTest::addColumn<std::vector<std::optional<Cell>>>("path");  // none: the focus left the list

    // Two rows of four columns: column 0 has no editor, (0,2) and (1,3) are read-only.
    using Path = std::vector<std::optional<Cell>>;
    // From (0,1) Tab skips the read-only (0,2), passes column 0 on the way to (1,1), and after
    // (1,2) finds only the read-only (1,3), so it leaves the list.
    QTest::newRow("forward through the rows and out")
        << std::optional<Cell>(Cell{0, 1}) << true << Path{Cell{0, 3}, Cell{1, 1}, Cell{1, 2}, std::nullopt};
    QTest::newRow("backward into the previous row and out")
        << std::optional<Cell>(Cell{1, 1}) << false << Path{Cell{0, 3}, Cell{0, 1}, std::nullopt};
    QTest::newRow("Tab on the list starts at the first editable cell")
        << std::optional<Cell>() << true << Path{Cell{0, 1}, Cell{0, 3}};
    QTest::newRow("Shift+Tab on the list starts at the last one")
        << std::optional<Cell>() << false << Path{Cell{1, 2}, Cell{1, 1}};
  }

  void TabMovesOverTheCellsThatCanBeEditedAndLeavesAfterTheLast() {
    QFETCH(std::optional<Cell>, start);
    QFETCH(bool, forward);
    QFETCH(std::vector<std::optional<Cell>>, path);
    SWindow w(2, 4);
    // Both read-only cells lie in columns with an editor, so skipping them has to come from the
    // cell's own state.
    for (int c = 1; c < 4; ++c) w.list->SetColumnEditor(c, ECellEditor::kText, 0, {}, w.Recorder());
    w.list->SetCellReadOnly(0, 2, true);
    w.list->SetCellReadOnly(1, 3, true);
    QVERIFY(w.Show());
    if (start) {
      QVERIFY(w.list->BeginEdit(start->first, start->second));
    } else {
      // Only the list gets the focus here, so the first key press has to open an edit rather than
      // end one.
      w.list->setFocus(Qt::OtherFocusReason);
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
      // Fetched anew on each step, because the previous key moved the focus to another editor.
      QWidget* from = QApplication::focusWidget();
      QVERIFY(from);
      if (forward) {
        QTest::keyClick(from, Qt::Key_Tab);
      } else {
        // Qt delivers Shift+Tab as Key_Backtab with Shift held, so the test sends that pair.
        QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
      }
      if (path[i]) {
        QCOMPARE(w.FocusedEdit(), path[i]);
      } else {
        QVERIFY(!w.list->IsEditing());
        QCOMPARE(QApplication::focusWidget(), forward ? w.after : w.before);
      }
    }
    // Every cell left by Tab was committed, accepted.
    const std::size_t edits = start ? path.size() : path.size() - 1;
    // With a start cell every press leaves an edited cell: four presses from (0,1) give four
    // commits. Without one the first press only opens an editor, so a path of two gives one
    // commit.
    QCOMPARE(w.commits.size(), edits);
    for (const SCommit& commit : w.commits) QVERIFY(commit.accepted);
  }

  // Escape reports accepted as false, yet the callback's result still decides about the text.
  // Without a callback, Escape drops what was typed and Enter keeps it.
  void EveryEndCallsTheCommitCallback_data() {
    QTest::addColumn<QString>("end");   // Escape, Enter, focus, wheel
    QTest::addColumn<int>("callback");  // -1 none, else what it returns
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("cell");
    QTest::newRow("Escape, callback keeps the cell") << "Escape" << 0 << false << "01";
    QTest::newRow("Escape, callback puts the text") << "Escape" << 1 << false << "typed";
    QTest::newRow("Escape without callback") << "Escape" << -1 << false << "01";
    QTest::newRow("Enter, callback keeps the cell") << "Enter" << 0 << true << "01";
    QTest::newRow("Enter, callback puts the text") << "Enter" << 1 << true << "typed";
    QTest::newRow("Enter without callback") << "Enter" << -1 << true << "typed";
    QTest::newRow("focus to another field") << "focus" << 1 << true << "typed";
    QTest::newRow("click on a label") << "click" << 1 << true << "typed";
    QTest::newRow("wheel over the list") << "wheel" << 1 << true << "typed";
    QTest::newRow("another cell double-clicked") << "double" << 1 << true << "typed";
  }

  void EveryEndCallsTheCommitCallback() {
    QFETCH(QString, end);
    QFETCH(int, callback);
    QFETCH(bool, accepted);
    QFETCH(QString, cell);
    // Forty rows do not fit into the window, so the wheel case has something to scroll.
    SWindow w(40, 2);
    w.commitResult = callback;
    // The value -1 is never returned to the list; it selects an empty callback here.
    w.list->SetColumnEditor(1, ECellEditor::kText, 0, {}, callback < 0 ? CListCtrlEx::CommitCallback() : w.Recorder());
    QVERIFY(w.Show());
    w.DoubleClick(0, 1);
    auto* editor = qobject_cast<QLineEdit*>(w.list->CellEditor());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("01"));
    // The whole text is selected when the editor opens, so typing replaces "01" instead of giving
    // "01typed".
    QCOMPARE(editor->selectedText(), QStringLiteral("01"));
    QTest::keyClicks(editor, "typed");

    if (end == "Escape") {
      QTest::keyClick(editor, Qt::Key_Escape);
    } else if (end == "Enter") {
      QTest::keyClick(editor, Qt::Key_Return);
    } else if (end == "focus") {
      w.after->setFocus(Qt::MouseFocusReason);
    } else if (end == "click") {
      // The label takes no focus, so the edit has to end on the click itself and not on another
      // field's gaining the focus.
      QTest::mouseClick(w.elsewhere, Qt::LeftButton);
    } else if (end == "wheel") {
      const QPoint at = w.Cell(3, 0);
      // One wheel step downwards, over a cell other than the edited one. sendEvent delivers it at
      // once, so the checks below already see its effect.
      QWheelEvent wheel(at, w.list->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(w.list->viewport(), &wheel);
    } else if (end == "double") {
      w.DoubleClick(2, 1);
    }
    if (end == "double") {
      // One double-click ends the edit of (0,1) and opens the next at (2,1). That second edit is
      // still open, so only the first has been committed.
      QCOMPARE(w.list->EditedCell(), std::optional<Cell>(Cell{2, 1}));
    } else {
      QVERIFY(!w.list->IsEditing());
    }
    if (callback >= 0) {
      // Closing an editor also takes the focus from it, which must not report the same edit a
      // second time.
      QCOMPARE(w.commits.size(), std::size_t{1});
      QCOMPARE(w.commits[0].accepted, accepted);
      QCOMPARE(w.commits[0].input.text, std::string("typed"));
    }
    QCOMPARE(QString::fromStdString(w.list->CellText(0, 1)), cell);
  }

  // The digit rule and the limit of 3 bind typing, not text already in the cell. "12345" opens
  // whole, and "a-6" adds nothing: two characters are no digits and the 6 is over the limit. Typed
  // over the full selection, "98x76" gives "987", as x is refused and the 6 would be a fourth
  // digit.
  void EditorsTypeWithinTheirRulesAndKeepALongerCellText() {
    SWindow w(2, 2);
    w.list->SetColumnEditor(1, ECellEditor::kDigits, 3, {}, w.Recorder());
    w.list->SetCellText(0, 1, "12345");
    QVERIFY(w.Show());
    QVERIFY(w.list->BeginEdit(0, 1));
    auto* editor = qobject_cast<QLineEdit*>(w.list->CellEditor());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("12345"));  // not cut to the limit
    // End clears the selection, so the next keys try to append; otherwise they would replace the
    // text.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "a-6");
    QCOMPARE(editor->text(), QStringLiteral("12345"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "98x76");
    QCOMPARE(editor->text(), QStringLiteral("987"));
  }

  void ABatchOfCellChangesIsOneChange() {
    SWindow w(64, 16);
    // Set up after SWindow has filled the cells, so those first changes are not counted.
    QSignalSpy changes(&w.list->Model(), &QAbstractItemModel::dataChanged);
    w.list->BeginUpdate();
    for (int r = 0; r < 64; ++r) {
      for (int c = 0; c < 16; ++c) {
        w.list->SetCellText(r, c, "v" + std::to_string(r * 16 + c));
        // An image of 2 reads back from the model as a ticked box, 0 as no check state at all.
        w.list->SetCellImage(r, c, c < 2 ? 2 : 0);
      }
    }
    QCOMPARE(changes.count(), 0);
    w.list->EndUpdate();
    // The 1024 cells got a text and an image each, and all of it must arrive as one signal
    // spanning the first to the last cell. The last text is 63 * 16 + 15 = 1023.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes[0][0].value<QModelIndex>(), w.list->Model().index(0, 0));
    QCOMPARE(changes[0][1].value<QModelIndex>(), w.list->Model().index(63, 15));
    QCOMPARE(w.list->CellText(63, 15), std::string("v1023"));
    QCOMPARE(w.list->Model().index(5, 1).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    QVERIFY(!w.list->Model().index(5, 2).data(Qt::CheckStateRole).isValid());
  }

  // Background and text colour are looked up separately. Cell (1,1) has its own grey background
  // but no text colour, and row 1 has none either, so its text takes column 1's; at (1,2) the
  // row's background wins over the column's.
  void ColoursComeFromTheCellThenTheRowThenTheColumn() {
    SWindow w(3, 3);
    // Red and blue differ in both values, so swapping them on the way to QColor would show.
    constexpr std::uint32_t kColumn = 0x2040A0, kRow = 0x20A040;
    w.list->SetColumnColors(1, kColumn, 0x0000FF);
    w.list->SetColumnColors(2, kColumn, std::nullopt);
    w.list->SetRowColors(1, kRow, std::nullopt);
    w.list->SetCellColors(1, 1, kFixedColour, std::nullopt);
    w.list->SetCellColors(2, 2, std::nullopt, 0xFF0000);        // text only: the column's background stays
    w.list->SetCellColors(7, 1, kChangedColour, std::nullopt);  // out of range: nothing
    const struct {
      int row, column;
      std::optional<std::uint32_t> background, text;
    } cases[] = {
        {0, 0, std::nullopt, std::nullopt}, {0, 1, kColumn, 0x0000FF},  {1, 0, kRow, std::nullopt},
        {1, 1, kFixedColour, 0x0000FF},     {1, 2, kRow, std::nullopt}, {2, 2, kColumn, 0xFF0000},
    };
    const auto rgb = [](const QVariant& v) -> std::optional<std::uint32_t> {
      if (!v.isValid()) return std::nullopt;
      // Drops the alpha byte that QColor::rgb() puts on top, as the expected values hold only red,
      // green and blue.
      return v.value<QColor>().rgb() & 0xFFFFFFu;
    };
    for (const auto& c : cases) {
      const QModelIndex index = w.list->Model().index(c.row, c.column);
      QCOMPARE(rgb(index.data(Qt::BackgroundRole)), c.background);
      QCOMPARE(rgb(index.data(Qt::ForegroundRole)), c.text);
    }
    // And the grey is what the operator sees.
    QVERIFY(w.Show());
    const QRect cell = w.list->visualRect(w.list->Model().index(1, 1));
    const QImage image = w.list->viewport()->grab().toImage();
    // Samples near the right edge and not at the centre, where the text could cover the
    // background.
    QCOMPARE(image.pixelColor(cell.right() - 3, cell.center().y()).rgb() & 0xFFFFFFu, kFixedColour);
  }

  void RowsOwnTheirUserObjects() {
    int alive = 0;
    {
      CListCtrlEx list;
      list.AddColumn("C", 50);
      list.SetRowCount(3);
      for (int r = 0; r < 3; ++r) list.SetRowData(r, std::make_unique<CCountedData>(alive));
      QCOMPARE(alive, 3);
      // The replacement is constructed before the list can destroy this object, so both exist at
      // once and their addresses must differ. The pointer is only compared afterwards, never
      // followed.
      IUserData* second = list.GetRowData(1);
      list.SetRowData(1, std::make_unique<CCountedData>(alive));  // replaces and destroys
      QCOMPARE(alive, 3);
      QVERIFY(list.GetRowData(1) != second);
      list.SetRowData(9, std::make_unique<CCountedData>(alive));  // out of range: dropped
      QCOMPARE(alive, 3);
      QVERIFY(!list.GetRowData(9));
      list.SetRowCount(2);
      QCOMPARE(alive, 2);
      // Taking the columns away empties the rows too, along with the objects they own.
      list.RemoveAllColumns();
      QCOMPARE(alive, 0);
      QCOMPARE(list.RowCount(), 0);
      QCOMPARE(list.ColumnCount(), 0);
      list.AddColumn("C", 50);
      list.SetRowCount(1);
      // Gives the list one object to hold when the scope ends, so the last check covers its
      // destructor.
      list.SetRowData(0, std::make_unique<CCountedData>(alive));
    }
    QCOMPARE(alive, 0);  // the list took its last row's object with it
  }

  void HeaderCheckBoxesToggleAndSignal() {
    SWindow w(2, 3);
    // One box starts ticked and one clear, so a click on each covers both directions: column 1
    // reports true, column 0 false.
    w.list->EnableCheckHeaders({{0, true}, {1, false}});
    w.list->SetColumnTooltip(2, "third column");
    CCheckHeadCtrl* header = w.list->CheckHeader();
    QVERIFY(header);
    QCOMPARE(w.list->horizontalHeader(), header);
    QCOMPARE(header->sectionSize(2), 70);  // the widths survive the new header
    QVERIFY(w.Show());
    QSignalSpy toggled(w.list, &CListCtrlEx::headerCheckToggled);
    const auto click = [&](int column) {
      const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    // Taken before the first click, to prove later that the boxes are also repainted and not just
    // changed in state.
    const QImage before = header->grab().toImage();
    click(1);
    click(0);
    click(2);  // no box there
    QCOMPARE(toggled.count(), 2);
    QCOMPARE(toggled[0], (QList<QVariant>{1, true}));
    QCOMPARE(toggled[1], (QList<QVariant>{0, false}));
    QVERIFY(header->IsTicked(1));
    QVERIFY(!header->IsTicked(0));
    QVERIFY(header->grab().toImage() != before);
    QCOMPARE(w.list->Model().headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("third column"));
  }

  // The ordinary header is the counter-check: it shows that the simulated drag really moves a
  // divider, so the unchanged width in the other case is not just a drag that missed.
  void ALockableHeaderKeepsItsWidthsWhenADividerIsDragged_data() {
    QTest::addColumn<bool>("lockable");
    QTest::newRow("ordinary header moves") << false;
    QTest::newRow("lockable header stays") << true;
  }

  void ALockableHeaderKeepsItsWidthsWhenADividerIsDragged() {
    QFETCH(bool, lockable);
    QWidget window;
    window.setObjectName("testWindow");
    auto* view = new QTableView(&window);
    view->setObjectName("resultList");
    auto* model = new QStandardItemModel(3, 3, view);
    model->setObjectName("resultModel");
    view->setModel(model);
    if (lockable) view->setHorizontalHeader(new CLockableHeader(Qt::Horizontal, view));
    QHeaderView* header = view->horizontalHeader();
    // Setting a width from code must work on the lockable header as well, since it is expected to
    // be exactly 80 at the end.
    header->resizeSection(0, 80);
    view->resize(400, 200);
    window.resize(420, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The last pixel of the first section, within the zone where QHeaderView starts a resize.
    const int divider = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(divider, y));
    for (int dx = 10; dx <= 60; dx += 10) {
      // Built by hand so that each move names the left button as held, without which the header
      // would not take it for a drag.
      QMouseEvent move(QEvent::MouseMove, QPointF(divider + dx, y),
                       header->viewport()->mapToGlobal(QPointF(divider + dx, y)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(header->viewport(), &move);
    }
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(divider + 60, y));
    // On an ordinary table a double-click on the divider fits the column to its contents, another
    // way to change the width that the lockable header must refuse. The position is worked out
    // again because the ordinary header's divider has moved.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionSize(0) - 1, y));
    if (lockable) {
      QCOMPARE(header->sectionSize(0), 80);
    } else {
      // Asks only for a change, since the final width of the ordinary header depends on the drag
      // and on the fit to contents after it.
      QVERIFY(header->sectionSize(0) != 80);
    }
  }

  void SelectionIsOfWholeRowsAndClicksAreReported() {
    SWindow w(5, 3);
    QVERIFY(w.Show());
    QSignalSpy clicked(w.list, &CListCtrlEx::cellClicked);
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.Cell(1, 0));
    // Control adds to the selection, and the click lands in another column than the first to show
    // that the column does not matter.
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, Qt::ControlModifier, w.Cell(3, 2));
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked[1], (QList<QVariant>{3, 2}));
    QCOMPARE(w.list->SelectedRows(), (std::vector<int>{1, 3}));
    // Two rows of three columns make six indexes, so each click on a single cell took its whole
    // row.
    QCOMPARE(w.list->selectionModel()->selectedIndexes().size(), 6);
  }
};

QTEST_MAIN(ListCtrlExTest)
#include "ListCtrlExTest.moc"
