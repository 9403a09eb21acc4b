// The file manager in the main window at its least size, in every language:
// every command shows as a button of its own on the toolbar (none behind the
// extension button).
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "../support/TempDir.h"
#include "core/base/AppSettings.h"
#include "core/filemanager/FileManagerToolbar.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/filemanager/FileManagerCtrl.h"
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

}  // namespace

class FileManagerToolbarWidthTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryCommandFitsAtTheLeastSize() {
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
    }
  }
};

QTEST_MAIN(FileManagerToolbarWidthTest)
#include "FileManagerToolbarWidthTest.moc"
