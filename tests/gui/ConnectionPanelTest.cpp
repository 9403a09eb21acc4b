// The connection panel as a widget of its own, against the simulated logger
// on a pseudo-terminal, the link set up as the main window sets it up
// (behind the busy dialog), driven as an operator drives it.
#include <QApplication>
#include <QClipboard>
#include <filesystem>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "SimulatedLogger.h"
#include "StringIds.h"
#include "TcpBridge.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/devicelink/ComPort.h"
#include "core/devicelink/LinkControlOperation.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/devicelink/ModbusMaster.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/config/CSPanelRightCtrl.h"
#include "gui/controls/BalloonTip.h"
#include "gui/controls/ColorComboBox.h"
#include "gui/controls/ColorEdit.h"
#include "gui/operations/LongRunDlg.h"

using namespace tarvik;

namespace {

constexpr std::uint32_t kPink = 0xFFE1E1;

// A logger at address 16 and a panel whose link is open and configured from
// the settings, as after the main window started it.
struct SRig {
  TempDir dir;
  CSimulatedLogger sim;
  CTarvikConfiguratorApp app;
  std::vector<std::uint16_t> addressesTold;
  int linkStops = 0;
  std::unique_ptr<CCSPanelRightCtrl> panel;

  explicit SRig(std::uint32_t baud = 115200) : sim(Settings(dir, baud)), app(dir / "none") {}

  static SSimSettings Settings(const TempDir& dir, std::uint32_t baud) {
    SSimSettings s;
    s.link = dir / "port";
    s.address = 16;
    s.baud = baud;
    s.onlyOwnSpeed = true;
    return s;
  }

  // Starts the logger, opens the link at the speed code and makes the panel.
  bool Start(std::int32_t speedCode = 9) {
    if (!sim.Start()) return false;
    SAppSettings& s = app.Settings();
    s.com_port = sim.PortPath();
    s.connection_type = 1;
    s.port_speed = speedCode;
    s.device_address = 16;
    s.call_delay = 1;
    s.link_started = true;
    RunLinkAction(ELinkAction::kOpen, true);
    CCSPanelRightCtrl::SCallbacks callbacks;
    callbacks.setUpLink = [this](ELinkAction action, bool withSpeed) { return RunLinkAction(action, withSpeed); };
    callbacks.addressChanged = [this](std::uint16_t address) { addressesTold.push_back(address); };
    callbacks.stopLink = [this] {
      ++linkStops;
      app.Settings().link_started = false;
    };
    panel = std::make_unique<CCSPanelRightCtrl>(s, SDeviceCommandContext{app.Link(), app.Queue(), app.Localization()},
                                                std::move(callbacks));
    panel->show();
    panel->OnLinkStarted();
    return app.Link().IsPortOpenNow();
  }

  // What the main window does for the panel.
  bool RunLinkAction(ELinkAction action, bool withSpeed) {
    auto operation = std::make_unique<CLinkControlOperation>(app.Link(), action, app.Settings(), withSpeed);
    const CLinkControlOperation* raw = operation.get();
    CLongRunDlg dialog(std::move(operation), app.Localization());
    dialog.RunModal();
    return raw->Completed() && raw->LinkToBeStopped();
  }

