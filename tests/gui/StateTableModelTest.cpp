// The configuration tables' models over their states: every cell shows what
// the state holds, an edit goes into the state through its rules, and a change
// of the state reaches the view as exactly the rows it touched.
#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/config/ChannelTableState.h"
#include "core/config/CurrentInputsState.h"
#include "gui/config/CSPanelMiddleCtrl.h"
#include "gui/config/CSPanelTopCtrl.h"
#include "gui/controls/ListCtrlEx.h"

using namespace tarvik;

namespace {

using C = EChannelColumn;
using Rows = std::vector<std::pair<int, int>>;

constexpr std::uint32_t kPink = 0xFFE1E1;
constexpr std::uint32_t kGrey = 0xC0C0C0;

// The channel table on fresh settings, shown through its model (declared
// after the state: it goes first).
struct SChannels {
  CLocalization localization;
  SAppSettings settings;
  CChannelTableState state{settings, localization};
  CChannelTableModel model{state, ChannelColumns(), localization};
};

struct SInputs {
  CLocalization localization;
  SAppSettings settings;
  CCurrentInputsState state{settings, localization};
  CCurrentInputsModel model{state, CurrentInputColumns(), localization};
};

std::optional<std::uint32_t> Rgb(const QVariant& v) {
  if (!v.isValid()) return std::nullopt;
  return v.value<QColor>().rgb() & 0xFFFFFFu;
}

std::optional<std::uint32_t> Background(const QAbstractItemModel& model, int row, int column) {
  return Rgb(model.index(row, column).data(Qt::BackgroundRole));
}

QString Text(const QAbstractItemModel& model, int row, int column) {
  return model.index(row, column).data(Qt::DisplayRole).toString();
}

// The rows of every dataChanged the spy heard (each spanning every column),
// and forgets them.
Rows Take(QSignalSpy& spy, const QAbstractItemModel& model) {
  Rows rows;
  for (const QList<QVariant>& signal : spy) {
    const auto topLeft = signal[0].value<QModelIndex>();
    const auto bottomRight = signal[1].value<QModelIndex>();
    if (topLeft.column() != 0 || bottomRight.column() != model.columnCount() - 1) return {{-1, -1}};
    rows.emplace_back(topLeft.row(), bottomRight.row());
  }
  spy.clear();
  return rows;
}

std::vector<SIndividualArchiveParameters> Records(const std::vector<int>& channels) {
  std::vector<SIndividualArchiveParameters> records;
  for (const int c : channels) {
    records.push_back(ToIndividualArchiveParameters(CChanelData{}, static_cast<std::int16_t>(c)));
    records.back().name = "read " + std::to_string(c);
  }
  return records;
}

}  // namespace

class StateTableModelTest : public QObject {
  Q_OBJECT

