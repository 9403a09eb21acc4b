// The main window against the simulated logger on a pseudo-terminal, driven
// as an operator drives it.
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "ModalWatch.h"
#include "SimulatedLogger.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/operations/LongRunDlgBase.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

using namespace tarvik;

namespace {

constexpr int kWait = 15000;

SSimSettings Logger(const TempDir& dir) {
  SSimSettings s;
  s.link = dir / "port";  // the same path when the line comes back
  s.address = 16;
  s.baud = 115200;
  return s;
}

void UseLogger(SAppSettings& settings, const CSimulatedLogger& sim) {
  settings.com_port = sim.PortPath();
  settings.connection_type = 1;
  settings.port_speed = 9;  // 115200
  settings.device_address = 16;
  settings.link_started = true;
}

// The busy dialogs (of every kind) that showed while it watched, by name.
class CBusyDialogs : public QObject {
 public:
  CBusyDialogs() { qApp->installEventFilter(this); }
  ~CBusyDialogs() override { qApp->removeEventFilter(this); }
  QStringList shown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<CLongRunDlgBase*>(watched)) shown << watched->objectName();
    return false;
  }
};

// The window connected to the logger, after its start-up Read all.
void WaitForFirstReadAll(CTarvikConfiguratorDlg& w, CTarvikConfiguratorApp& app) {
  QTRY_COMPARE_WITH_TIMEOUT(w.findChild<QToolButton*>("linkIndicator")->text(), QStringLiteral("Связь установлена"),
                            kWait);
  QTRY_VERIFY_WITH_TIMEOUT(app.Settings().net_parameters_synchronized, kWait);
  QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWait);
}

// Requests the logger hears of one exchange left unanswered: the request
// and its retries, or the probes that would bring the line back into step.
constexpr int kUnansweredExchange = 3;

}  // namespace

class MainWindowLinkTest : public QObject {
  Q_OBJECT

