// The memory-card synchronization in the window: its tab, the runs the
// window starts against the simulated logger's card, the progress block of
// the connection panel, the failure box, and a copy of the file manager that
// interrupts a run which then goes on.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <vector>

#include "RandomBytes.h"
#include "SimulatedLogger.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/shell/SynchronizationController.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/filemanager/FilePanelCtrl.h"
#include "gui/filemanager/FileManagerCtrl.h"
#include "gui/shell/SynchronizationArea.h"
#include "gui/shell/SynchronizationDlg.h"
#include "gui/shell/TarvikConfiguratorDlg.h"
#include "gui/shell/TestMessageBox.h"

using namespace tarvik;

namespace {

constexpr int kWait = 30000;

// A logger whose card holds a few files, the window connected to it.
struct SWindow {
  TempDir dir;
  std::unique_ptr<CSimulatedLogger> sim;
  std::unique_ptr<CTarvikConfiguratorApp> app;
  std::unique_ptr<CTarvikConfiguratorDlg> window;

  // `pacing`: the logger answers at the line's real speed, so that a run
  // lasts long enough to be watched. `modem`: the logger is reached through
  // its modem, whose call takes two seconds to come up.
  explicit SWindow(bool pacing = false, bool modem = false) {
    dir.Write("card/2026/03/D0301.CSV", RandomBytes(40000, 1));
    dir.Write("card/DAY.CSV", RandomBytes(30000, 2));
    dir.Write("card/NOTES.TXT", "notes");
    SSimSettings s;
    s.address = 16;
    s.baud = 115200;
    s.pacing = pacing;
    s.card = dir / "card";
    s.modem = modem;
    s.dialDelay = std::chrono::milliseconds(2000);
    sim = std::make_unique<CSimulatedLogger>(s);
    app = std::make_unique<CTarvikConfiguratorApp>(dir / "none");
    SAppSettings& settings = app->Settings();
    settings.com_port = "";
    settings.connection_type = 1;
    settings.port_speed = 9;  // 115200
    settings.device_address = 16;
    settings.link_started = true;
    if (modem) {
      settings.connection_type = 0;
      settings.phone_number = "5551234";
      settings.modem_baud_rate = 9;
      settings.modem_delay = 0;
      settings.modem_repeat_count = 1;
    }
  }

  bool Open() {
    if (!sim->Start()) return false;
    app->Settings().com_port = sim->PortPath();
    window = std::make_unique<CTarvikConfiguratorDlg>(*app, dir / "settings.cfg");
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
  }

  SAppSettings& Settings() { return app->Settings(); }
  CSynchronizationArea& Area() { return window->Synchronization(); }
  CSynchronizationController& Controller() { return Area().Controller(); }
  // The scheduler's seconds come from the test from now on.
  void TakeOverScheduler() { Area().findChild<QTimer*>("synchronizationScheduler")->stop(); }

  // Every card file in the folder, byte for byte.
  bool Synchronized(const std::filesystem::path& folder) const {
    return TempDir::Read(folder / "2026/03/D0301.CSV") == TempDir::Read(dir / "card/2026/03/D0301.CSV") &&
           TempDir::Read(folder / "DAY.CSV") == TempDir::Read(dir / "card/DAY.CSV") && TempDir::Read(folder / "NOTES.TXT") == "notes";
  }
};

}  // namespace

class SynchronizationTest : public QObject {
  Q_OBJECT