 private slots:
  // Texts, check boxes and colours are the state's, the grey cells the
  // protocol's, the pink ones those not matched with the logger.
  void ChannelCellsShowTheState() {
    SChannels t;
    t.state.ApplyRead(Records({5}));
    t.state.Toggle(6, C::kArchiving);
    QCOMPARE(t.model.rowCount(), 64);
    QCOMPARE(t.model.columnCount(), 16);
    for (int row : {0, 5, 6, 63}) {
      for (int column = 0; column < 16; ++column) {
        QCOMPARE(Text(t.model, row, column).toStdString(), t.state.CellText(row, static_cast<C>(column)));
      }
    }
    QCOMPARE(Text(t.model, 0, 0), QStringLiteral("01"));
    QCOMPARE(Text(t.model, 5, 2), QStringLiteral("read 5"));
    const struct {
      int row, column;
      std::optional<std::uint32_t> background;
      QVariant check;
    } cases[] = {
        {0, 0, kGrey, Qt::Unchecked},         // the number column is always grey
        {6, 1, kPink, Qt::Checked},           // ticked by the toggle
        {6, 2, kPink, {}},                    // not read: pink
        {5, 2, std::nullopt, {}},             // read: the system's colour
        {5, 1, std::nullopt, Qt::Unchecked},  //
        {5, 14, kGrey, {}},                   // RTU has no hash
        {6, 15, kGrey, {}},                   // nor index
        {6, 10, kPink, {}},                   // but a function
    };
    for (const auto& c : cases) {
      const QModelIndex index = t.model.index(c.row, c.column);
      QCOMPARE(Rgb(index.data(Qt::BackgroundRole)), c.background);
      const QVariant check = index.data(Qt::CheckStateRole);
      QCOMPARE(check.isValid(), c.check.isValid());
      if (c.check.isValid()) QCOMPARE(check.toInt(), c.check.toInt());
    }
    QCOMPARE(Rgb(t.model.index(7, 0).data(Qt::ForegroundRole)), std::optional<std::uint32_t>(0x000000));
    QVERIFY(!t.model.index(7, 2).data(Qt::ForegroundRole).isValid());
    QCOMPARE(t.model.index(7, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(t.model.index(7, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    // Grey cells take no edit; the others do.
    QVERIFY(!(t.model.flags(t.model.index(5, 14)) & Qt::ItemIsEditable));
    QVERIFY(!(t.model.flags(t.model.index(5, 0)) & Qt::ItemIsEditable));
    QVERIFY(t.model.flags(t.model.index(5, 10)) & Qt::ItemIsEditable);
    // The headers in the active language, with their tooltips.
    QCOMPARE(t.model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
             t.localization.GetString(ChannelColumns()[3].header));
    QCOMPARE(t.model.headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString(),
             t.localization.GetString(ChannelColumns()[3].tooltip));
  }

  // setData() commits through the state's rules, clamps included, and the
  // row changes whether or not the value did; a cell the protocol greys
  // takes nothing.
  void ChannelEditsGoThroughTheState_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("shown");
    QTest::newRow("time-out below 10") << 5 << QVariant(QStringLiteral("5")) << true << "10";
    QTest::newRow("negative address") << 4 << QVariant(QStringLiteral("-3")) << true << "247";
    QTest::newRow("name") << 2 << QVariant(QStringLiteral("Давление")) << true << "Давление";
    QTest::newRow("protocol by code") << 3 << QVariant(kProtocolRavlen) << true << "Ravlen";
    QTest::newRow("protocol by text") << 3 << QVariant(QStringLiteral("Ravlen")) << true << "Ravlen";
    QTest::newRow("protocol as an editor hands it")
        << 3 << QVariant::fromValue(SCellInput{"", kProtocolRavlen}) << true << "Ravlen";
    QTest::newRow("hash of an RTU channel") << 14 << QVariant(QStringLiteral("0x1234")) << false << "";
    QTest::newRow("number column") << 0 << QVariant(QStringLiteral("9")) << false << "04";
  }

  void ChannelEditsGoThroughTheState() {
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    SChannels t;
    const CChanelData before = t.state.Row(3);
    QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
    QCOMPARE(t.model.setData(t.model.index(3, column), value, Qt::EditRole), taken);
    QCOMPARE(Take(changed, t.model), taken ? (Rows{{3, 3}}) : Rows{});
    if (!taken) {
      QVERIFY(t.state.Row(3) == before);
      return;
    }
    QCOMPARE(Text(t.model, 3, column), shown);
    QCOMPARE(t.model.index(3, column).data(Qt::EditRole).toString().toStdString(),
             t.state.EditorText(3, static_cast<C>(column)));
  }

  // A new protocol greys and frees cells of its row at once.
  void AProtocolEditGreysAndFreesCells() {
    SChannels t;
    t.state.ApplyRead(Records({2}));
    QCOMPARE(Background(t.model, 2, 10), std::nullopt);
    QCOMPARE(Background(t.model, 2, 14), kGrey);
    QVERIFY(t.model.setData(t.model.index(2, 3), kProtocolRavlen, Qt::EditRole));
    QCOMPARE(Background(t.model, 2, 10), kGrey);
    QCOMPARE(Background(t.model, 2, 14), kPink);
    QCOMPARE(Background(t.model, 2, 2), kPink);  // differs from the logger now
    QVERIFY(!t.model.setData(t.model.index(2, 10), 1, Qt::EditRole));
    QVERIFY(t.model.setData(t.model.index(2, 14), QStringLiteral("0x00AB"), Qt::EditRole));
    QCOMPARE(t.state.Row(2).hash, 0xAB);
  }

  // The check boxes: setData() with a check state toggles through the state
  // only where the box is not so already.
  void CheckBoxesToggleThroughTheState() {
    SChannels t;
    QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
    const QModelIndex archiving = t.model.index(8, 1);
    QVERIFY(t.model.setData(archiving, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(t.state.Row(8).archiving_state, 1);
    QCOMPARE(archiving.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(Take(changed, t.model), (Rows{{8, 8}}));
    QVERIFY(t.model.setData(archiving, Qt::Checked, Qt::CheckStateRole));  // ticked already
    QCOMPARE(t.state.Row(8).archiving_state, 1);
    QCOMPARE(Take(changed, t.model), Rows{});
    QVERIFY(t.model.setData(t.model.index(8, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(t.state.Row(8).in_use, 1);
    QVERIFY(!t.model.setData(t.model.index(8, 2), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(Take(changed, t.model), (Rows{{8, 8}}));
  }

  // What the state does of itself (a read, a write, defaults, a paste, a
  // reload) reaches the view as exactly the rows it touched.
  void StateChangesReachTheViewAsTheirRows() {
    SChannels t;
    QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
    t.state.ApplyRead(Records({63, 4, 5}));
    QCOMPARE(Take(changed, t.model), (Rows{{4, 5}, {63, 63}}));
    QVERIFY(!Background(t.model, 4, 2));
    t.state.ApplyWritten(std::vector<std::pair<bool, int>>{{true, 1}, {false, 2}, {true, 3}});
    QCOMPARE(Take(changed, t.model), (Rows{{1, 1}, {3, 3}}));
    t.state.Commit(4, C::kTimeout, {"300", std::nullopt});
    t.state.Copy(4);
    t.state.Paste(9);
    QCOMPARE(Take(changed, t.model), (Rows{{4, 4}, {9, 9}}));
    QCOMPARE(Text(t.model, 9, 5), QStringLiteral("300"));
    t.state.Paste(9);  // nothing left to paste
    QCOMPARE(Take(changed, t.model), Rows{});
    t.state.StoreIntoSettings();
    QCOMPARE(Take(changed, t.model), Rows{});
    t.state.Defaults();
    QCOMPARE(Take(changed, t.model), (Rows{{0, 63}}));
    QCOMPARE(Text(t.model, 4, 2), QStringLiteral("Канал 5"));
    t.state.ApplyRs2Mode(kRs2Spy);
    QCOMPARE(Take(changed, t.model), (Rows{{0, 63}}));
    QCOMPARE(Text(t.model, 0, 3), QStringLiteral("Ravlen"));
    t.state.MarkAllChanged();
    QCOMPARE(Take(changed, t.model), (Rows{{0, 63}}));
    QCOMPARE(Background(t.model, 4, 2), kPink);
  }

  // The current inputs: the number grey with black text, the rest pink until
  // matched; edits clamp as the state does.
  void CurrentInputsShowAndTakeTheState() {
    SInputs t;
    QCOMPARE(t.model.rowCount(), 4);
    QCOMPARE(t.model.columnCount(), 5);
    QCOMPARE(Text(t.model, 1, 0), QStringLiteral("2"));
    QCOMPARE(Text(t.model, 1, 2), QStringLiteral("100"));
    QCOMPARE(Background(t.model, 1, 0), kGrey);
    QCOMPARE(Rgb(t.model.index(1, 0).data(Qt::ForegroundRole)), std::optional<std::uint32_t>(0x000000));
    for (int column = 1; column < 5; ++column) QCOMPARE(Background(t.model, 1, column), kPink);
    QVERIFY(!t.model.index(1, 1).data(Qt::CheckStateRole).isValid());

    QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
    t.state.ApplyWritten();
    QCOMPARE(Take(changed, t.model), (Rows{{0, 3}}));
    QCOMPARE(Background(t.model, 1, 2), std::nullopt);
    QVERIFY(t.model.setData(t.model.index(1, 2), QStringLiteral("50"), Qt::EditRole));
    QCOMPARE(Take(changed, t.model), (Rows{{1, 1}}));
    QCOMPARE(Text(t.model, 1, 2), QStringLiteral("100"));  // clamped to what the logger holds
    QCOMPARE(Background(t.model, 1, 2), std::nullopt);
    QVERIFY(t.model.setData(t.model.index(2, 1), 2, Qt::EditRole));
    QCOMPARE(t.state.Row(2).meter_range, 2);
    QCOMPARE(Text(t.model, 2, 1), QStringLiteral("0…5 мА"));
    QCOMPARE(Background(t.model, 2, 1), kPink);
    QVERIFY(!t.model.setData(t.model.index(2, 0), QStringLiteral("9"), Qt::EditRole));
    Take(changed, t.model);
    t.state.Defaults();
    QCOMPARE(Take(changed, t.model), (Rows{{0, 3}}));
    QCOMPARE(Background(t.model, 2, 1), std::nullopt);
  }

  // The editable list over a state's model: editors start from the state,
  // every end commits (Escape too) and Tab skips the grey cells.
  void TheListEditsTheStateThroughItsModel() {
    SChannels t;
    QWidget window;
    window.setObjectName("testWindow");
    auto* list = new CListCtrlEx(&window);
    auto* model = new CChannelTableModel(t.state, ChannelColumns(), t.localization, list);
    model->setObjectName("testModel");
    list->SetTableModel(model);
    list->resize(900, 400);
    window.resize(920, 420);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(!list->HasOwnCells());
    QCOMPARE(list->RowCount(), 64);
    QCOMPARE(list->CellImage(3, 0), 1);
    QCOMPARE(list->CellImage(3, 2), 0);

    QVERIFY(!list->BeginEdit(3, 14));  // grey
    QVERIFY(!list->BeginEdit(3, 1));   // a check box
    QVERIFY(list->BeginEdit(3, 5));
    auto* editor = qobject_cast<QLineEdit*>(list->CellEditor());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("1000"));
    QCOMPARE(editor->selectedText(), QStringLiteral("1000"));
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!list->IsEditing());
    QCOMPARE(t.state.Row(3).delay, 10);
    QCOMPARE(list->CellText(3, 5), std::string("10"));

    // RTU rows: the last three cells are grey, so Tab from the group goes to
    // the next row's name.
    QVERIFY(list->BeginEdit(0, 12));
    QTest::keyClick(list->CellEditor(), Qt::Key_Tab);
    QCOMPARE(list->EditedCell(), std::optional(std::make_pair(1, 2)));
    QTest::keyClick(list->CellEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(list->EditedCell(), std::optional(std::make_pair(0, 12)));
    list->EndEdit(true);

    // The list's own cells are gone: their calls change nothing.
    list->SetCellText(0, 2, "mine");
    list->SetRowCount(3);
    QCOMPARE(list->RowCount(), 64);
    QCOMPARE(list->CellText(0, 2), t.state.CellText(0, C::kName));
  }
};

QTEST_MAIN(StateTableModelTest)
#include "StateTableModelTest.moc"
