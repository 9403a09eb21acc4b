// The main window on a real X server: after every dialog of a command
// closes, the window holds the input focus again with the focus where it
// was, so that its shortcuts go on working from the keyboard. Keys and
// clicks go through the X server (xdotool), as from a keyboard and a mouse.
// The same program runs under a window manager and on a bare X server,
// where nothing but the program itself gives the focus back.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "ModalWatch.h"
#include "SimulatedLogger.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

using namespace tarvik;

namespace {

constexpr int kWait = 15000;

bool OnDisplay(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

// The window that holds the X input focus: where the keyboard types.
WId InputFocus() {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
  if (!xdotool.waitForFinished()) return 0;
  return xdotool.readAllStandardOutput().trimmed().toULongLong();
}

}  // namespace

class FocusAfterDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void ShortcutsWorkAfterEveryCommandsDialogs() {
    TempDir dir;
    SSimSettings logger;
    logger.link = dir / "port";
    logger.address = 16;
    logger.baud = 19200;
    CSimulatedLogger sim(logger);
    QVERIFY(sim.Start());
    CTarvikConfiguratorApp app(dir / "none");
    SAppSettings& settings = app.Settings();
    settings.com_port = sim.PortPath();
    settings.connection_type = 1;
    settings.port_speed = 5;  // 19200
    settings.device_address = 16;
    settings.link_started = true;
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w, kWait));
    auto* indicator = w.findChild<QToolButton*>("linkIndicator");
    QTRY_COMPARE_WITH_TIMEOUT(indicator->text(), QStringLiteral("Связь установлена"), kWait);
    // The first Read all at the first good answer has run its dialogs.
    QTRY_VERIFY_WITH_TIMEOUT(settings.channel_synchronized[63], kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(InputFocus() == w.winId(), kWait);

    auto* tabs = w.findChild<QTabWidget*>("tabs");
    tabs->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(w.isActiveWindow(), kWait);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);

    // The operator answers every question a command asks with its default.
    QTimer answerer;
    answerer.setInterval(50);
    connect(&answerer, &QTimer::timeout, this, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        QAbstractButton* button = box->defaultButton();
        if (!button) button = box->buttons().value(0);
        if (button) button->click();
      }
    });
    answerer.start();

    // Once a command's dialogs are gone the keyboard types into the window
    // again, with the focus where it was.
    const auto typeable = [&](const char* after) {
      QTRY_VERIFY2_WITH_TIMEOUT(!QApplication::activeModalWidget(), after, kWait);
      QTRY_VERIFY2_WITH_TIMEOUT(InputFocus() == w.winId(), after, kWait);
      QTRY_VERIFY2_WITH_TIMEOUT(w.isActiveWindow(), after, kWait);
      QCOMPARE(QApplication::focusWidget(), focused);
    };
    // What the keyboard or the mouse did ran a command on the logger.
    const auto runs = [&](const QStringList& input, const char* name) {
      const int before = sim.GetRequestCount();
      QVERIFY2(OnDisplay(input), name);
      QTRY_VERIFY2_WITH_TIMEOUT(sim.GetRequestCount() > before + 60, name, kWait);
    };

    // Read all five times from the keyboard (Alt+R), and Write all (Alt+W)
    // five times in a row, each behind its busy dialogs.
    for (const char* keys : {"alt+r", "alt+w"}) {
      for (int i = 0; i < 5; ++i) {
        runs({QStringLiteral("key"), QString::fromLatin1(keys)}, keys);
        typeable(keys);
      }
    }
    // Read all from the toolbar with the mouse, then Write all from the
    // keyboard: the click does not leave the window deaf to the keys.
    auto* toolbar = w.findChild<QToolBar*>("toolbar");
    QWidget* readAllButton = toolbar->widgetForAction(toolbar->actions().value(0));
    QVERIFY(readAllButton);
    for (int i = 0; i < 5; ++i) {
      const QPoint at = readAllButton->mapToGlobal(readAllButton->rect().center());
      runs({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
            QStringLiteral("1")},
           "click on Read all");
      typeable("click on Read all");
      runs({QStringLiteral("key"), QStringLiteral("alt+w")}, "Alt+W after a click");
      typeable("Alt+W after a click");
    }
    answerer.stop();

    // A dialog of the window's own (About) gives the keys back too.
    tarvik::test::WhenModal(*this, QStringLiteral("aboutDialog"),
                            [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    w.findChild<QAction*>("actionAbout")->trigger();
    typeable("About");
  }
};

QTEST_MAIN(FocusAfterDialogsTest)
#include "FocusAfterDialogsTest.moc"
