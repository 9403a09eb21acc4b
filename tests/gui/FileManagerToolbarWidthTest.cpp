// The file manager's toolbar in the main window at its least size: every
// command stays within reach, on the toolbar or behind its extension button,
// in every language.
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

// How `action` is reached: "button" on the toolbar, "menu" behind the
// extension button, or empty when it cannot be reached.
QString Reach(QToolBar* toolbar, QAction* action) {
  QWidget* widget = toolbar->widgetForAction(action);
  if (widget && widget->isVisible() && toolbar->rect().contains(widget->geometry())) return "button";
  QToolButton* extension = ExtensionButton(toolbar);
  if (extension && extension->isVisible() && toolbar->rect().contains(extension->geometry()) && extension->menu() &&
      extension->menu()->actions().contains(action))
    return "menu";
  return {};
}

}  // namespace

class FileManagerToolbarWidthTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryCommandIsReachableAtTheLeastWidth() {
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
      int behind = 0;
      for (const SFileManagerButton& entry : FileManagerButtons()) {
        QAction* action = page->Button(entry.button);
        const QString reach = Reach(toolbar, action);
        QVERIFY2(!reach.isEmpty(), qPrintable(QString("%1 (%2)").arg(action->text(), language)));
        if (reach == "menu") ++behind;
      }
      if (!pictures.isEmpty()) {
        w.grab().save(pictures + QString("/filemanager-least-width-%1.png").arg(language));
        if (behind > 0) {
          QMenu* menu = ExtensionButton(toolbar)->menu();
          menu->popup(ExtensionButton(toolbar)->mapToGlobal(QPoint(0, ExtensionButton(toolbar)->height())));
          QTest::qWait(20);
          menu->grab().save(pictures + QString("/filemanager-extension-%1.png").arg(language));
          menu->hide();
        }
      }
    }
  }
};

QTEST_MAIN(FileManagerToolbarWidthTest)
#include "FileManagerToolbarWidthTest.moc"