 private slots:
  void TheTabShowsClampsAndStoresTheSettings() {
    TempDir dir;
    SAppSettings settings;
    settings.on_start = false;
    settings.background = true;
    settings.periodical = true;
    settings.period = 3;
    settings.folder = "/srv/card/";
    settings.files = 1;
    CLocalization localization(std::filesystem::path(QT_TESTCASE_SOURCEDIR) / ".." / "resources" / "Localization");
    CSynchronizationDlg tab(settings, localization);
    tab.show();
    auto* onStart = tab.findChild<QCheckBox*>("syncOnStartCheck");
    auto* background = tab.findChild<QCheckBox*>("syncBackgroundCheck");
    auto* periodical = tab.findChild<QCheckBox*>("syncPeriodCheck");
    auto* period = tab.findChild<QSpinBox*>("syncPeriodSpin");
    auto* folder = tab.findChild<QLineEdit*>("syncFolderEdit");
    QVERIFY(!onStart->isChecked());
    QVERIFY(background->isChecked());
    QVERIFY(!background->isEnabled());  // only with "at start"
    QVERIFY(period->isEnabled());
    QCOMPARE(period->text(), QStringLiteral("3"));
    QCOMPARE(folder->text(), QStringLiteral("/srv/card/"));
    QVERIFY(tab.findChild<QRadioButton*>("syncCsvRadio")->isChecked());
    QCOMPARE(tab.findChild<QGroupBox*>("syncGroup")->title(), QStringLiteral("Синхронизация карты памяти"));

    // The boxes enable what depends on them.
    QTest::mouseClick(onStart, Qt::LeftButton, {}, QPoint(5, onStart->height() / 2));
    QVERIFY(background->isEnabled());
    QTest::mouseClick(periodical, Qt::LeftButton, {}, QPoint(5, periodical->height() / 2));
    QVERIFY(!period->isEnabled());
    QTest::mouseClick(periodical, Qt::LeftButton, {}, QPoint(5, periodical->height() / 2));

    // A period typed as 30 becomes 24 at once, and 0 becomes 1.
    period->setFocus();
    period->selectAll();
    QTest::keyClicks(period, "30");
    QCOMPARE(period->text(), QStringLiteral("24"));
    period->selectAll();
    QTest::keyClicks(period, "0");
    QCOMPARE(period->text(), QStringLiteral("1"));
    period->selectAll();
    QTest::keyClicks(period, "30");

    // The browser's folder ends in a separator; a cancelled browser keeps the field.
    tab.SetFolderChooser([&dir](QWidget*, const QString&) { return QString::fromStdString((dir / "sync").string()); });
    QTest::mouseClick(tab.findChild<QPushButton*>("syncBrowseButton"), Qt::LeftButton);
    QCOMPARE(folder->text().toStdString(), (dir / "sync").string() + "/");
    tab.SetFolderChooser([](QWidget*, const QString&) { return QString(); });
    QTest::mouseClick(tab.findChild<QPushButton*>("syncBrowseButton"), Qt::LeftButton);
    QCOMPARE(folder->text().toStdString(), (dir / "sync").string() + "/");
    folder->setText("/data/tarvik/");
    tab.findChild<QRadioButton*>("syncArchCsvRadio")->click();

    // Nothing is stored before "Применить".
    QCOMPARE(settings.period, std::uint8_t{3});
    QTest::mouseClick(tab.findChild<QPushButton*>("syncApplyButton"), Qt::LeftButton);
    QVERIFY(settings.on_start);
    QVERIFY(settings.background);
    QVERIFY(settings.periodical);
    QCOMPARE(settings.period, std::uint8_t{24});
    QCOMPARE(settings.folder, std::string("/data/tarvik/"));
    QCOMPARE(settings.files, 2u);

    localization.SetLanguage("English");
    tab.Relabel();
    QCOMPARE(tab.findChild<QPushButton*>("syncApplyButton")->text(), QStringLiteral("Write"));
  }

