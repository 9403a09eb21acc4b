/*
 * Runs the modal dialogs for long work against real operations and checks what the operator sees
 * and what is left afterwards. RunModal blocks its caller, so where a test plays the operator it
 * first queues a timer, whose callback runs once the modal event loop turns and clicks, types or
 * inspects from there. Tests that need a device start a simulated logger, open a link to its port
 * and hand that link to the operation the dialog owns. RunModal gives 1 when the work ends by
 * itself and 0 when it is cancelled; what the work achieved is read from the operation, the link
 * or the files.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <functional>
#include "TempDir.h"
#include <dirent.h>

#include "SimulatedLogger.h"
#include "core/base/Localization.h"
#include "core/devicelink/DeviceOperation.h"
#include "core/devicelink/LineSettings.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/devicelink/ProcessArciveChannelsOperation.h"
#include "gui/devicelink/ProcessChannelsDlg.h"
#include "core/operations/CopyFilesFoldersOperation.h"
#include "core/operations/CopyRequest.h"
#include "gui/operations/CopyFilesDialog.h"
#include "gui/operations/CopyFilesQuestionsDlg.h"
#include "core/devicelink/ModemConnectOperation.h"
#include "gui/devicelink/ModemConnectDlg.h"
#include "gui/operations/LongRunDlg.h"

using namespace tarvik;
using Clock = std::chrono::steady_clock;

namespace {

// The simulated logger is set to this address and the requests carry it, so the two have to stay
// equal.
constexpr std::uint8_t kAddress = 17;

// Threads of the process other than the toolkit's own pool (which the
// toolkit starts and keeps as it likes).
QStringList ThreadNames() {
  QStringList names;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(dir)) {
      // Skips "." and ".."; the other entries are named by thread id.
      if (entry->d_name[0] == '.') continue;
      QFile f(QStringLiteral("/proc/self/task/%1/comm").arg(entry->d_name));
      // A thread may end between the listing and this open, and its entry is then gone.
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QString name = QString::fromUtf8(f.readAll()).trimmed();
      // Linux keeps at most 15 characters of a thread name; "Thread (pooled)" is exactly 15, so it
      // compares whole. A longer name would have to be cut before comparing.
      if (name != QStringLiteral("Thread (pooled)")) names << name;
    }
    closedir(dir);
  }
  return names;
}

// An operation that ends by itself after a while, or at once when cancelled.
class CWaitOperation : public CLongRunOperation {
 public:
  explicit CWaitOperation(int ms) : m_ms(ms) {}

 protected:
  // Wait is true when the cancel event is set within m_ms, giving 0; running out of time gives 1.
  // With m_ms of 0 and no cancel the result is 1 straight away.
  int Work() override { return GetCancelEvent()->Wait(m_ms) ? 0 : 1; }

 private:
  int m_ms;
};

// Starts the logger and opens `link` to it at 115200 baud.
bool StartAndConnect(CSimulatedLogger& sim, CModBusHelper& link) {
  // The baud has to match the one each caller puts in the simulator's settings. The && chain keeps
  // the order: the port path is asked for only after the simulator has started, and the line is
  // set only on an opened port.
  SLineSettings line;
  line.baud = 115200;
  return sim.Start() && link.ChangePort(sim.PortPath()) && link.SetSettings(line, true);
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators keep whitespace and line ends, so contents compare byte for byte. A
  // file that can't be opened reads as empty.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

class BusyDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void CancelEndsAPendingExchangeAtOnce() {
    SSimSettings settings;
    settings.address = kAddress;
    settings.baud = 115200;
    CSimulatedLogger sim(settings);
    CModBusHelper link;
    QVERIFY(StartAndConnect(sim, link));
    SCommTimeouts timeouts;
    // The current timeouts are read first so that only the one field changes.
    QVERIFY(link.ReadTimeouts(timeouts));
    timeouts.ReadTotalTimeoutConstant = 20000;  // a logger that takes its time
    QVERIFY(link.SetTimeouts(timeouts));
    sim.AnswerNothing(1000);
    CLocalization localization;
    {
      // The toolkit starts threads of its own when the first dialog shows.
      CLongRunDlg warmUp(std::make_unique<CWaitOperation>(0), localization);
      QCOMPARE(warmUp.RunModal(), 1);
    }
    // Taken after the link is open and the warm-up dialog is gone, so threads that stay for the
    // whole test are in both lists.
    const QStringList threadsBefore = ThreadNames();

    SDeviceRequest request;
    request.command = DeviceCommand::GetSlaveId;
    request.address = kAddress;
    CLongRunDlg dialog(std::make_unique<CDeviceOperation>(link, std::move(request)), localization);
    Clock::time_point clicked;
    QTimer::singleShot(0, &dialog, [&] {
      QVERIFY(dialog.isVisible());
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Подождите..."));
      QCOMPARE(dialog.CancelButton()->text(), QStringLiteral("Отмена"));
      // The request is on the line and the logger keeps silent.
      QVERIFY(sim.WaitForRequestCount(1, std::chrono::seconds(5)));
      // The clock starts after the wait for the request, so that wait, up to 5 s, does not count
      // as time taken to cancel.
      clicked = Clock::now();
      QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    QCOMPARE(dialog.RunModal(), 0);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clicked);
    // Far below the exchange's 20 s: the cancel event ended the wait.
    QVERIFY2(took < std::chrono::seconds(2), qPrintable(QString::number(took.count())));
    QVERIFY(!dialog.isVisible());
    // Equal lists mean the thread that ran the exchange has ended by the time RunModal returns.
    QCOMPARE(ThreadNames(), threadsBefore);
    QVERIFY(dialog.TakeOperation() != nullptr);
  }

  void ChannelListShowsTheChannelAtHandAndHowFar() {
    SSimSettings settings;
    settings.address = kAddress;
    settings.baud = 115200;
    CSimulatedLogger sim(settings);
    CModBusHelper link;
    QVERIFY(StartAndConnect(sim, link));
    CLocalization localization;

    SDeviceRequest request;
    request.command = DeviceCommand::ReadChannelList;
    request.address = kAddress;
    // Channels count from 0 here and in the records, but from 1 on screen: 63 is shown as 64 and
    // comes back as 63.
    request.input = std::vector<int>{0, 5, 63};
    CProcessChannelsDlg dialog(std::make_unique<CProcessArciveChannelsOperation>(link, std::move(request)),
                               localization);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Чтение каналов"));
    QCOMPARE(dialog.RunModal(), 1);
    // The last reports arrive before the dialog closes.
    QCOMPARE(dialog.findChild<QLabel*>("channelText")->text(), QStringLiteral("Чтение канала 64"));
    auto* bar = dialog.findChild<QProgressBar*>("progressBar");
    QCOMPARE(bar->maximum(), 3);
    QCOMPARE(bar->value(), 2);  // the index of the item that finished last
    const auto* records =
        std::get_if<std::unique_ptr<std::vector<SIndividualArchiveParameters>>>(&dialog.ChannelOperation().Request().result);
    // The order matters: get_if gives null when the result holds another type, and the pointer
    // inside may be null too, so both are tested before the size is read.
    QVERIFY(records && *records && (*records)->size() == 3);
    QCOMPARE((**records)[2].channel, 63);
  }

  void CopyAsksAboutAnExistingFileAndShowsBothBars() {
    TempDir dir;
    const std::string big(5000, 'a'), small(300, 'b');
    dir.Write("card/BIG.CSV", big);
    dir.Write("card/SMALL.CSV", small);
    // The old content differs from the card's, so the final comparison shows that the file really
    // was rewritten.
    dir.Write("local/SMALL.CSV", "old");
    SSimSettings settings;
    settings.address = kAddress;
    settings.baud = 115200;
    settings.card = dir / "card";
    CSimulatedLogger sim(settings);
    CModBusHelper link;
    QVERIFY(StartAndConnect(sim, link));
    CLocalization localization;

    auto request = std::make_unique<SCopyRequest>();
    request->destination = (dir / "local").string();
    CCopyFilesDialog dialog(std::make_unique<CCopyFilesFoldersOperation>(link, kAddress, std::move(request)),
                            localization);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Копирование"));
    QString question;
    // The question appears only when the copy reaches the existing file, so this looks for it
    // every 10 ms. It is a std::function because it queues itself again, and it must outlive
    // RunModal since the timers refer to it.
    std::function<void()> answer = [&] {
      auto* box = qobject_cast<CCopyFilesQuestionsDlg*>(QApplication::activeModalWidget());
      if (!box) {
        QTimer::singleShot(10, answer);
        return;
      }
      question = box->findChild<QLabel*>("questionText")->text();
      // The worker waits for the operator meanwhile; Rewrite it is.
      QTest::mouseClick(box->findChild<QPushButton*>("buttonRewrite"), Qt::LeftButton);
    };
    QTimer::singleShot(0, answer);
    QCOMPARE(dialog.RunModal(), 1);
    QCOMPARE(question,
             QStringLiteral("Файл \"SMALL.CSV\" уже существует. Выберите действие, которое необходимо применить."));
    // The dialog is closed by now, so isVisible would be false; isVisibleTo tells whether the bar
    // would show with its dialog.
    QVERIFY(dialog.findChild<QProgressBar*>("totalBar")->isVisibleTo(&dialog));
    auto* total = dialog.findChild<QProgressBar*>("totalBar");
    QCOMPARE(total->value(), total->maximum());
    QCOMPARE(ReadAll(dir / "local" / "SMALL.CSV"), small);
    QCOMPARE(ReadAll(dir / "local" / "BIG.CSV"), big);
  }

  void DialShowsTheNumberAndKeepsAFailureInView() {
    SSimSettings settings;
    settings.address = kAddress;
    settings.baud = 115200;
    settings.modem = true;
    settings.dialDelay = std::chrono::milliseconds(50);
    CSimulatedLogger sim(settings);
    CModBusHelper link;
    QVERIFY(StartAndConnect(sim, link));
    link.SetConnectionKind(CModBusHelper::ConnectionKind::Modem);
    CLocalization localization;

    auto dial = [&](const std::string& phone) {
      auto operation = std::make_unique<CModemConnectOperation>(link, phone);
      // The plain pointer is taken before the move; it stays valid for the callback because the
      // dialog then owns the operation.
      auto* op = operation.get();
      return std::make_unique<CModemConnectDlg>(std::move(operation), phone, [op] { return op->IsConnected(); },
                                                localization);
    };
    {
      auto dialog = dial("5551234");
      QCOMPARE(dialog->findChild<QLabel*>("modemText")->text(),
               QStringLiteral("Идет установка связи с удаленным модемом\nНомер телефона: 5551234"));
      QCOMPARE(dialog->RunModal(), 1);  // connected: it closes by itself
      QVERIFY(link.IsModemConnected());
    }
    sim.FailDials(1);
    auto dialog = dial("777");
    int closeRequests = 0;
    // The animation is visible while the dial is under way, so its hiding marks the end; until
    // then this looks again every 10 ms.
    std::function<void()> closeWhenFailed = [&] {
      if (dialog->findChild<QProgressBar*>("modemAnimation")->isVisible()) {
        QTimer::singleShot(10, closeWhenFailed);
        return;
      }
      QCOMPARE(dialog->findChild<QLabel*>("modemText")->text(),
               QStringLiteral("Ошибка при подключении к удаленному модему\nНомер телефона: 777"));
      // The end of the dial left it open for the operator to read; their
      // close request closes it.
      QVERIFY(dialog->isVisible());
      ++closeRequests;
      QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    };
    QTimer::singleShot(0, closeWhenFailed);
    // The result is 1 even though the dial failed and the cancel button closed the dialog: the
    // work had already ended by itself. The link's state tells the failure.
    QCOMPARE(dialog->RunModal(), 1);
    QCOMPARE(closeRequests, 1);
    QVERIFY(!link.IsModemConnected());
  }

  void WorkThatEndsByItselfClosesTheDialog() {
    CLocalization localization;
    // With 0 the work ends about as soon as it starts, with 300 while the dialog is in view; both
    // must close it.
    for (int ms : {0, 300}) {
      CLongRunDlg dialog(std::make_unique<CWaitOperation>(ms), localization);
      QCOMPARE(dialog.RunModal(), 1);
      QVERIFY(!dialog.isVisible());
      QVERIFY(dialog.Operation().Completed());
    }
  }

  void EscapeCancelsLikeTheButton() {
    CLocalization localization;
    // A minute is far longer than the test needs, so a result of 0 can come only from the key.
    CLongRunDlg dialog(std::make_unique<CWaitOperation>(60000), localization);
    QTimer::singleShot(50, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QCOMPARE(dialog.RunModal(), 0);
    QVERIFY(!dialog.Operation().Completed());
  }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a source file, not
// a header.
QTEST_MAIN(BusyDialogTest)
#include "BusyDialogTest.moc"
