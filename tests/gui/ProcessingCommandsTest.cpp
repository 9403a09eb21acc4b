// "3 экстремума" and "По диапазону" from the file manager's toolbar over
// archive files in a local folder: the channel selection, the range dialog,
// the busy dialog and the result dialogs, answered as an operator answers
// them.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "ArchiveGenerator.h"
#include "ModalWatch.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/operations/BackgroundQueue.h"
#include "gui/archive/3ExtrenumResultDlg.h"
#include "gui/archive/ProcessingResultList.h"
#include "gui/archive/RangeSelectDlg.h"
#include "gui/archive/SelectByRangeResultDlg.h"
#include "gui/archive/SelectChanelsDlg.h"
#include "gui/controls/BalloonTip.h"
#include "gui/controls/LockableHeader.h"
#include "gui/filemanager/FileManagerCtrl.h"
#include "gui/filemanager/FilePanelCtrl.h"

using namespace tarvik;
using tarvik::test::WhenModal;

namespace {

// In milliseconds: the longest Start() waits for the local folder's listing before it reports
// failure.
constexpr int kWait = 15000;

// The names of the windows shown while it lives, in order.
class CShownWindows : public QObject {
 public:
  // A filter on the application object sees the events of the widgets in the GUI thread, so
  // dialogs created deep inside a command are caught without a pointer to them.
  CShownWindows() { qApp->installEventFilter(this); }
  ~CShownWindows() override { qApp->removeEventFilter(this); }
  QStringList names;

 protected:
  // Records a window by the object name it has at the moment of its Show event, so a dialog shown
  // twice is listed twice. Non-modal windows and child widgets are left out. Returning false lets
  // the event go on to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      // Show events also reach objects that are not widgets, such as QWindow, for which the cast
      // gives null.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->isWindow() && widget->isModal()) names << widget->objectName();
    }
    return false;
  }
};

// Presses Cancel of the busy dialog the moment it shows, while its worker
// is still reading.
class CCancelWhenBusy : public QObject {
 public:
  CCancelWhenBusy() { qApp->installEventFilter(this); }
  ~CCancelWhenBusy() override { qApp->removeEventFilter(this); }
  // Set before the click, so that events handled inside the click cannot press the button a second
  // time. The test reads it afterwards to make sure that the busy dialog really came.
  bool pressed = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == "busyDialog" && !pressed) {
      pressed = true;
      // The filter runs before the dialog handles its own Show event, and click() runs the
      // connected slots directly, so the cancellation arrives as early as it can.
      static_cast<QWidget*>(watched)->findChild<QPushButton*>("cancelButton")->click();
    }
    return false;
  }
};

// A failed QVERIFY returns from this helper, not from its caller, so the steps after a missing
// button still run. The same holds for Tick() and Type().
void Click(QWidget* dialog, const char* button) {
  auto* b = dialog->findChild<QPushButton*>(button);
  QVERIFY(b);
  QTest::mouseClick(b, Qt::LeftButton);
}

// Ticks rows of the channel list with the space key, as an operator does.
void Tick(QWidget* dialog, const std::vector<int>& rows) {
  auto* list = dialog->findChild<QTableWidget*>("channelList");
  QVERIFY(list);
  for (int row : rows) {
    list->setCurrentCell(row, 0);
    QTest::keyClick(list, Qt::Key_Space);
  }
}

// Replaces the whole text of a field by key events, so the field's own limits on typed input
// apply, as they would not with setText(). Taking the focus also makes the field edited before
// lose it, which is when a field rewrites its number.
void Type(QWidget* dialog, const char* field, const QString& text) {
  auto* edit = dialog->findChild<QLineEdit*>(field);
  QVERIFY(edit);
  edit->setFocus(Qt::TabFocusReason);
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// The cells of a result list, row by row.
QList<QStringList> Cells(QWidget* dialog) {
  auto* list = dialog->findChild<CProcessingResultList*>();
  QList<QStringList> rows;
  if (!list) return rows;
  const QAbstractItemModel* model = list->View()->model();
  for (int r = 0; r < model->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < model->columnCount(); ++c) row << list->CellText(r, c);
    rows << row;
  }
  return rows;
}