 private slots:
  void StartShowsTheLoggerAndStopForgetsIt() {
    TempDir dir;
    CSimulatedLogger sim(Logger(dir));
    QVERIFY(sim.Start());
    CTarvikConfiguratorApp app(dir / "none");
    UseLogger(app.Settings(), sim);
    // Channel 1's configuration is known, so its live value shows as a number.
    app.Settings().channel_synchronized[0] = true;
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();

    auto* indicator = w.findChild<QToolButton*>("linkIndicator");
    auto* stateLine = w.findChild<QLabel*>("stateLine");
    QVERIFY(indicator->isVisible());
    // The first good answer: the indicator, the identification in the
    // caption, the state line.
    QTRY_COMPARE_WITH_TIMEOUT(indicator->text(), QStringLiteral("Связь установлена"), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(),
                              QStringLiteral("Конфигуратор Tarvik   Текущее устройство: Tarvik SIM 1.0"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(stateLine->text().startsWith(QStringLiteral("Причина последнего старта: ")), kWait);
    QVERIFY(stateLine->text().contains(QStringLiteral("Сигнатура памяти: 0x")));

    // Live values every 200 ms, set as the operator sets them.
    auto* edit = w.findChild<QLineEdit*>("intervalEdit");
    edit->setText(QStringLiteral("200"));
    QTest::mouseClick(w.findChild<QPushButton*>("setIntervalButton"), Qt::LeftButton);
    QCOMPARE(app.Settings().operational_data_read_interval, std::uint16_t{200});
    auto* grid = w.findChild<QTableWidget*>("liveValuesGrid");
    QTRY_VERIFY_WITH_TIMEOUT(!grid->item(0, 1)->text().isEmpty(), kWait);
    const QString first = grid->item(0, 1)->text();
    QTRY_VERIFY_WITH_TIMEOUT(grid->item(0, 1)->text() != first, kWait);  // the logger's values move
    // The read-all at the first good answer made every channel's
    // configuration known: no value waits for its multiplier.
    QTRY_VERIFY_WITH_TIMEOUT(grid->item(0, 3)->text() != QStringLiteral("Множитель неизвестен"), kWait);
    QVERIFY(app.Settings().channel_synchronized[63]);

    // The line goes away and comes back.
    sim.DropLine();
    QTRY_COMPARE_WITH_TIMEOUT(indicator->text(), QStringLiteral("Связь не установлена"), kWait);
    QVERIFY(!w.findChild<QLabel*>("messageLine")->text().isEmpty());
    QVERIFY(sim.RestoreLine());
    QTRY_COMPARE_WITH_TIMEOUT(indicator->text(), QStringLiteral("Связь установлена"), kWait);

    // Stop: the indicator goes, both status lines are empty, no more polls.
    QAction* startStop = w.findChild<QAction*>("buttonStartStop");
    startStop->trigger();
    QAction* shown = w.findChild<QAction*>("linkIndicatorAction");
    QVERIFY(!shown->isVisible());
    QVERIFY(!app.Settings().link_started);
    QVERIFY(!app.Settings().polling_allowed);
    QVERIFY(stateLine->text().isEmpty());
    QTest::qWait(300);
    const int requests = sim.GetRequestCount();
    QTest::qWait(1500);
    QCOMPARE(sim.GetRequestCount(), requests);

    // Start again: polling resumes and the link comes up.
    startStop->trigger();
    QVERIFY(shown->isVisible());
    QVERIFY(app.Settings().polling_allowed);
    QTRY_VERIFY_WITH_TIMEOUT(sim.GetRequestCount() > requests, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(indicator->text(), QStringLiteral("Связь установлена"), kWait);
  }

  // Over a modem every start does both: the first Read all (every channel's
  // configuration known) and the identification (the caption names the
  // logger), whatever order the dial's answer, the first state answer and
  // the Read all's dialogs come in.
  void ModemStartReadsEverythingAndNamesTheLogger() {
    for (int start = 0; start < 3; ++start) {
      TempDir dir;
      SSimSettings logger = Logger(dir);
      logger.modem = true;
      CSimulatedLogger sim(logger);
      QVERIFY(sim.Start());
      sim.SetDialDelay(std::chrono::milliseconds(100 + 150 * start));
      CTarvikConfiguratorApp app(dir / "none");
      UseLogger(app.Settings(), sim);
      app.Settings().connection_type = 0;
      app.Settings().phone_number = "5551234";
      app.Settings().modem_baud_rate = 9;  // 115200
      CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
      w.show();
      QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(),
                                QStringLiteral("Конфигуратор Tarvik   Текущее устройство: Tarvik SIM 1.0"), kWait);
      QTRY_VERIFY_WITH_TIMEOUT(app.Settings().channel_synchronized[63], kWait);
      QCOMPARE(sim.GetDialCount(), 1);
    }
  }

  // A port that cannot be opened while the link runs shows the link as lost
  // at once, names the new port, and comes back once a port opens again.
  void APortThatCannotOpenShowsTheLinkLost() {
    TempDir dir;
    CSimulatedLogger sim(Logger(dir));
    QVERIFY(sim.Start());
    CTarvikConfiguratorApp app(dir / "none");
    UseLogger(app.Settings(), sim);
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    auto* indicator = w.findChild<QToolButton*>("linkIndicator");
    QTRY_COMPARE_WITH_TIMEOUT(indicator->text(), QStringLiteral("Связь установлена"), kWait);

    const QString missing = (dir / "no-such-port").c_str();
    auto* port = w.findChild<QComboBox*>("comPortCombo");
    port->lineEdit()->setText(missing);
    emit port->lineEdit()->editingFinished();
    QTRY_COMPARE_WITH_TIMEOUT(indicator->text(), QStringLiteral("Связь не установлена"), kWait);
    QVERIFY(!w.findChild<QLabel*>("messageLine")->text().isEmpty());
    QVERIFY(w.findChild<QLabel*>("linkParametersText")->text().contains(missing));

    // The logger's port again: the link comes back.
    port->lineEdit()->setText(QString::fromStdString(sim.PortPath()));
    emit port->lineEdit()->editingFinished();
    QTRY_COMPARE_WITH_TIMEOUT(indicator->text(), QStringLiteral("Связь установлена"), kWait);
  }

  // A logger that has gone quiet: Read all and Write all end at the first
  // exchange left unanswered, with its timeout in the message line, instead
  // of waiting out every channel. The logger hears one exchange's requests
  // (and at most one state poll that was under way); one busy dialog shows.
  void CommandsEndAtTheFirstUnansweredExchange() {
    TempDir dir;
    CSimulatedLogger sim(Logger(dir));
    QVERIFY(sim.Start());
    CTarvikConfiguratorApp app(dir / "none");
    UseLogger(app.Settings(), sim);
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    WaitForFirstReadAll(w, app);
    auto* message = w.findChild<QLabel*>("messageLine");

    struct SCommand {
      const char* action;
      QStringList dialogs;
    };
    // Write all first sets the link up again behind a busy dialog of its own
    // (the network parameters, the archiving parameters and the schedule are
    // as read, and no key is typed: nothing of them is written); the
    // channels are its first exchange.
    const SCommand commands[] = {{"actionReadAll", {"channelsDialog"}},
                                 {"actionSaveAll", {"busyDialog", "channelsDialog"}}};
    for (const SCommand& command : commands) {
      sim.AnswerNothing(-1);
      CBusyDialogs dialogs;
      const int before = sim.GetRequestCount();
      w.findChild<QAction*>(command.action)->trigger();
      const int heard = sim.GetRequestCount() - before;
      QVERIFY2(heard <= 1 + kUnansweredExchange, qPrintable(QStringLiteral("%1: %2").arg(command.action).arg(heard)));
      QCOMPARE(dialogs.shown, command.dialogs);
      QTRY_COMPARE_WITH_TIMEOUT(message->text(), QStringLiteral("Истек таймаут операции устройства"), kWait);
      // The logger speaks again: the indicator comes back.
      sim.AnswerNothing(0);
      QTRY_COMPARE_WITH_TIMEOUT(w.findChild<QToolButton*>("linkIndicator")->text(),
                                QStringLiteral("Связь установлена"), kWait);
      QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWait);
    }
  }

  // One Cancel in the channel dialog of Read all ends the whole command: the
  // steps after the channels (current inputs, archiving parameters, network
  // parameters) start no dialog of their own.
  void OneCancelEndsReadAll() {
    TempDir dir;
    CSimulatedLogger sim(Logger(dir));
    QVERIFY(sim.Start());
    CTarvikConfiguratorApp app(dir / "none");
    UseLogger(app.Settings(), sim);
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    WaitForFirstReadAll(w, app);

    // Slow answers: the channels take a while.
    sim.SetAnswerDelay(std::chrono::milliseconds(40));
    CBusyDialogs dialogs;
    const int before = sim.GetRequestCount();
    int cancels = 0;
    test::WhenModal(w, QStringLiteral("channelsDialog"), [&](QWidget* dialog) {
      QVERIFY(sim.WaitForRequestCount(before + 3, std::chrono::milliseconds(kWait)));
      ++cancels;
      QTest::mouseClick(static_cast<CLongRunDlgBase*>(dialog)->CancelButton(), Qt::LeftButton);
    });
    w.findChild<QAction*>("actionReadAll")->trigger();
    QCOMPARE(cancels, 1);
    QCOMPARE(dialogs.shown, QStringList{"channelsDialog"});
    // Far from all 64 channels were asked for.
    QVERIFY(sim.GetRequestCount() - before < 32);
  }
};

QTEST_MAIN(MainWindowLinkTest)
#include "MainWindowLinkTest.moc"
