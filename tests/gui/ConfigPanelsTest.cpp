// The channel table and the current inputs in the real main window, against
// the simulated logger on a pseudo-terminal, driven as an operator drives
// them.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <QXmlStreamReader>

#include "SimulatedLogger.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/devicelink/CurrentChannelArchiveParameters.h"
#include "core/devicelink/GlobalArchiveParameters.h"
#include "core/devicelink/IndividualArchiveParameters.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/config/CSPanelMiddleCtrl.h"
#include "gui/config/CSPanelTopCtrl.h"
#include "gui/controls/ListCtrlEx.h"
#include "gui/controls/ListCtrlModel.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

using namespace tarvik;

namespace {

constexpr int kWait = 15000;
constexpr QRgb kPink = 0xFFFFE1E1;
constexpr QRgb kGrey = 0xFFC0C0C0;

// A logger at 115200 baud, address 16, and the window's settings to reach
// it with the link stopped: the panels' commands open no link of their own.
struct SLogger {
  TempDir dir;
  CSimulatedLogger sim;
  CTarvikConfiguratorApp app;

  SLogger() : sim(Settings(dir)), app(dir / "none") {}
  static SSimSettings Settings(const TempDir& dir) {
    SSimSettings s;
    s.link = dir / "port";
    s.address = 16;
    s.baud = 115200;
    return s;
  }
  bool Start() {
    if (!sim.Start()) return false;
    SAppSettings& s = app.Settings();
    s.com_port = sim.PortPath();
    s.connection_type = 1;
    s.port_speed = 9;
    s.device_address = 16;
    s.link_started = true;
    return true;
  }
};

QRgb Background(CListCtrlEx* list, int row, int column) {
  const QVariant v = list->model()->index(row, column).data(Qt::BackgroundRole);
  if (v.canConvert<QBrush>()) return v.value<QBrush>().color().rgba();
  return v.value<QColor>().rgba();
}

QString Text(CListCtrlEx* list, int row, int column) {
  return list->model()->index(row, column).data(Qt::DisplayRole).toString();
}

void DoubleClick(CListCtrlEx* list, int row, int column) {
  list->scrollTo(list->model()->index(row, column));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, column)).center());
}

// Types `text` into the editor of the cell and ends the edit with `key`.
void Edit(CListCtrlEx* list, int row, int column, const QString& text, Qt::Key key) {
  DoubleClick(list, row, column);
  auto* editor = qobject_cast<QLineEdit*>(list->CellEditor());
  QVERIFY(editor);
  editor->selectAll();
  // Typed key by key where the test keyboard has the keys.
  bool latin = true;
  for (QChar c : text) latin = latin && c.unicode() < 0x80;
  if (latin)
    QTest::keyClicks(editor, text);
  else
    editor->insert(text);
  QTest::keyClick(editor, key);
}

bool RowPink(CListCtrlEx* list, int row) {
  for (int c = 1; c < list->model()->columnCount(); ++c) {
    const QRgb colour = Background(list, row, c);
    if (colour != kPink && colour != kGrey) return false;
  }
  return Background(list, row, 1) == kPink;
}

bool RowWhite(CListCtrlEx* list, int row) {
  for (int c = 1; c < list->model()->columnCount(); ++c)
    if (Background(list, row, c) == kPink) return false;
  return true;
}

std::array<std::uint16_t, kChannelBlockCount> LoggerChannel(const CSimulatedLogger& sim, int channel) {
  std::array<std::uint16_t, kChannelBlockCount> regs{};
  for (std::size_t i = 0; i < regs.size(); ++i)
    regs[i] = sim.GetRegister(static_cast<std::uint16_t>(ChannelBlockStart(static_cast<std::size_t>(channel)) + i));
  return regs;
}

// Fills in the configuration file dialog the window is about to open with
// `path` and accepts it.
void AnswerFileDialog(const QString& path) {
  QTimer::singleShot(0, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      AnswerFileDialog(path);  // not open yet
      return;
    }
    QCOMPARE(dialog->objectName(), QStringLiteral("configFileDialog"));
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
  });
}