// The title strip's items, each with the number of list columns it spans
// (0 when its edges are not on the columns' edges).
QList<std::pair<QString, int>> Strip(QWidget* dialog) {
  auto* strip = dialog->findChild<CLockableHeader*>("titleStrip");
  auto* list = dialog->findChild<CProcessingResultList*>();
  QList<std::pair<QString, int>> items;
  if (!strip || !list) return items;
  int column = 0;
  for (int i = 0; i < strip->count(); ++i) {
    int width = 0;
    int spanned = 0;
    // Adds columns until the item's width is reached or passed, or the columns run out.
    while (width < strip->sectionSize(i) && column < list->View()->model()->columnCount())
      width += list->View()->columnWidth(column++), ++spanned;
    items << std::pair(strip->model()->headerData(i, Qt::Horizontal).toString(),
                       width == strip->sectionSize(i) ? spanned : 0);
  }
  return items;
}

// Saves a picture of a dialog (and of a balloon below it) when pictures are
// asked for: the screen where there is one, else the dialog alone.
void Picture(QWidget* dialog, const QString& name) {
  const QString folder = qEnvironmentVariable("TARVIK_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QTest::qWait(100);  // painted
  // The offscreen platform has no real screen to copy from, so the dialog paints itself into the
  // picture; a balloon in a window of its own is not in it.
  if (QGuiApplication::platformName() == "offscreen") {
    dialog->grab().save(folder + "/" + name + ".png");
    return;
  }
  // Room around the frame, most of it below and to the right, where a balloon hangs out of the
  // dialog: a frame of 400 x 300 gives a picture of 470 x 400.
  const QRect area = dialog->frameGeometry().adjusted(-10, -10, 60, 90);
  dialog->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(folder + "/" + name + ".png");
}

// Line `i` of a day at 13:45:i with the given fields (field k is channel k + 1).
std::string Line(int i, const std::vector<std::string>& fields) {
  char time[16];
  std::snprintf(time, sizeof time, "13:45:%02d", i);
  std::string line = time;
  for (int k = 0; k < 64; ++k) {
    line += ';';
    if (static_cast<std::size_t>(k) < fields.size()) line += fields[static_cast<std::size_t>(k)];
  }
  return line + "\r\n";
}

// Channel 3 (index 2) and channel 17 (index 16) of a line; the other fields empty.
std::string Line3And17(int i, const std::string& three, const std::string& seventeen) {
  std::vector<std::string> fields(17);
  fields[2] = three;
  fields[16] = seventeen;
  return Line(i, fields);
}

// A local folder of archive files and the file manager page on it.
struct SPage {
  // The order of the members matters, since they are destroyed from the last to the first: the
  // watcher goes first, then the page, then the queue, localization, settings and link that were
  // handed to the page, and the folder last.
  TempDir dir;
  CModBusHelper link;
  SAppSettings settings;
  // The languages of the source tree; Russian until one is chosen.
  CLocalization localization{std::filesystem::path(QT_TESTCASE_SOURCEDIR) / ".." / "resources" / "Localization"};
  std::unique_ptr<CBackgroundQueue> queue;
  std::unique_ptr<CFileManagerCtrl> page;
  // What waits for a modal window stops waiting with the test.
  std::unique_ptr<QObject> watcher = std::make_unique<QObject>();

  // Writes the files before Start(), so that the page's first listing finds them. A test with
  // files of its own also writes them between the constructor and Start().
  SPage() {
    // Channel 3: 5, 3, 9 / 3, 9 over two days; channel 17: 12,5 once among
    // undefined values.
    dir.Write("local/2012_05_17.csv",
              Line3And17(0, "5", "") + Line3And17(1, "3", "12,5") + Line3And17(2, "9", "\xCD\xE5\xF2"));
    // An error text and an empty field both count as undefined, so channel 17 keeps its single
    // value from the day before.
    dir.Write("local/2012_05_18.csv", Line3And17(0, "3", "E 0x1F") + Line3And17(1, "9", ""));
    // The first line has no time and the second has two fields instead of 64, so the file holds no
    // valid line.
    dir.Write("local/broken.csv", "not an archive line\r\n12:00:00;1;2\r\n");
  }

  // The queue is built first because the page's context refers to it. Returns false when the
  // window is not exposed or the listing does not end in time.
  bool Start() {
    queue = std::make_unique<CBackgroundQueue>(link, settings);
    page = std::make_unique<CFileManagerCtrl>(settings, SDeviceCommandContext{link, *queue, localization},
                                              (dir / "local").string());
    page->resize(1200, 700);
    page->show();
    // The files can be selected by name once they are in the list, so Run() must not be called
    // before the listing has ended.
    return QTest::qWaitForWindowExposed(page.get()) &&
           QTest::qWaitFor([this] { return !page->IsLocalListing(); }, kWait);
  }

  // Selects the files in the local list and presses the toolbar button; it
  // returns when the command has closed everything it opened.
  void Run(const std::vector<std::string>& files, EFileManagerButton button) {
    page->LocalList()->SelectNames(files);
    // Triggering a disabled action does nothing; without this check the test would fail later, on
    // missing dialogs, and hide the cause.
    QVERIFY(page->Button(button)->isEnabled());
    page->Button(button)->trigger();
  }
};

}  // namespace

class ProcessingCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void ThreeExtremesShowsThePairsOfEachChannel() {
    SPage p;
    QVERIFY(p.Start());
    // Created after Start(), so the list holds the windows of the command alone.
    CShownWindows shown;
    QList<QStringList> cells;
    QList<std::pair<QString, int>> strip;
    QString caption;
    // The answers capture the test's locals by reference. That works because they run inside
    // Run(), while those locals are alive.
    WhenModal(*p.watcher, "selectChanelsDlg", [&](QWidget* d) {
      auto* list = d->findChild<QTableWidget*>("channelList");
      QCOMPARE(list->rowCount(), 64);
      QCOMPARE(list->item(0, 0)->text(), QStringLiteral("Канал 1"));
      QCOMPARE(list->item(63, 0)->text(), QStringLiteral("Канал 64"));
      QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Имя"));
      QCOMPARE(d->windowTitle(), QStringLiteral("Выберите каналы"));
      for (int row = 0; row < 64; ++row) QCOMPARE(list->item(row, 0)->checkState(), Qt::Unchecked);
      Tick(d, {2, 16});
      Picture(d, "select-channels-ru");
      Click(d, "okButton");
    });
    WhenModal(*p.watcher, "threeExtremesResultDlg", [&](QWidget* d) {
      caption = d->windowTitle();
      cells = Cells(d);
      strip = Strip(d);
      Picture(d, "three-extremes-ru");
      // Scrolled sideways, the strip stays over its columns.
      d->resize(500, d->height());
      auto* list = d->findChild<CProcessingResultList*>();
      QScrollBar* bar = list->View()->horizontalScrollBar();
      // The scroll range follows the new size once the layout has been done, hence the repeated
      // check.
      QTRY_VERIFY(bar->maximum() > 0);
      bar->setValue(bar->maximum());
      QCOMPARE(list->Strip()->offset(), bar->value());
      // The first item covers columns 0 and 1, so the second must begin exactly where column 2
      // does, also when scrolled.
      QCOMPARE(list->Strip()->sectionViewportPosition(1), list->View()->columnViewportPosition(2));
      Click(d, "okButton");
    });
    p.Run({"2012_05_17.csv", "2012_05_18.csv"}, EFileManagerButton::kThreeExtremes);

