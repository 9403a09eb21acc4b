// The file manager in the main window at its least size, in every language:
// every command shows as a button of its own on the toolbar (none behind the
// extension button), and the date column of both panels holds its widest
// text in view, also with a scroll bar beside the rows.
#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <ctime>

#include "../support/TempDir.h"
#include "core/base/AppSettings.h"
#include "core/filemanager/FileManagerToolbar.h"
#include "core/filemanager/FilePanelColumns.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/filemanager/FileManagerCtrl.h"
#include "gui/filemanager/FilePanelCtrl.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

using namespace tarvik;

namespace {

// The extension button a toolbar shows when its buttons do not fit.
QToolButton* ExtensionButton(QToolBar* toolbar) {
  for (auto* button : toolbar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) return button;
  return nullptr;
}

// Whether `action` shows as a whole button on the toolbar.
bool OnTheToolbar(QToolBar* toolbar, QAction* action) {
  QWidget* widget = toolbar->widgetForAction(action);
  return widget && widget->isVisible() && toolbar->rect().contains(widget->geometry());
}

// Files of a year with times of every digit: far more rows than the panel
// shows, so that its scroll bar is there.
std::vector<CFileFolderInfo> YearOfFiles() {
  std::vector<CFileFolderInfo> rows;
  for (int day = 0; day < 366; ++day) {
    std::tm fields{};
    fields.tm_year = 2028 - 1900;
    fields.tm_mon = 0;
    fields.tm_mday = 1 + day;
    fields.tm_hour = day % 24;
    fields.tm_min = (day * 7) % 60;
    fields.tm_sec = (day * 13) % 60;
    CFileFolderInfo row;
    row.findData.name = "F" + std::to_string(day) + ".CSV";
    row.findData.creationTime = static_cast<std::int64_t>(::timegm(&fields)) * 1000000000;
    row.size = 1000u + static_cast<std::uint64_t>(day) * 4099u;
    rows.push_back(row);
  }
  return rows;
}

// The date column of `list` holds the widest date it shows, whole (as wide
// as the cell asks for it) and in view.
void CheckDateColumn(CFilePanelCtrl* list, const char* language) {
  const QString where = QString("%1 (%2)").arg(list->objectName(), language);
  QVERIFY2(list->verticalScrollBar()->isVisible(), qPrintable(where));
  const int date = static_cast<int>(EFilePanelColumn::kDate);
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.font = list->font();
  option.fontMetrics = QFontMetrics(option.font);
  int widest = 0;
  QString widestText;
  for (int row = 0; row < static_cast<int>(list->Rows().size()); ++row) {
    const int needs = list->itemDelegate()->sizeHint(option, list->model()->index(row, date)).width();
    if (needs > widest) {
      widest = needs;
      widestText = list->CellText(row, date);
    }
  }
  QHeaderView* header = list->header();
  const int left = header->sectionViewportPosition(date);
  const int width = header->sectionSize(date);
  QVERIFY2(width >= widest,
           qPrintable(QString("%1: %2 wide, \"%3\" needs %4").arg(where).arg(width).arg(widestText).arg(widest)));
  QVERIFY2(left >= 0 && left + width <= list->viewport()->width(),
           qPrintable(QString("%1: ends at %2 of %3").arg(where).arg(left + width).arg(list->viewport()->width())));
}

}  // namespace

class FileManagerToolbarWidthTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryCommandAndEveryDateFitsAtTheLeastSize() {
    TempDir dir;
    CTarvikConfiguratorApp app(std::filesystem::path(QT_TESTCASE_SOURCEDIR) / ".." / "resources" / "Localization");
    app.Settings().link_started = false;
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(w.minimumSize());
    auto* tabs = w.findChild<QTabWidget*>("tabs");
    tabs->setCurrentWidget(w.Page(CTarvikConfiguratorDlg::EPage::kFileManager));
    auto* page = w.findChild<CFileManagerCtrl*>();
    auto* toolbar = page->findChild<QToolBar*>("fileManagerToolbar");
    QVERIFY(toolbar);
    QTRY_VERIFY(!page->IsLocalListing());
    page->LocalList()->SetRows(YearOfFiles());
    page->CardList()->SetRows(YearOfFiles());
    const QString pictures = qEnvironmentVariable("TARVIK_SCREENSHOT_DIR");
    const auto languages = w.LanguageMenu()->actions();  // built-in, English
    QCOMPARE(languages.size(), 2);
    for (const char* language : {"ru", "en"}) {
      if (QLatin1String(language) == QLatin1String("en")) languages[1]->trigger();
      QTest::qWait(20);  // the toolbar lays out its new texts
      QCOMPARE(w.width(), w.minimumWidth());
      QVERIFY(toolbar->width() <= page->width());
      if (!pictures.isEmpty()) w.grab().save(pictures + QString("/filemanager-least-width-%1.png").arg(language));
      for (const SFileManagerButton& entry : FileManagerButtons()) {
        QAction* action = page->Button(entry.button);
        QVERIFY2(OnTheToolbar(toolbar, action), qPrintable(QString("%1 (%2)").arg(action->text(), language)));
      }
      QToolButton* extension = ExtensionButton(toolbar);
      QVERIFY(!extension || !extension->isVisible());
      CheckDateColumn(page->LocalList(), language);
      CheckDateColumn(page->CardList(), language);
    }
  }
};

QTEST_MAIN(FileManagerToolbarWidthTest)
#include "FileManagerToolbarWidthTest.moc"