// Takes the object name and the text of the next message box, and closes it.
void TakeMessageBox(QString* name, QString* text) {
  QTimer::singleShot(0, [name, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      TakeMessageBox(name, text);
      return;
    }
    *name = box->objectName();
    *text = box->text();
    box->accept();
  });
}

// Whether `xml` is well-formed XML 1.0 to a strict parser; the error if not.
QString StrictXmlError(const QByteArray& xml) {
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) reader.readNext();
  return reader.hasError() ? reader.errorString() : QString();
}

}  // namespace

class ConfigPanelsTest : public QObject {
  Q_OBJECT

 private slots:
  // Nothing is known to match the logger at start: every editable cell is
  // pink, the fixed ones grey. Every end of an edit commits, Escape too, and
  // the cell shows the value kept.
  void EditsCommitClampedEvenOnEscape() {
    TempDir dir;
    CTarvikConfiguratorApp app(dir / "none");
    app.Settings().link_started = false;
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* list = w.findChild<CListCtrlEx*>("channelsList");
    QVERIFY(list);
    QCOMPARE(list->model()->rowCount(), 64);
    QCOMPARE(list->model()->columnCount(), 16);
    QCOMPARE(Text(list, 0, 0), QStringLiteral("01"));
    QCOMPARE(Background(list, 5, 0), kGrey);
    QCOMPARE(Background(list, 5, 2), kPink);
    QCOMPARE(Background(list, 5, 14), kGrey);  // an RTU channel has no hash

    Edit(list, 3, 5, "5", Qt::Key_Escape);  // time-out below 10
    QCOMPARE(Text(list, 3, 5), QStringLiteral("10"));
    QCOMPARE(app.Settings().archiving_channels[3].delay, std::int32_t{1000});  // the logger's copy is untouched
    DoubleClick(list, 3, 15);  // a grey index: no editor
    QVERIFY(!list->IsEditing());
    Edit(list, 3, 2, QStringLiteral("Давление"), Qt::Key_Return);
    QCOMPARE(Text(list, 3, 2), QStringLiteral("Давление"));

    // The RS2 mode Spy turns RTU channels into Ravlen ones.
    w.OnRs2ModeChanged(kRs2Spy);
    QCOMPARE(Text(list, 3, 3), QStringLiteral("Ravlen"));
    QCOMPARE(Background(list, 3, 10), kGrey);
    QCOMPARE(Background(list, 3, 14), kPink);

    // Copy and paste from the popup menu keep the target's name; with two
    // rows selected both are greyed.
    auto* menu = w.findChild<QMenu*>("channelsMenu");
    auto openMenuOn = [&](int row) {
      const QRect cell = list->visualRect(list->model()->index(row, 4));
      emit list->customContextMenuRequested(cell.center());
      QTRY_VERIFY(menu->isVisible());
    };
    list->selectRow(3);
    openMenuOn(3);
    QVERIFY(w.findChild<QAction*>("channelsMenuCopy")->isEnabled());
    w.findChild<QAction*>("channelsMenuCopy")->trigger();
    menu->hide();
    list->selectRow(7);
    openMenuOn(7);
    w.findChild<QAction*>("channelsMenuPaste")->trigger();
    menu->hide();
    QCOMPARE(Text(list, 7, 5), QStringLiteral("10"));
    QCOMPARE(Text(list, 7, 2), QString::fromStdString(app.Settings().archiving_channels[7].name));
    list->selectionModel()->select(list->model()->index(8, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    openMenuOn(7);
    QVERIFY(!w.findChild<QAction*>("channelsMenuCopy")->isEnabled());
    QVERIFY(!w.findChild<QAction*>("channelsMenuPaste")->isEnabled());
    menu->hide();
  }

  // The address, time-out and group cells take a minus sign in front of
  // their digits, and nowhere else; the column's clamp makes a negative
  // number its greatest value.
  void NegativeNumbersTypedIntoDigitCellsAreClamped() {
    TempDir dir;
    CTarvikConfiguratorApp app(dir / "none");
    app.Settings().link_started = false;
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* list = w.findChild<CListCtrlEx*>("channelsList");
    const auto& panel = *w.findChild<CCSPanelMiddleCtrl*>("channelsPanel");
    const struct {
      int column;
      const char* typed;
      const char* shown;
    } cases[] = {
        {4, "-3", "247"},  {5, "-5", "65535"}, {12, "-1", "32"},
        {4, "1-2", "12"},  {5, "2-0", "20"},  {4, "--9", "247"},
    };
    for (const auto& c : cases) {
      Edit(list, 6, c.column, QString::fromLatin1(c.typed), Qt::Key_Return);
      QCOMPARE(Text(list, 6, c.column), QString::fromLatin1(c.shown));
    }
    const CChanelData& row = panel.State().Row(6);
    QCOMPARE(row.net_address, std::int32_t{247});
    QCOMPARE(row.delay, std::int32_t{20});
    QCOMPARE(row.chain, std::int32_t{32});
  }

  // Read all makes the rows white; an edit turns its row pink; Write changed
  // writes it, the logger then holds it and the row is white again; a write
  // the logger refuses keeps the row pink.
  void RowsFollowTheLogger() {
    SLogger logger;
    QVERIFY(logger.Start());
    CTarvikConfiguratorDlg w(logger.app, logger.dir / "settings.cfg");
    w.show();
    auto* list = w.findChild<CListCtrlEx*>("channelsList");
    // The start-up read-all at the first good answer.
    QTRY_VERIFY_WITH_TIMEOUT(RowWhite(list, 63), kWait);
    QVERIFY(RowWhite(list, 0));
    QVERIFY(logger.app.Settings().channel_synchronized[0]);

    Edit(list, 2, 2, "Flow", Qt::Key_Return);
    QVERIFY(RowPink(list, 2));
    QVERIFY(RowWhite(list, 1));
    w.findChild<QAction*>("buttonSaveChanged")->trigger();
    QVERIFY(RowWhite(list, 2));
    const auto& panel = *w.findChild<CCSPanelMiddleCtrl*>("channelsPanel");
    QCOMPARE(LoggerChannel(logger.sim, 2),
             EncodeIndividualArchiveParameters(ToIndividualArchiveParameters(panel.State().Row(2), 2)));
    QCOMPARE(logger.app.Settings().archiving_channels[2].name, std::string("Flow"));

    Edit(list, 4, 5, "2500", Qt::Key_Return);
    logger.sim.AnswerException(4, 1 << 20);  // the logger refuses every request now
    const auto before = LoggerChannel(logger.sim, 4);
    w.findChild<QAction*>("buttonSaveChanged")->trigger();
    QVERIFY(RowPink(list, 4));
    QCOMPARE(LoggerChannel(logger.sim, 4), before);
    logger.sim.AnswerException(4, 0);
  }

  // A configuration file with values their fields cannot hold (an RS2
  // address of 70000 would show as 446 in its three characters and reach
  // the logger so): Load from file shows them clamped as typing clamps them
  // and names them in one message; writing sends only what the fields hold,
  // and the name's control byte never reaches settings.cfg.
  void LoadFromFileClampsAndSaysWhat() {
    SLogger logger;
    QVERIFY(logger.Start());
    const auto settingsCfg = logger.dir / "settings.cfg";
    {
      CTarvikConfiguratorDlg w(logger.app, settingsCfg);
      w.show();
      auto* list = w.findChild<CListCtrlEx*>("channelsList");
      QTRY_VERIFY_WITH_TIMEOUT(RowWhite(list, 63), kWait);  // the start-up read-all

      const auto file = logger.dir.Write(
          "site.cfg",
          "<config><device_address_arch>70000</device_address_arch><archiving_settings><archiving_channel>"
          "<name>Pump&#27;[0m</name><net_address>70000</net_address><delay>5</delay></archiving_channel>"
          "</archiving_settings></config>");
      QString boxName;
      QString boxText;
      AnswerFileDialog(QString::fromStdString(file.string()));
      TakeMessageBox(&boxName, &boxText);
      w.findChild<QAction*>("buttonReadFromFile")->trigger();
      QCOMPARE(boxName, QStringLiteral("limitedValuesBox"));
      QCOMPARE(boxText, QStringLiteral("Значения, которые не помещаются в свои поля, изменены:\n"
                                       "Настройки RS2 (Tarvik/Приборы): Адрес устройства\n"
                                       "Канал 1: Имя\n"
                                       "Канал 1: Адрес\n"
                                       "Канал 1: Таймаут"));
      QCOMPARE(w.findChild<QLineEdit*>("rs2AddressEdit")->text(), QStringLiteral("247"));
      QCOMPARE(Text(list, 0, 2), QStringLiteral("Pump?[0m"));
      QCOMPARE(Text(list, 0, 4), QStringLiteral("247"));
      QCOMPARE(Text(list, 0, 5), QStringLiteral("10"));

      w.findChild<QAction*>("buttonSaveChanged")->trigger();
      QTRY_VERIFY_WITH_TIMEOUT(RowWhite(list, 0), kWait);
      const auto channel = DecodeIndividualArchiveParameters(LoggerChannel(logger.sim, 0));
      QCOMPARE(channel.net_address, std::uint16_t{247});
      QCOMPARE(channel.timeout, std::uint16_t{10});
      QCOMPARE(channel.name, std::string("Pump?[0m"));
      std::array<std::uint16_t, kGlobalArchiveParametersCount> regs{};
      for (std::size_t i = 0; i < regs.size(); ++i)
        regs[i] = logger.sim.GetRegister(static_cast<std::uint16_t>(kGlobalArchiveParametersStart + i));
      QCOMPARE(DecodeGlobalArchiveParameters(regs).device_address, std::uint16_t{247});
      // The link to the logger is as it was.
      QCOMPARE(logger.app.Settings().device_address, std::int32_t{16});
      QVERIFY(w.close());
    }
    const QByteArray written = QByteArray::fromStdString(TempDir::Read(settingsCfg));
    QVERIFY(written.contains("<name>Pump?[0m</name>"));
    QCOMPARE(StrictXmlError(written), QString());
  }

  // A configuration file of a modem site loaded while an RS-232 link runs:
  // the connection panel goes on showing what the link uses (the kind, the
  // port, the modem's fields) and the link stays as it is; the logger's
  // network parameters show the file's, to be written. With the link
  // stopped the file's link fields are shown: the next Start takes them.
  void LoadingWhileTheLinkRunsShowsTheLinkInUse() {
    SLogger logger;
    QVERIFY(logger.Start());
    CTarvikConfiguratorDlg w(logger.app, logger.dir / "settings.cfg");
    w.show();
    auto* list = w.findChild<CListCtrlEx*>("channelsList");
    QTRY_VERIFY_WITH_TIMEOUT(RowWhite(list, 63), kWait);  // the start-up read-all

    const auto file = logger.dir.Write(
        "modem-site.cfg",
        "<config><connection_type>0</connection_type><com_port>/dev/ttyS7</com_port>"
        "<phone_number>5551234</phone_number><modem_delay>900</modem_delay>"
        "<device_address>42</device_address></config>");
    const auto load = [&] {
      AnswerFileDialog(QString::fromStdString(file.string()));
      w.findChild<QAction*>("buttonReadFromFile")->trigger();
    };
    auto* rs232 = w.findChild<QRadioButton*>("rs232Radio");
    auto* modem = w.findChild<QRadioButton*>("modemRadio");
    auto* port = w.findChild<QComboBox*>("comPortCombo");
    auto* phone = w.findChild<QLineEdit*>("phoneNumberEdit");
    auto* address = w.findChild<QLineEdit*>("addressEdit");

    load();
    QVERIFY(rs232->isChecked());
    QVERIFY(!modem->isChecked());
    QCOMPARE(port->currentText(), QString::fromStdString(logger.sim.PortPath()));
    QCOMPARE(phone->text(), QString());
    QCOMPARE(address->text(), QStringLiteral("42"));
    QCOMPARE(logger.app.Settings().connection_type, 1);
    const int before = logger.sim.GetRequestCount();
    QTRY_VERIFY_WITH_TIMEOUT(logger.sim.GetRequestCount() > before, kWait);  // polled as before
    QCOMPARE(w.findChild<QToolButton*>("linkIndicator")->text(), QStringLiteral("Связь установлена"));

    w.findChild<QAction*>("buttonStartStop")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!logger.app.Settings().link_started && !QApplication::activeModalWidget(), kWait);
    load();
    QVERIFY(modem->isChecked());
    QCOMPARE(port->currentText(), QStringLiteral("/dev/ttyS7"));
    QCOMPARE(phone->text(), QStringLiteral("5551234"));
  }

  // The current inputs: a write makes all four rows white and the logger
  // holds them; the adjustment asks first, OK only while the box is ticked,
  // and a cancelled warning sends nothing.
  void CurrentInputsWriteAndAdjust() {
    SLogger logger;
    QVERIFY(logger.Start());
    CTarvikConfiguratorDlg w(logger.app, logger.dir / "settings.cfg");
    auto* list = w.findChild<CListCtrlEx*>("currentInputsList");
    QVERIFY(list);
    QCOMPARE(Text(list, 1, 0), QStringLiteral("2"));
    QCOMPARE(Text(list, 1, 2), QStringLiteral("100"));
    QCOMPARE(Background(list, 1, 2), kPink);
    w.show();
    w.findChild<QTabWidget*>("tabs")->setCurrentIndex(4);
    // The start-up read-all reads the inputs too.
    QTRY_VERIFY_WITH_TIMEOUT(RowWhite(list, 3), kWait);
    Edit(list, 1, 2, "50", Qt::Key_Return);
    QCOMPARE(Text(list, 1, 2), QStringLiteral("100"));
    Edit(list, 2, 3, "12,5", Qt::Key_Return);
    QCOMPARE(Text(list, 2, 3), QStringLiteral("12.000000"));

    QVERIFY(RowWhite(list, 1));  // 50 is kept as 100, which the logger has
    QVERIFY(RowPink(list, 2));
    QTest::mouseClick(w.findChild<QPushButton*>("currentInputsSaveButton"), Qt::LeftButton);
    for (int row = 0; row < 4; ++row) QVERIFY(RowWhite(list, row));
    const CurrentChannels written = w.findChild<CCSPanelTopCtrl*>()->State().RecordToWrite();
    const auto regs = EncodeCurrentChannels(written);
    for (std::size_t i = 0; i < regs.size(); ++i)
      QCOMPARE(logger.sim.GetRegister(static_cast<std::uint16_t>(kCurrentChannelsStart + i)), regs[i]);

    // Adjust: tick and untick leave OK disabled; Cancel sends nothing (the
    // polling stops meanwhile).
    logger.app.Settings().polling_allowed = false;
    QTest::qWait(1500);
    const int requests = logger.sim.GetRequestCount();
    QTimer::singleShot(0, [] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog && dialog->objectName() == QStringLiteral("adjustWarningDlg"));
      auto* box = dialog->findChild<QCheckBox*>("adjustConfirmBox");
      auto* ok = dialog->findChild<QPushButton*>("adjustOkButton");
      QVERIFY(!ok->isEnabled());
      box->click();
      QVERIFY(ok->isEnabled());
      box->click();
      QVERIFY(!ok->isEnabled());
      dialog->findChild<QPushButton*>("adjustCancelButton")->click();
    });
    QTest::mouseClick(w.findChild<QPushButton*>("currentInputsAdjustButton"), Qt::LeftButton);
    QCOMPARE(logger.sim.GetRequestCount(), requests);
    QVERIFY(!w.findChild<QLabel*>("adjustmentResult")->isVisible());

    // Confirmed: the adjustment runs and its result shows for a while.
    QTimer::singleShot(0, [] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog);
      dialog->findChild<QCheckBox*>("adjustConfirmBox")->click();
      dialog->findChild<QPushButton*>("adjustOkButton")->click();
    });
    QTest::mouseClick(w.findChild<QPushButton*>("currentInputsAdjustButton"), Qt::LeftButton);
    QVERIFY(logger.sim.GetRequestCount() > requests);
    auto* result = w.findChild<QLabel*>("adjustmentResult");
    QVERIFY(result->isVisible());
    QVERIFY(!result->text().isEmpty());
    QVERIFY(w.findChild<QTimer*>("adjustmentResultTimer")->isActive());
  }
};

QTEST_MAIN(ConfigPanelsTest)
#include "ConfigPanelsTest.moc"
