// Closing the main window from the window manager (its close button, Alt+F4,
// a taskbar) while a busy dialog runs: the command is cancelled and the
// window closes, with its settings written, instead of the request being
// lost behind the dialog.
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>

#include "SimulatedLogger.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

using namespace tarvik;

namespace {

constexpr int kWait = 15000;

// Asks the window manager to close `window`, as its close button does.
bool CloseFromWindowManager(const QWidget& window) {
  return QProcess::execute(QStringLiteral("wmctrl"),
                           {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(window.winId())}) == 0;
}

}  // namespace

class CloseWhileBusyTest : public QObject {
  Q_OBJECT

 private slots:
  void CloseCancelsTheCommandAndCloses_data() {
    QTest::addColumn<bool>("startRead");
    QTest::newRow("the automatic read at start") << true;
    QTest::newRow("Read all from the toolbar") << false;
  }

  void CloseCancelsTheCommandAndCloses() {
    QFETCH(bool, startRead);
    TempDir dir;
    SSimSettings logger;
    logger.link = dir / "port";
    logger.address = 16;
    logger.baud = 9600;
    logger.pacing = true;  // a real line's pace: Read all takes seconds
    CSimulatedLogger sim(logger);
    QVERIFY(sim.Start());
    CTarvikConfiguratorApp app(dir / "none");
    SAppSettings& settings = app.Settings();
    settings.com_port = sim.PortPath();
    settings.connection_type = 1;
    settings.port_speed = 3;  // 9600
    settings.device_address = 16;
    settings.link_started = true;
    const std::filesystem::path settingsFile = dir / "settings.cfg";
    CTarvikConfiguratorDlg w(app, settingsFile);

    // Once a busy dialog has sent a few requests (the dialog of the link's
    // opening sends none), the window manager is asked to close the window.
    // The watch runs from the start: on a loaded machine the automatic read
    // can begin, in its own dialog's loop, before the window is reported
    // exposed.
    bool armed = startRead;
    bool asked = false;
    QPointer<QWidget> seen;
    int before = 0;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!armed || asked || !modal || !modal->inherits("tarvik::CLongRunDlgBase")) return;
      // The window manager closes only a window it has mapped.
      if (!w.windowHandle() || !w.windowHandle()->isExposed()) return;
      if (modal != seen) {
        seen = modal;
        before = sim.GetRequestCount();
      } else if (sim.GetRequestCount() > before + 2) {
        asked = CloseFromWindowManager(w);
      }
    });
    watch.start();
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(asked || (w.windowHandle() && w.windowHandle()->isExposed()), kWait);

    // The automatic read at the first good answer runs behind its dialog:
    // what the test does there, it does from within the dialog's loop.
    if (!startRead) {
      // It ends; then Read all from the toolbar.
      QTRY_VERIFY_WITH_TIMEOUT(settings.channel_synchronized[63] && !QApplication::activeModalWidget(), 4 * kWait);
      armed = true;
      QTimer::singleShot(0, &w, [&w] { w.findChild<QAction*>("actionReadAll")->trigger(); });
    }
    QTRY_VERIFY_WITH_TIMEOUT(asked, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), kWait);
    QVERIFY(!QApplication::activeModalWidget());
    // The window closed as an ordinary close does: the settings are written.
    QVERIFY(std::filesystem::exists(settingsFile));
    // Nothing of the command goes on on the line.
    const int after = sim.GetRequestCount();
    QTest::qWait(1500);
    QCOMPARE(sim.GetRequestCount(), after);
  }
};

QTEST_MAIN(CloseWhileBusyTest)
#include "CloseWhileBusyTest.moc"