  template <typename T>
  T* Find(const char* name) const {
    return panel->findChild<T*>(name);
  }
  CColorEdit* Edit(const char* name) const { return Find<CColorEdit>(name); }
  void Click(const char* name) const { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
  void Type(const char* name, const QString& text) const {
    CColorEdit* edit = Edit(name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  bool NetFieldsPink() const {
    return Find<CColorComboBox>("baudCombo")->BkColor() == kPink && Edit("addressEdit")->BkColor() == kPink &&
           Edit("delayEdit")->BkColor() == kPink;
  }
  bool NetFieldsNormal() const {
    return Find<CColorComboBox>("baudCombo")->BkColor() != kPink && Edit("addressEdit")->BkColor() != kPink &&
           Edit("delayEdit")->BkColor() != kPink;
  }
};

}  // namespace

class ConnectionPanelTest : public QObject {
  Q_OBJECT

 private slots:
  // Unsynchronised at start: the three network fields pink. Load makes them
  // normal; an unchanged Save then sends nothing to the logger, yet keeps
  // the link configured.
  void LoadThenUnchangedSaveWritesNothing() {
    SRig rig;
    QVERIFY(rig.Start());
    QVERIFY(rig.NetFieldsPink());
    QCOMPARE(rig.Edit("addressEdit")->text(), QStringLiteral("16"));
    QCOMPARE(rig.Find<QComboBox>("baudCombo")->currentText(), QStringLiteral("115200"));

    rig.Click("netLoadButton");
    QVERIFY(rig.app.Settings().net_parameters_synchronized);
    QVERIFY(rig.NetFieldsNormal());
    QVERIFY(rig.addressesTold.empty());

    const int requests = rig.sim.GetRequestCount();
    rig.Click("netSaveButton");
    QCOMPARE(rig.sim.GetRequestCount(), requests);
    QVERIFY(rig.NetFieldsNormal());
    QVERIFY(rig.app.Link().IsPortOpenNow());
    QCOMPARE(rig.app.Link().GetMaster()->GetRetryCount(), 2);
    QVERIFY(rig.addressesTold.empty());

    // The link is still good for the next exchange.
    rig.Click("netLoadButton");
    QCOMPARE(rig.sim.GetRequestCount(), requests + 1);
  }

  // Only the address changed while the link runs: written to the old address,
  // the logger answers at the new one, the window is told the new one.
  void ChangedAddressIsWrittenToTheOldOne() {
    SRig rig;
    QVERIFY(rig.Start());
    rig.Click("netLoadButton");
    rig.Type("addressEdit", "20");
    rig.Click("netSaveButton");
    QCOMPARE(int(rig.sim.GetAddress()), 20);
    QCOMPARE(rig.app.Settings().device_address, std::uint16_t{20});
    QVERIFY(rig.app.Settings().net_parameters_synchronized);
    QCOMPARE(rig.addressesTold, std::vector<std::uint16_t>{20});
    QVERIFY(rig.NetFieldsNormal());
    rig.Click("netLoadButton");  // reaches the logger at its new address
    QVERIFY(rig.app.Settings().net_parameters_synchronized);
    QCOMPARE(rig.addressesTold, std::vector<std::uint16_t>{20});
  }

  // A write without an answer (the logger may already listen at its new
  // address) keeps the new values, unsynchronised and pink; a refused write
  // puts the previous values back.
  void FailedWrites_data() {
    QTest::addColumn<bool>("timeOut");
    QTest::addColumn<int>("storedAddress");
    QTest::addColumn<int>("storedDelay");
    QTest::newRow("no answer") << true << 21 << 2;
    QTest::newRow("refused") << false << 16 << 1;
  }
  void FailedWrites() {
    QFETCH(bool, timeOut);
    QFETCH(int, storedAddress);
    QFETCH(int, storedDelay);
    SRig rig;
    QVERIFY(rig.Start());
    rig.Click("netLoadButton");
    rig.Type("addressEdit", "21");
    rig.Type("delayEdit", "2");
    // Every try of the write goes unanswered (the link tries three times).
    if (timeOut)
      rig.sim.AnswerNothing(3);
    else
      rig.sim.AnswerException(4, 1);
    rig.Click("netSaveButton");
    const SAppSettings& s = rig.app.Settings();
    QCOMPARE(int(s.device_address), storedAddress);
    QCOMPARE(int(s.call_delay), storedDelay);
    QCOMPARE(s.port_speed, 9);
    QCOMPARE(s.net_parameters_synchronized, !timeOut);
    QCOMPARE(rig.Edit("addressEdit")->text(), QStringLiteral("21"));  // the fields keep what was typed
    QCOMPARE(rig.Edit("addressEdit")->BkColor(), kPink);
    QCOMPARE(rig.Edit("delayEdit")->BkColor(), kPink);
    if (timeOut) {
      QVERIFY(rig.NetFieldsPink());
      QCOMPARE(rig.addressesTold, std::vector<std::uint16_t>{21});
    } else {
      QVERIFY(rig.Find<CColorComboBox>("baudCombo")->BkColor() != kPink);
      QVERIFY(rig.addressesTold.empty());
    }
  }

  // Choosing the modem while the link runs stops it; the modem fields show,
  // the baud box and the search are disabled. The repeat count takes effect
  // as typed, only within its bounds, at the end of the next exchange.
  void ModemFieldsAndRepeatCount() {
    SRig rig;
    QVERIFY(rig.Start());
    auto* modemBox = rig.Find<QWidget>("modemFields");
    auto* scan = rig.Find<QPushButton>("scanForDeviceButton");
    QVERIFY(!modemBox->isVisible());
    QVERIFY(scan->isEnabled());
    // The hidden modem fields leave no gap: the network parameters follow
    // the connection type group as closely with RS-232 as the modem fields
    // follow it with the modem.
    auto* typeGroup = rig.Find<QGroupBox>("connectionTypeGroup");
    auto* netGroup = rig.Find<QGroupBox>("networkParametersGroup");
    const int gap = netGroup->y() - typeGroup->geometry().bottom();
    QVERIFY(gap > 0 && gap < 12);

    rig.Find<QRadioButton>("modemRadio")->click();
    QCOMPARE(rig.linkStops, 1);
    QVERIFY(modemBox->isVisible());
    QVERIFY(!scan->isEnabled());
    QVERIFY(!rig.Find<QComboBox>("baudCombo")->isEnabled());
    QCOMPARE(rig.panel->ChosenConnectionType(), EConnectionType::kModem);
    QTRY_COMPARE(modemBox->y() - typeGroup->geometry().bottom(), gap);
    QVERIFY(netGroup->y() > modemBox->geometry().bottom());
    QTest::mouseClick(scan, Qt::LeftButton);  // disabled: no scan
    QCOMPARE(rig.app.Settings().port_speed, 9);

    rig.Type("modemRepeatCountEdit", "3");
    QCOMPARE(rig.app.Settings().modem_repeat_count, 4);
    rig.Type("modemRepeatCountEdit", "12");
    QCOMPARE(rig.app.Settings().modem_repeat_count, 12);
    QVERIFY(rig.Edit("modemRepeatCountEdit")->BkColor() != kPink);
    QCOMPARE(rig.panel->RepeatCount(), 12);
    rig.Click("netLoadButton");  // the next exchange applies it
    QCOMPARE(rig.app.Link().GetMaster()->GetRetryCount(), 12);

    // Key by key: 2, 20, 200 and 2000 are taken, 20000 (above 10000) is not.
    rig.Type("modemDelayEdit", "20000");
    QCOMPARE(rig.app.Settings().modem_delay, std::uint16_t{2000});
    rig.Type("modemDelayEdit", "1500");
    QCOMPARE(rig.app.Settings().modem_delay, std::uint16_t{1500});

    rig.Find<QRadioButton>("rs232Radio")->click();
    QCOMPARE(rig.linkStops, 1);
    QVERIFY(!modemBox->isVisible());
    QVERIFY(scan->isEnabled());
    QTRY_COMPARE(netGroup->y() - typeGroup->geometry().bottom(), gap);
  }

  // The search finds a logger that answers only at 2400 baud, stores the
  // speed and leaves the line there.
  void ScanFindsTheSpeed() {
    SRig rig(2400);
    QVERIFY(rig.Start(3));
    rig.Click("scanForDeviceButton");
    QCOMPARE(rig.app.Settings().port_speed, 1);
    QCOMPARE(rig.Find<QComboBox>("baudCombo")->currentText(), QStringLiteral("2400"));
    rig.Click("netLoadButton");
    QVERIFY(rig.app.Settings().net_parameters_synchronized);
    QVERIFY(rig.NetFieldsNormal());
  }

  // TCP: the server's fields take the port's place; an address that is none
  // is refused and says what it takes; a good one is remembered and, the
  // link running over TCP, the link connects to it and reaches the logger.
  // A raw stream cannot scan for the speed, and says so.
  void ServerAddressConnectsTheLink() {
    SRig rig;
    QVERIFY(rig.Start());
    test::CTcpBridge bridge(rig.sim.PortPath(), 115200);
    rig.Find<QRadioButton>("tcpRadio")->click();
    QVERIFY(rig.Find<QWidget>("tcpFields")->isVisible());
    QVERIFY(!rig.Find<QComboBox>("comPortCombo")->isVisible());
    QVERIFY(rig.Find<QComboBox>("baudCombo")->isEnabled());
    rig.app.Settings().SetConnectionType(EConnectionType::kTcp);

    auto* address = rig.Find<QComboBox>("tcpAddressCombo");
    address->setFocus();
    address->lineEdit()->selectAll();
    QTest::keyClicks(address->lineEdit(), QStringLiteral("no port here"));
    QTest::keyClick(address->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(rig.Find<CBalloonTip>("tcpAddressRefusedBalloon")->isVisible());
    QCOMPARE(rig.app.Settings().tcp_address, std::string());

    address->lineEdit()->selectAll();
    QTest::keyClicks(address->lineEdit(), QString::fromStdString(bridge.Address()));
    QTest::keyClick(address->lineEdit(), Qt::Key_Return);
    QCOMPARE(rig.app.Settings().tcp_address, bridge.Address());
    QCOMPARE(rig.app.Settings().tcp_recent, bridge.Address());
    QCOMPARE(address->count(), 1);
    QCOMPARE(rig.app.Link().GetPort()->GetName(), bridge.PortName());
    QVERIFY(rig.app.Link().IsPortOpenNow());
    QCOMPARE(bridge.Connections(), 1);
    rig.Click("netLoadButton");
    QVERIFY(rig.app.Settings().net_parameters_synchronized);
    QVERIFY(rig.Find<QLabel>("linkParametersText")->text().startsWith(QString::fromStdString(bridge.Address())));

    const int requests = rig.sim.GetRequestCount();
    bool told = false;
    QTimer::singleShot(0, [&told] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      told = box && box->text() == QString::fromStdString(CLocalization().GetString(IDS_SCAN_NEEDS_RFC2217));
      if (box) box->accept();
    });
    rig.Click("scanForDeviceButton");
    QVERIFY(told);
    QCOMPARE(rig.sim.GetRequestCount(), requests);
  }

  // A port path typed into the port box is taken and, the link running, the
  // link is opened again on it.
  void TypedPortReopensTheLink() {
    SRig rig;
    QVERIFY(rig.Start());
    const std::string target = std::filesystem::canonical(rig.sim.PortPath()).string();
    QVERIFY(target != rig.sim.PortPath());
    auto* port = rig.Find<QComboBox>("comPortCombo");
    QCOMPARE(port->currentText(), QString::fromStdString(rig.sim.PortPath()));
    port->setFocus();
    port->lineEdit()->selectAll();
    QTest::keyClicks(port->lineEdit(), QString::fromStdString(target));
    QTest::keyClick(port->lineEdit(), Qt::Key_Return);
    QCOMPARE(rig.app.Settings().com_port, target);
    QCOMPARE(rig.app.Link().GetPort()->GetName(), CComPort::StoredName(target));
    QVERIFY(rig.app.Link().IsPortOpenNow());
    rig.Click("netLoadButton");
    QVERIFY(rig.app.Settings().net_parameters_synchronized);
  }

  // The phone field takes only what the modem's dial command takes: another
  // character, typed or pasted (a CR with commands behind it above all), is
  // refused and the field says what it takes; an empty field is reported
  // when it is left, as before.
  void PhoneFieldTakesOnlyDialCharacters() {
    SRig rig;
    QVERIFY(rig.Start());
    rig.Find<QRadioButton>("modemRadio")->click();
    CColorEdit* phone = rig.Edit("phoneNumberEdit");
    QVERIFY(phone->isVisible());
    const QString message =
        QStringLiteral("Номер телефона: только цифры, пробелы, знаки * # , - W P T и, возможно, знак «+» вначале");
    auto* refused = rig.Find<CBalloonTip>("phoneRefusedBalloon");
    QVERIFY(refused);
    QVERIFY(!refused->isVisible());

    rig.Type("phoneNumberEdit", QStringLiteral("+7 495-1,*#W9P1T"));
    QCOMPARE(phone->text(), QStringLiteral("+7 495-1,*#W9P1T"));
    QVERIFY(!refused->isVisible());

    rig.Type("phoneNumberEdit", QStringLiteral("555a1;2+x"));
    QCOMPARE(phone->text(), QStringLiteral("55512"));
    QVERIFY(refused->isVisible());
    QCOMPARE(refused->Title(), QStringLiteral("Неверные введенные данные"));
    QCOMPARE(refused->Text(), message);

    QApplication::clipboard()->setText(QStringLiteral("5551234\rATS0=1\rAT&W"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("5551234\rATS0=1\rAT&W"));
    phone->selectAll();
    phone->paste();
    QCOMPARE(phone->text(), QStringLiteral("55512"));
    QApplication::clipboard()->setText(QStringLiteral("8 800"));
    phone->end(false);
    phone->paste();
    QCOMPARE(phone->text(), QStringLiteral("555128 800"));
    QCOMPARE(rig.panel->PhoneNumber(), std::string("555128 800"));

    phone->setFocus();
    QTRY_VERIFY(phone->hasFocus());
    phone->clear();
    rig.Edit("modemDelayEdit")->setFocus();
    QTRY_VERIFY(phone->Balloon() && phone->Balloon()->isVisible());
    QCOMPARE(phone->Balloon()->Text(),
             QStringLiteral("Должен быть номер телефона: только цифры и, возможно, знак «+» вначале"));
  }

  // The statistics and link blocks show only while the link runs.
  void LinkBlocksFollowTheLink() {
    SRig rig;
    QVERIFY(rig.Start());
    auto* statistics = rig.Find<QGroupBox>("networkStatisticsGroup");
    QVERIFY(statistics->isVisible());
    QVERIFY(rig.Find<QLabel>("linkParametersText")->text().contains(QStringLiteral("115200-8-1-")));
    rig.Click("netLoadButton");
    QTRY_VERIFY(rig.Find<QLabel>("networkStatisticsText")->text().contains(QStringLiteral(": 1\n")));
    rig.panel->OnLinkStopped();
    QVERIFY(!statistics->isVisible());
    QVERIFY(!rig.Find<QGroupBox>("linkParametersGroup")->isVisible());
    QVERIFY(rig.Find<QWidget>("synchronizationArea"));
  }
};

QTEST_MAIN(ConnectionPanelTest)
#include "ConnectionPanelTest.moc"