  void AnEmptyFolderShowsTheBoxAndTheStartUpRunIsDone() {
    SWindow w;
    w.Settings().on_start = true;
    w.Settings().folder = "  ";
    QVERIFY(w.Open());
    QTRY_VERIFY_WITH_TIMEOUT(w.Area().FailureBox() != nullptr, kWait);
    CTestMessageBox* box = w.Area().FailureBox();
    QCOMPARE(box->Text(), QStringLiteral("Ошибка создания директории. Синхронизация не выполнена"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Конфигуратор Tarvik"));
    QVERIFY(box->findChild<QLabel*>("messageIcon") != nullptr);
    QVERIFY(w.Controller().IsStartupRunDone());
    QVERIFY(!w.Controller().HasRun());
    // The box does not come back every second.
    w.TakeOverScheduler();
    QTest::mouseClick(box->findChild<QPushButton*>("messageOkButton"), Qt::LeftButton);
    QTRY_VERIFY(w.Area().FailureBox() == nullptr);
    w.Controller().OnSchedulerTick();
    w.Controller().OnSchedulerTick();
    QVERIFY(w.Area().FailureBox() == nullptr);
  }

  void AStoppedLinkHoldsTheStartUpRunBack() {
    SWindow w;
    w.Settings().on_start = true;
    w.Settings().background = true;
    w.Settings().folder = (w.dir / "sync").string();
    w.Settings().link_started = false;
    QVERIFY(w.Open());
    w.TakeOverScheduler();
    w.Controller().OnSchedulerTick();
    w.Controller().OnSchedulerTick();
    QVERIFY(!w.Controller().HasRun());
    QVERIFY(!w.Controller().IsStartupRunDone());
    // Started: the run follows within a second or so.
    w.Area().findChild<QTimer*>("synchronizationScheduler")->start();
    w.window->findChild<QAction*>("buttonStartStop")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.Controller().IsStartupRunDone(), kWait);
    QVERIFY(w.Synchronized(w.dir / "sync"));
  }

  void ABackgroundRunShowsItsProgressAndItsFilesLandUnchanged() {
    SWindow w(true);
    w.Settings().on_start = true;
    w.Settings().background = true;
    w.Settings().folder = (w.dir / "sync").string();
    QVERIFY(w.Open());
    auto* group = w.window->findChild<QGroupBox*>("synchronizationGroup");
    auto* status = w.window->findChild<QLabel*>("synchronizationStatus");
    auto* bar = w.window->findChild<QProgressBar*>("synchronizationProgress");
    QCOMPARE(group->title(), QStringLiteral("Синхронизация"));
    QTRY_VERIFY_WITH_TIMEOUT(group->isVisible(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("Синхронизация: ")), kWait);
    QVERIFY(bar->maximum() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!w.Controller().HasRun(), kWait);
    QVERIFY(!group->isVisible());
    QVERIFY(w.Controller().IsStartupRunDone());
    QVERIFY(w.Synchronized(w.dir / "sync"));
  }

  // The card gives out inside a file: the run goes on with the others, and
  // once it has ended the message line says how many stayed incomplete.
  void AFileLeftShortIsToldInTheMessageLine() {
    SWindow w;
    w.Settings().on_start = true;
    w.Settings().background = true;
    w.Settings().folder = (w.dir / "sync").string();
    w.sim->CutFile("DAY.CSV", 1000);
    QVERIFY(w.Open());
    std::vector<int> results;
    const CSubscription ended = w.Controller().RunEnded().Subscribe([&](int r) { results.push_back(r); });
    QTRY_VERIFY_WITH_TIMEOUT(w.Controller().IsStartupRunDone(), kWait);
    QCOMPARE(results, std::vector<int>{1});
    QCOMPARE(TempDir::Read(w.dir / "sync/DAY.CSV"), RandomBytes(30000, 2).substr(0, 1000));
    QCOMPARE(TempDir::Read(w.dir / "sync/2026/03/D0301.CSV"), TempDir::Read(w.dir / "card/2026/03/D0301.CSV"));
    QCOMPARE(w.window->findChild<QLabel*>("messageLine")->text(),
             QStringLiteral("Синхронизация: файлов скопировано не полностью: 1"));
  }

  void CancelInTheBlockStopsTheRunForGood() {
    SWindow w(true);
    w.Settings().on_start = true;
    w.Settings().background = true;
    w.Settings().folder = (w.dir / "sync").string();
    QVERIFY(w.Open());
    auto* status = w.window->findChild<QLabel*>("synchronizationStatus");
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("Синхронизация: ")), kWait);
    QTest::mouseClick(w.window->findChild<QPushButton*>("synchronizationCancelButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.Controller().HasRun(), kWait);
    QVERIFY(!w.window->findChild<QGroupBox*>("synchronizationGroup")->isVisible());
    QVERIFY(!w.Controller().IsInterrupted());
    w.Area().Resume();  // the end of some card work: the run stays stopped
    QVERIFY(!w.Controller().HasRun());
    QVERIFY(!w.Synchronized(w.dir / "sync"));
  }

  void AForegroundRunShowsTheCopyDialogUntilItEnds() {
    SWindow w(true);
    w.Settings().on_start = true;
    w.Settings().background = false;
    w.Settings().files = 1;  // CSV files only: names that end in ".csv"
    w.dir.Write("card/2026/03/d0302.csv", RandomBytes(20000, 3));
    w.Settings().folder = (w.dir / "sync").string();
    QVERIFY(w.Open());
    // The window's read-all at the first answer runs its own dialog meanwhile:
    // a timer (which fires inside it too) watches for the copy dialog.
    QString title;
    bool blockShown = false;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, [&] {
      if (QWidget* dialog = w.Area().ForegroundDialog(); dialog && dialog->isVisible()) title = dialog->windowTitle();
      blockShown = blockShown || w.window->findChild<QGroupBox*>("synchronizationGroup")->isVisible();
    });
    watch.start();
    int result = -1;
    const CSubscription ended = w.Controller().RunEnded().Subscribe([&](int r) { result = r; });
    QTRY_VERIFY_WITH_TIMEOUT(w.Controller().IsStartupRunDone(), kWait);
    QCOMPARE(result, 1);
    QCOMPARE(title, QStringLiteral("Копирование"));
    QVERIFY(!blockShown);  // the block of the panel is for background runs
    QVERIFY(w.Area().ForegroundDialog() == nullptr);
    QVERIFY(w.Controller().IsStartupRunDone());
    QCOMPARE(TempDir::Read(w.dir / "sync/2026/03/d0302.csv"), RandomBytes(20000, 3));
    QVERIFY(!std::filesystem::exists(w.dir / "sync/NOTES.TXT"));
  }

