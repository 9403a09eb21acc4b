// The main window on a real X server under a window manager: after every
// dialog of a command closes, the window is active again with the focus
// where it was, so that its shortcuts go on working from the keyboard.
#include <QAbstractButton>
#include <QAction>
#include <QTimer>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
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

}  // namespace

class FocusAfterDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void ShortcutsWorkAfterEveryCommandsDialogs() {
    TempDir dir;
    SSimSettings logger;
    logger.link = dir / "port";
    logger.address = 16;
    logger.baud = 115200;
    CSimulatedLogger sim(logger);
    QVERIFY(sim.Start());
    CTarvikConfiguratorApp app(dir / "none");
    SAppSettings& settings = app.Settings();
    settings.com_port = sim.PortPath();
    settings.connection_type = 1;
    settings.port_speed = 9;  // 115200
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

    auto* tabs = w.findChild<QTabWidget*>("tabs");
    tabs->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(w.isActiveWindow(), kWait);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);

    // Read all five times from the keyboard (Alt+R), and Write all (Alt+W)
    // five times in a row: each runs behind its busy dialogs; once they
    // are gone the keys must still reach the window.
    // The operator answers every question a command asks with its default.
    QTimer answerer;
    answerer.setInterval(50);
    connect(&answerer, &QTimer::timeout, this, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        QAbstractButton* button = box->defaultButton();
        if (!button) button = box->buttons().value(0);
        if (button) {
          button->click();
        }
      }
    });
    answerer.start();
    const struct {
      Qt::Key key;
      const char* name;
    } commands[] = {{Qt::Key_R, "Read all"}, {Qt::Key_W, "Write all"}};
    for (const auto& command : commands) {
      for (int i = 0; i < 5; ++i) {
        const int before = sim.GetRequestCount();
        QTest::keyClick(focused, command.key, Qt::AltModifier);
        QTRY_VERIFY2_WITH_TIMEOUT(sim.GetRequestCount() > before + 60, command.name, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWait);
        QTRY_VERIFY2_WITH_TIMEOUT(w.isActiveWindow(), command.name, kWait);
        QCOMPARE(QApplication::focusWidget(), focused);
      }
    }

    answerer.stop();
    // A dialog of the window's own (About) gives the keys back too.
    tarvik::test::WhenModal(*this, QStringLiteral("aboutDialog"),
                            [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    w.findChild<QAction*>("actionAbout")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(w.isActiveWindow(), kWait);
  }
};

QTEST_MAIN(FocusAfterDialogsTest)
#include "FocusAfterDialogsTest.moc"