    // The first and the last window are compared, not the whole list, so it does not matter
    // whether a busy dialog came between them.
    QCOMPARE(shown.names.first(), QStringLiteral("selectChanelsDlg"));
    QCOMPARE(shown.names.last(), QStringLiteral("threeExtremesResultDlg"));
    QCOMPARE(caption, QStringLiteral("Результаты 3 экстремумов"));
    using Item = std::pair<QString, int>;
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(strip, (QList<Item>{{"Канал 3", 2}, {"Канал 17", 2}}));
    const QString undefined = "Не определено";
    // Channel 3 has the values 5, 3, 9 and 3, 9. Its maxima are 9, 9, 5 and its minima 3, 3, 5,
    // with the earlier of two equal values first; 5 comes third on both sides. Channel 17 has the
    // one value 12.5, which is both maximum and minimum, and the places left over read as
    // undefined.
    const QList<QStringList> expected = {
        {"Максимальное значение", "Минимальное значение", "Максимальное значение", "Минимальное значение"},
        {"9.000000 (17.05.2012 13:45:02)", "3.000000 (17.05.2012 13:45:01)", "12.500000 (17.05.2012 13:45:01)",
         "12.500000 (17.05.2012 13:45:01)"},
        {"9.000000 (18.05.2012 13:45:01)", "3.000000 (18.05.2012 13:45:00)", undefined, undefined},
        {"5.000000 (17.05.2012 13:45:00)", "5.000000 (17.05.2012 13:45:00)", undefined, undefined},
    };
    QCOMPARE(cells, expected);
  }

  void SelectByRangeShowsOnlyChannelsAndLinesWithHits() {
    SPage p;
    // Channel 5 (index 4) and channel 9 (index 8): warning 10..20, failure 15..30.
    const auto line = [](int i, const std::string& five, const std::string& nine) {
      std::vector<std::string> fields(9);
      fields[4] = five;
      fields[8] = nine;
      return Line(i, fields);
    };
    // For channel 5, 16 lies in both ranges, 12 in the warning range alone, and 5 in neither.
    // Channel 9 stays outside both ranges on both days, though it has values on most lines.
    p.dir.Write("local/2026_03_01.csv", line(0, "16", "1") + line(1, "5", "2") + line(2, "12", ""));
    // 35 is just past the failure range, and 30 is its upper bound, which shows that bounds count
    // as inside.
    p.dir.Write("local/2026_03_02.csv", line(0, "", "100") + line(1, "35", "4") + line(2, "30", "-1"));
    QVERIFY(p.Start());
    CShownWindows shown;
    QList<QStringList> cells;
    QList<std::pair<QString, int>> strip;
    WhenModal(*p.watcher, "selectChanelsDlg", [&](QWidget* d) {
      Tick(d, {4, 8});
      Click(d, "okButton");
    });
    WhenModal(*p.watcher, "rangeSelectDlg", [&](QWidget* d) {
      Type(d, "warningUpperEdit", "20");
      Type(d, "warningLowerEdit", "10");
      Type(d, "failureUpperEdit", "30");
      Type(d, "failureLowerEdit", "15");
      Click(d, "okButton");
    });
    WhenModal(*p.watcher, "selectByRangeResultDlg", [&](QWidget* d) {
      cells = Cells(d);
      strip = Strip(d);
      QCOMPARE(d->windowTitle(), QStringLiteral("Результаты выбора по диапазону"));
      Picture(d, "select-by-range-ru");
      Click(d, "okButton");
    });
    p.Run({"2026_03_01.csv", "2026_03_02.csv"}, EFileManagerButton::kSelectByRange);

    QCOMPARE(shown.names.first(), QStringLiteral("selectChanelsDlg"));
    QCOMPARE(shown.names.last(), QStringLiteral("selectByRangeResultDlg"));
    using Item = std::pair<QString, int>;
    // Channel 9 was ticked too, but has no hit and so gets no item. The date takes one column and
    // a channel two, its value and its result.
    QCOMPARE(strip, (QList<Item>{{"Дата:", 1}, {"Канал 5", 2}}));
    // 16 is reported as a failure although it is also within the warning range: failure takes
    // precedence. Lines without a hit, such as 13:45:01 of the first day, are absent.
    const QList<QStringList> expected = {
        {"", "Значение", "Результат"},
        {"01.03.2026 13:45:00", "16.000000", "Авария"},
        {"01.03.2026 13:45:02", "12.000000", "Предупреждение"},
        {"02.03.2026 13:45:02", "30.000000", "Авария"},
    };
    QCOMPARE(cells, expected);
  }

  void RangeDialogKeepsABadRangeOpenWithABalloon() {
    SPage p;
    QVERIFY(p.Start());
    CShownWindows shown;
    QStringList balloons;
    // Starts as false, so the test also fails if the range dialog never came and its answer did
    // not run.
    bool stayedOpen = false;
    WhenModal(*p.watcher, "selectChanelsDlg", [&](QWidget* d) {
      Click(d, "selectAllButton");
      Click(d, "okButton");
    });
    WhenModal(*p.watcher, "rangeSelectDlg", [&](QWidget* d) {
      auto* dialog = static_cast<CRangeSelectDlg*>(d);
      QCOMPARE(d->windowTitle(), QStringLiteral("Выбор пределов"));
      QCOMPARE(d->findChild<QGroupBox*>("warningGroup")->title(), QStringLiteral("Предупреждение"));
      QCOMPARE(d->findChild<QGroupBox*>("failureGroup")->title(), QStringLiteral("Авария"));
      QCOMPARE(d->findChild<QLabel*>("failureUpperLabel")->text(), QStringLiteral("Верхняя граница:"));
      QCOMPARE(d->findChild<QLabel*>("failureLowerLabel")->text(), QStringLiteral("Нижняя граница:"));
      for (const char* name : {"warningUpperEdit", "warningLowerEdit", "failureUpperEdit", "failureLowerEdit"})
        QVERIFY(d->findChild<QLineEdit*>(name)->text().isEmpty());
      // A field shows its number in the program's form once the focus leaves.
      Type(d, "warningUpperEdit", "12,5");
      // Tab moves the focus on, which makes the field rewrite its text.
      QTest::keyClick(dialog->Field(ERangeField::kWarningUpper), Qt::Key_Tab);
      // A comma ends the number here, so "12,5" becomes 12, whereas the same text in an archive
      // file is read as 12.5.
      QCOMPARE(dialog->Field(ERangeField::kWarningUpper)->text(), QStringLiteral("12"));
      // Typing stops at ten characters.
      Type(d, "failureUpperEdit", "123456789012");
      QCOMPARE(dialog->Field(ERangeField::kFailureUpper)->text(), QStringLiteral("1234567890"));

      // Warning lower 20 above upper 10: the balloon on the lower field.
      Type(d, "warningUpperEdit", "10");
      // The failure fields now hold 1234567890 and nothing, which counts as 0. That range is in
      // order, so the warning range is the one refused.
      Type(d, "warningLowerEdit", "20");
      Click(d, "okButton");
      CBalloonTip* balloon = dialog->Balloon(ERangeField::kWarningLower);
      QVERIFY(balloon && balloon->isVisible());
      QCOMPARE(balloon->parentWidget(), dialog->Field(ERangeField::kWarningLower));
      balloons << balloon->Title() << balloon->Text();
      Picture(d, "range-balloon-ru");
      stayedOpen = d->isVisible();

      // The warning range right, the failure range wrong: its lower field.
      Type(d, "warningLowerEdit", "10");
      Type(d, "failureUpperEdit", "15");
      Type(d, "failureLowerEdit", "30");
      Click(d, "okButton");
      balloon = dialog->Balloon(ERangeField::kFailureLower);
      QVERIFY(balloon && balloon->isVisible());
      QCOMPARE(balloon->parentWidget(), dialog->Field(ERangeField::kFailureLower));
      stayedOpen = stayedOpen && d->isVisible();
      Click(d, "cancelButton");
    });
    p.Run({"2012_05_17.csv"}, EFileManagerButton::kSelectByRange);

    QVERIFY(stayedOpen);
    QCOMPARE(balloons, (QStringList{"Неверные введенные данные",
                                    "Значение нижней границы не должно превышать значение верхней"}));
    // Cancel in the range dialog ends the command without a word.
    QCOMPARE(shown.names, (QStringList{"selectChanelsDlg", "rangeSelectDlg"}));
  }

  void NothingInRangeOrNoValidLineIsReported() {
    SPage p;
    QVERIFY(p.Start());
    {
      CShownWindows shown;
      QString text;
      WhenModal(*p.watcher, "selectChanelsDlg", [&](QWidget* d) {
        Tick(d, {2});
        Click(d, "okButton");
      });
      // Empty fields: both ranges are 0..0, and channel 3 is never 0.
      WhenModal(*p.watcher, "rangeSelectDlg", [&](QWidget* d) { Click(d, "okButton"); });
      // Channel 3 holds 3, 5 and 9, all outside 0..0, so a warning box comes in place of an empty
      // result dialog.
      WhenModal(*p.watcher, "noValuesWithinRangeBox", [&](QWidget* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        QCOMPARE(box->windowTitle(), QStringLiteral("Результаты выбора по диапазону"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        text = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      });
      p.Run({"2012_05_17.csv", "2012_05_18.csv"}, EFileManagerButton::kSelectByRange);
      QCOMPARE(text, QStringLiteral("Значения в указанных диапазонах отсутствуют"));
      QVERIFY(!shown.names.contains("selectByRangeResultDlg"));
      QCOMPARE(shown.names.last(), QStringLiteral("noValuesWithinRangeBox"));
    }
    // Both commands must end in the same error box for a file without a valid line. The answer for
    // the range dialog stays unused with the three extremes, which do not ask for a range.
    for (EFileManagerButton button : {EFileManagerButton::kThreeExtremes, EFileManagerButton::kSelectByRange}) {
      // A new watcher ends the waits left over from the step before. Their answers refer to locals
      // that no longer exist and must not run.
      p.watcher = std::make_unique<QObject>();
      CShownWindows shown;
      QString caption;
      QString text;
      WhenModal(*p.watcher, "selectChanelsDlg", [&](QWidget* d) {
        Tick(d, {0});
        Click(d, "okButton");
      });
      WhenModal(*p.watcher, "rangeSelectDlg", [&](QWidget* d) { Click(d, "okButton"); });
      WhenModal(*p.watcher, "noValuesOfCorrectFormatBox", [&](QWidget* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        QCOMPARE(box->icon(), QMessageBox::Critical);
        caption = box->windowTitle();
        text = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      });
      p.Run({"broken.csv"}, button);
      QCOMPARE(caption, QStringLiteral("Ошибка файла"));
      QCOMPARE(text, QStringLiteral("Отсутствуют данные необходимого формата"));
      QCOMPARE(shown.names.last(), QStringLiteral("noValuesOfCorrectFormatBox"));
    }
  }

  void CancelAtEachStepEndsQuietly() {
    SPage p;
    // Enough lines (160 000) that the busy dialog is still reading when it
    // shows, on a slow machine as well.
    testing::SArchiveGeneratorOptions options;
    options.sign = false;
    options.linesPerFile = 20000;
    // Eight files, one a day from 1 April 2026, under the names listed below; 8 x 20000 lines make
    // the 160 000.
    testing::CArchiveGenerator(options).WriteDays(p.dir / "local", 8, 2026, 4);
    QVERIFY(p.Start());
    const std::vector<std::string> days = {"2026_04_01.csv", "2026_04_02.csv", "2026_04_03.csv", "2026_04_04.csv",
                                           "2026_04_05.csv", "2026_04_06.csv", "2026_04_07.csv", "2026_04_08.csv"};
    for (EFileManagerButton button : {EFileManagerButton::kThreeExtremes, EFileManagerButton::kSelectByRange}) {
      const bool range = button == EFileManagerButton::kSelectByRange;
      {
        // The channel selection cancelled.
        p.watcher = std::make_unique<QObject>();
        CShownWindows shown;
        WhenModal(*p.watcher, "selectChanelsDlg", [&](QWidget* d) {
          // One channel is ticked, so that the command ends because of Cancel and not for want of
          // a channel.
          Tick(d, {1});
          Click(d, "cancelButton");
        });
        p.Run(days, button);
        QCOMPARE(shown.names, QStringList{"selectChanelsDlg"});
      }
      {
        // No channel ticked: nothing runs.
        p.watcher = std::make_unique<QObject>();
        CShownWindows shown;
        WhenModal(*p.watcher, "selectChanelsDlg", [&](QWidget* d) {
          Click(d, "selectAllButton");
          Click(d, "selectNoneButton");
          Click(d, "okButton");
        });
        p.Run(days, button);
        // Neither a message nor the range dialog follows an empty selection, even when it was
        // confirmed with OK.
        QCOMPARE(shown.names, QStringList{"selectChanelsDlg"});
      }
      {
        // The busy dialog cancelled while it reads.
        p.watcher = std::make_unique<QObject>();
        CShownWindows shown;
        // Of two filters on one object, the one installed last runs first: Cancel is pressed
        // before `shown` sees the event. The filter returns false, so the busy dialog's name is
        // still recorded.
        CCancelWhenBusy cancel;
        WhenModal(*p.watcher, "selectChanelsDlg", [&](QWidget* d) {
          Click(d, "selectAllButton");
          Click(d, "okButton");
        });
        WhenModal(*p.watcher, "rangeSelectDlg", [&](QWidget* d) {
          // A very wide range in exponent form, so that the lack of a result dialog is put down to
          // the cancellation and not to a lack of hits.
          Type(d, "warningUpperEdit", "1e9");
          Type(d, "warningLowerEdit", "-1e9");
          Click(d, "okButton");
        });
        // What must not come is closed, so that the test ends and says so.
        for (const char* name : {"threeExtremesResultDlg", "selectByRangeResultDlg"})
          WhenModal(*p.watcher, name, [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
        p.Run(days, button);
        // Without this check, a run in which the busy dialog did not come would be reported merely
        // as a difference in the window names.
        QVERIFY(cancel.pressed);
        const QStringList expected = range ? QStringList{"selectChanelsDlg", "rangeSelectDlg", "busyDialog"}
                                           : QStringList{"selectChanelsDlg", "busyDialog"};
        QCOMPARE(shown.names, expected);
      }
    }
  }

  void SelectAllAndSelectNoneTickEveryRow() {
    // The dialog is tested by itself here, with a default localization and without a page. It is
    // opened with show(), which does not block, so the test can act on it directly.
    const CLocalization builtIn;
    CSelectChanelsDlg dialog(builtIn);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QTableWidget*>("channelList");
    // Counts by adding the comparison's result, 1 for a ticked row and 0 for another.
    const auto ticked = [list] {
      int count = 0;
      for (int row = 0; row < list->rowCount(); ++row) count += list->item(row, 0)->checkState() == Qt::Checked;
      return count;
    };
    Click(&dialog, "selectAllButton");
    QCOMPARE(ticked(), 64);
    Click(&dialog, "selectNoneButton");
    QCOMPARE(ticked(), 0);
    // Ticked out of order on purpose: Channels() must give ascending indexes from 0, so {63, 0,
    // 31} less row 31 becomes {0, 63}.
    Tick(&dialog, {63, 0, 31});
    Tick(&dialog, {31});  // ticked again: cleared
    Click(&dialog, "okButton");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Channels(), (std::vector<int>{0, 63}));
  }

  void DialogsInEnglish() {
    SPage p;
    QVERIFY(p.Start());
    // Chosen after the page was built, so the dialogs must take their texts from the localization
    // when the command opens them.
    p.localization.SetLanguage("English");
    QStringList texts;
    WhenModal(*p.watcher, "selectChanelsDlg", [&](QWidget* d) {
      texts << d->windowTitle() << d->findChild<QPushButton*>("selectAllButton")->text()
            << d->findChild<QPushButton*>("selectNoneButton")->text()
            << d->findChild<QTableWidget*>("channelList")->item(16, 0)->text();
      Tick(d, {2, 16});
      Picture(d, "select-channels-en");
      Click(d, "okButton");
    });
    WhenModal(*p.watcher, "threeExtremesResultDlg", [&](QWidget* d) {
      // value() gives an empty default when the index is out of range, so a result of the wrong
      // shape fails the comparison below instead of stopping the program. Row 3, column 3 is
      // channel 17's third minimum, which is undefined.
      texts << d->windowTitle() << Strip(d).value(1).first << Cells(d).value(0).value(0) << Cells(d).value(3).value(3);
      Picture(d, "three-extremes-en");
      Click(d, "okButton");
    });
    p.Run({"2012_05_17.csv", "2012_05_18.csv"}, EFileManagerButton::kThreeExtremes);
    QCOMPARE(texts, (QStringList{"Select channels", "Select all", "Deselect all", "Channel 17", "3 extremes results",
                                 "Channel 17", "Maximum value", "Undefined"}));

    p.watcher = std::make_unique<QObject>();
    texts.clear();
    WhenModal(*p.watcher, "selectChanelsDlg", [&](QWidget* d) {
      Tick(d, {2, 16});
      Click(d, "okButton");
    });
    WhenModal(*p.watcher, "rangeSelectDlg", [&](QWidget* d) {
      texts << d->windowTitle() << d->findChild<QLabel*>("warningUpperLabel")->text();
      // A lower limit of 2 above an upper one of 1 is refused first. The dialog stays open, and
      // the same window is then filled in correctly.
      Type(d, "warningUpperEdit", "1");
      Type(d, "warningLowerEdit", "2");
      Click(d, "okButton");
      texts << static_cast<CRangeSelectDlg*>(d)->Balloon(ERangeField::kWarningLower)->Text();
      Picture(d, "range-balloon-en");
      // With warning 4..10 and failure 9..100, the first hit is channel 3's value 5 at 13:45:00,
      // within the warning range alone. That is the "Warning" read from row 1 of the result; row 0
      // gives the heading "Result".
      Type(d, "warningUpperEdit", "10");
      Type(d, "warningLowerEdit", "4");
      Type(d, "failureUpperEdit", "100");
      Type(d, "failureLowerEdit", "9");
      Click(d, "okButton");
    });
    WhenModal(*p.watcher, "selectByRangeResultDlg", [&](QWidget* d) {
      texts << d->windowTitle() << Strip(d).value(0).first << Cells(d).value(0).value(2) << Cells(d).value(1).value(2);
      Picture(d, "select-by-range-en");
      Click(d, "okButton");
    });
    p.Run({"2012_05_17.csv", "2012_05_18.csv"}, EFileManagerButton::kSelectByRange);
    QCOMPARE(texts, (QStringList{"Select limits", "Upper limit:", "The lower limit must not exceed the upper limit",
                                 "Range selection results", "Date:", "Result", "Warning"}));
  }
};

// Creates the QApplication before the tests run; the event filters and widgets above need it. The
// .moc file is included below because a class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(ProcessingCommandsTest)
#include "ProcessingCommandsTest.moc"