  void ACopyOfTheFileManagerInterruptsARunThatThenGoesOn() {
    SWindow w(true);
    w.Settings().on_start = true;
    w.Settings().background = true;
    w.Settings().folder = (w.dir / "sync").string();
    w.dir.Write("local/keep.txt", "keep");
    QVERIFY(w.Open());
    std::vector<int> results;
    const CSubscription ended = w.Controller().RunEnded().Subscribe([&](int r) { results.push_back(r); });
    auto* fileManager = w.window->findChild<CFileManagerCtrl*>("pageFileManager");
    QVERIFY(fileManager);
    fileManager->ListLocal((w.dir / "local").string());
    QTRY_VERIFY_WITH_TIMEOUT(!fileManager->IsLocalListing(), kWait);
    // The run is copying the first file when the operator copies from the card.
    QTRY_VERIFY_WITH_TIMEOUT(w.Controller().RunPhase() == CCopyFilesFoldersOperation::EPhase::kCopying &&
                                 w.Controller().RunningOperation()->OverallDone() > 0,
                             kWait);
    fileManager->ListCard(std::string());  // a listing does not stop a run that copies
    QVERIFY(!w.Controller().IsInterrupted());
    fileManager->CardList()->SelectNames({"NOTES.TXT"});
    QCOMPARE(fileManager->CardList()->SelectedRows().size(), std::size_t{1});
    // The run is cancelled as the copy starts, before its dialog shows.
    bool interruptedDuringCopy = false;
    QTimer::singleShot(0, [&] { interruptedDuringCopy = w.Controller().IsInterrupted(); });
    fileManager->CopyFromCard();  // returns when the copy's dialog has closed
    QVERIFY(interruptedDuringCopy);
    QCOMPARE(TempDir::Read(w.dir / "local/NOTES.TXT"), std::string("notes"));
    // The run was cancelled for the copy and starts again afterwards,
    // completing what it had begun.
    QTRY_VERIFY_WITH_TIMEOUT(w.Controller().HasRun() && !w.Controller().IsInterrupted(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!w.Controller().HasRun(), kWait);
    QCOMPARE(results, (std::vector<int>{0, 1}));  // cancelled, then completed
    QVERIFY(w.Synchronized(w.dir / "sync"));
  }

  void AStartUpRunWaitsForTheModemsCall() {
    // Started from the settings, and started by the operator: either way
    // the run waits until the call is up, and copies the card.
    for (const bool startedAtOpen : {true, false}) {
      SWindow w(false, true);
      w.Settings().on_start = true;
      w.Settings().background = true;
      w.Settings().folder = (w.dir / "sync").string();
      w.Settings().link_started = startedAtOpen;
      QVERIFY(w.Open());
      std::vector<int> results;
      const CSubscription ended = w.Controller().RunEnded().Subscribe([&](int r) { results.push_back(r); });
      if (!startedAtOpen) w.window->findChild<QAction*>("buttonStartStop")->trigger();
      QTRY_VERIFY_WITH_TIMEOUT(w.Controller().IsStartupRunDone(), kWait);
      QCOMPARE(results, std::vector<int>{1});
      QVERIFY2(w.Synchronized(w.dir / "sync"), startedAtOpen ? "started at open" : "started by the operator");
    }
  }

  void StopEndsARunThatStartOnlyResumes() {
    SWindow w(true);
    w.Settings().on_start = true;
    w.Settings().background = true;
    w.Settings().folder = (w.dir / "sync").string();
    QVERIFY(w.Open());
    std::vector<int> results;
    const CSubscription ended = w.Controller().RunEnded().Subscribe([&](int r) { results.push_back(r); });
    QTRY_VERIFY_WITH_TIMEOUT(w.Controller().RunPhase() == CCopyFilesFoldersOperation::EPhase::kCopying, kWait);
    QAction* startStop = w.window->findChild<QAction*>("buttonStartStop");
    startStop->trigger();  // Stop
    QTRY_VERIFY_WITH_TIMEOUT(!w.Controller().HasRun(), kWait);
    QVERIFY(w.Controller().IsInterrupted());
    startStop->trigger();  // Start: the run goes on where it stopped
    QTRY_VERIFY_WITH_TIMEOUT(results.size() == 2, kWait);
    QCOMPARE(results, (std::vector<int>{0, 1}));
    QVERIFY(w.Synchronized(w.dir / "sync"));
  }
};

QTEST_MAIN(SynchronizationTest)
#include "SynchronizationTest.moc"
