// The global archiving parameters page on its own against the simulated
// logger on a pseudo-terminal, driven as an operator drives it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>
#include <vector>

#include "SimLink.h"
#include "TempDir.h"
#include "core/archive/SignatureKey.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/config/GlobalParametersRules.h"
#include "core/config/SignatureKeyRules.h"
#include "core/devicelink/ArchivingScheduleCodec.h"
#include "core/devicelink/DigitalSignatureKeyCodec.h"
#include "core/devicelink/GlobalArchiveParameters.h"
#include "core/operations/BackgroundQueue.h"
#include "gui/config/ArchivingParamsCtrl.h"
#include "gui/controls/BalloonTip.h"
#include "gui/controls/ColorEdit.h"

using namespace tarvik;

namespace {

constexpr int kWait = 15000;
constexpr std::uint16_t kPollingRegister = kGlobalArchiveParametersStart + 6;
constexpr std::uint16_t kCorrectionRegister = kGlobalArchiveParametersStart + 9;

// The page with the logger behind it and what it told the window.
struct SPage {
  test::CSimLink link;
  SAppSettings settings;
  CLocalization localization;
  std::unique_ptr<CBackgroundQueue> queue;
  std::vector<std::int32_t> modes;
  std::unique_ptr<CArchivingParamsCtrl> panel;

  bool Open() {
    if (!link.Open()) return false;
    settings.device_address = test::CSimLink::kAddress;
    queue = std::make_unique<CBackgroundQueue>(link.m_link, settings);
    panel = std::make_unique<CArchivingParamsCtrl>(
        settings, SDeviceCommandContext{link.m_link, *queue, localization},
        [this](std::int32_t mode) { modes.push_back(mode); });
    panel->show();
    panel->activateWindow();
    return QTest::qWaitForWindowActive(panel.get());
  }
  ~SPage() {
    panel.reset();
    if (queue) queue->Stop();
    if (queue) queue->WaitForWorker();
  }

  template <class T>
  T* Find(const char* name) const {
    return panel->findChild<T*>(name);
  }
  CColorEdit* Edit(const char* name) const { return Find<CColorEdit>(name); }
  void Click(const char* name) const { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
  int Requests() const { return link.m_sim.GetRequestCount(); }
};

bool Pink(const CColorEdit* edit) { return edit->BkColor() == kChangedColour; }

}  // namespace

class ArchivingParamsTest : public QObject {
  Q_OBJECT

 private slots:
  // Whatever correction the logger holds, reading shows 0; the block then
  // matches the logger and nothing is pink.
  void ReadShowsNoClockCorrection() {
    SPage page;
    QVERIFY(page.Open());
    QVERIFY(Pink(page.Edit("pollingPeriodEdit")));
    page.link.m_sim.SetRegister(kCorrectionRegister, 25);
    page.link.m_sim.SetRegister(kPollingRegister, 500);
    page.Click("globalReadButton");
    QCOMPARE(page.Edit("clockCorrectionEdit")->text(), QStringLiteral("0"));
    QCOMPARE(page.Edit("pollingPeriodEdit")->text(), QStringLiteral("500"));
    QVERIFY(page.settings.global_parameters_synchronized);
    QCOMPARE(page.settings.polling_interval, std::uint16_t{500});
    QVERIFY(!Pink(page.Edit("pollingPeriodEdit")));
    QVERIFY(!Pink(page.Edit("clockCorrectionEdit")));

    // A field that differs turns pink when it loses the focus.
    QLineEdit* polling = page.Edit("pollingPeriodEdit");
    page.panel->activateWindow();  // the busy dialog had it
    QVERIFY(QTest::qWaitForWindowActive(page.panel.get()));
    polling->setFocus();
    QTRY_VERIFY(polling->hasFocus());
    polling->setText("600");
    page.Edit("archivePeriodEdit")->setFocus();
    QTRY_VERIFY(!polling->hasFocus());
    QVERIFY(Pink(page.Edit("pollingPeriodEdit")));
    QVERIFY(!Pink(page.Edit("archivePeriodEdit")));
  }

  // A write with a correction sends it once; the field then shows 0 and is
  // not pink. The second press writes nothing, and both tell the window the
  // mode.
  void WritingTwiceWritesOnce() {
    SPage page;
    QVERIFY(page.Open());
    page.Edit("pollingPeriodEdit")->setText("1500");
    page.Edit("clockCorrectionEdit")->setText("-7");
    auto* mode = page.Find<QComboBox>("rs2ModeCombo");
    mode->setCurrentIndex(mode->findText("Spy"));
    const int before = page.Requests();
    page.Click("globalSaveButton");
    QCOMPARE(page.Requests(), before + 1);
    QCOMPARE(page.link.m_sim.GetRegister(kPollingRegister), std::uint16_t{1500});
    QCOMPARE(page.link.m_sim.GetRegister(kCorrectionRegister), static_cast<std::uint16_t>(-7));
    QCOMPARE(page.Edit("clockCorrectionEdit")->text(), QStringLiteral("0"));
    QVERIFY(!Pink(page.Edit("clockCorrectionEdit")));
    QVERIFY(!Pink(page.Edit("pollingPeriodEdit")));
    QCOMPARE(page.settings.clock_correction, 0);

    page.Click("globalSaveButton");
    QCOMPARE(page.Requests(), before + 1);
    QCOMPARE(page.modes, (std::vector<std::int32_t>{1, 1}));
  }

  // A write the logger refuses keeps the block as it was: pink, not
  // synchronised, the correction still shown; the window still hears the
  // mode. A read the logger refuses changes nothing either.
  void RefusedCommandsChangeNothing() {
    SPage page;
    QVERIFY(page.Open());
    page.Edit("clockCorrectionEdit")->setText("12");
    page.link.m_sim.AnswerException(4, 1 << 20);
    page.Click("globalSaveButton");
    QVERIFY(!page.settings.global_parameters_synchronized);
    QCOMPARE(page.Edit("clockCorrectionEdit")->text(), QStringLiteral("12"));
    QVERIFY(Pink(page.Edit("clockCorrectionEdit")));
    QCOMPARE(page.modes, (std::vector<std::int32_t>{0}));
    page.Click("globalReadButton");
    QVERIFY(!page.settings.global_parameters_synchronized);
    QCOMPARE(page.Edit("clockCorrectionEdit")->text(), QStringLiteral("12"));
    page.link.m_sim.AnswerException(4, 0);
  }

  // A clock correction that is no number is reported with the bounds when
  // the field loses the focus, and stays as typed.
  void BadCorrectionIsReported() {
    SPage page;
    QVERIFY(page.Open());
    CColorEdit* correction = page.Edit("clockCorrectionEdit");
    correction->setFocus();
    QTRY_VERIFY(correction->hasFocus());
    correction->setText("12a3");
    page.Edit("pollingPeriodEdit")->setFocus();
    QTRY_VERIFY(correction->Balloon() && correction->Balloon()->isVisible());
    QCOMPARE(correction->Balloon()->Text(), QStringLiteral("Должно быть число в пределах от -10000 до 10000"));
    QCOMPARE(correction->text(), QStringLiteral("12a3"));
  }

  // Ticking a box with an empty count puts 1 and enables the edit; clearing
  // it disables the edit, which then reads 0.
  void CheckBoxesEnableTheirEdits_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("edit");
    QTest::newRow("error log") << "errorLogOffCheck" << "lastValidValuesEdit";
    QTest::newRow("switching") << "autoSwitchCheck" << "switchTimeoutEdit";
  }
  void CheckBoxesEnableTheirEdits() {
    QFETCH(QString, box);
    QFETCH(QString, edit);
    SPage page;
    QVERIFY(page.Open());
    auto* check = page.Find<QCheckBox>(box.toUtf8().constData());
    CColorEdit* field = page.Edit(edit.toUtf8().constData());
    QVERIFY(!check->isChecked());
    QVERIFY(field->text().isEmpty());
    QVERIFY(!field->isEnabled());
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(check->isChecked());
    QCOMPARE(field->text(), QStringLiteral("1"));
    QVERIFY(field->isEnabled());
    field->setText("9");
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!field->isEnabled());
    const SGlobalArchiveParameters record = GlobalBlockRecord(page.panel->GlobalFields());
    QCOMPARE(record.last_valid_values, std::uint16_t{0});
    QCOMPARE(record.master_spy_timeout, std::uint16_t{0});
    // Ticking again keeps the count that was there.
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("9"));
  }

  // Continuous archiving disables every range; by schedule a range's pickers
  // follow its box. What is written reads back the same.
  void RangesFollowTheRadioButtons() {
    SPage page;
    QVERIFY(page.Open());
    auto enabled = [&page](const char* prefix, int range) {
      return page.Find<QWidget>((QByteArray(prefix) + QByteArray::number(range)).constData())->isEnabled();
    };
    QVERIFY(page.Find<QRadioButton>("scheduleContinuousRadio")->isChecked());
    for (int r = 1; r <= 4; ++r) {
      QVERIFY(!enabled("rangeCheck", r));
      QVERIFY(!enabled("rangeStartPicker", r));
      QVERIFY(!enabled("rangeEndPicker", r));
    }
    page.Click("scheduleRangesRadio");
    page.Click("rangeCheck2");
    for (int r = 1; r <= 4; ++r) {
      QVERIFY(enabled("rangeCheck", r));
      QCOMPARE(enabled("rangeStartPicker", r), r != 2);
      QCOMPARE(enabled("rangeEndPicker", r), r != 2);
    }
    page.Find<QDateTimeEdit>("rangeEndPicker3")->setTime(QTime(16, 30));
    page.Click("scheduleSaveButton");
    QVERIFY(page.settings.schedule_synchronized);
    const CArchivingScheduleParameters written = page.panel->ScheduleShown();
    QVERIFY(!written.continious);
    QVERIFY(!written.ranges[1].enabled);
    QCOMPARE(written.ranges[2].end.minute, std::uint16_t{30});

    page.Click("scheduleDefaultsButton");
    QVERIFY(page.panel->ScheduleShown().continious);
    QVERIFY(!enabled("rangeCheck", 1));
    page.Click("scheduleReadButton");
    QVERIFY(page.panel->ScheduleShown() == written);
    page.Click("scheduleContinuousRadio");
    QVERIFY(!enabled("rangeStartPicker", 1));
  }

  // A key typed in lower case is kept in upper case and, written, the
  // logger holds its 16 bytes.
  void KeyWrittenReadsBackEqual() {
    SPage page;
    QVERIFY(page.Open());
    auto* key = page.Find<QLineEdit>("keyEdit");
    auto* confirm = page.Find<QLineEdit>("keyConfirmEdit");
    QCOMPARE(key->echoMode(), QLineEdit::Password);
    QCOMPARE(key->maxLength(), 32);
    const QString typed = "00112233445566778899aabbccddeeff";
    QTest::keyClicks(key, typed);
    QTest::keyClicks(confirm, typed + "0");  // the 33rd is not taken
    QCOMPARE(key->text(), typed.toUpper());
    QCOMPARE(confirm->text(), typed.toUpper());
    const int before = page.Requests();
    page.Click("keyWriteButton");
    QCOMPARE(page.Requests(), before + 1);
    const auto bytes = KeyBytesFromText(typed.toUpper().toStdString());
    QVERIFY(bytes.has_value());
    const auto words = EncodeSignatureKey(*bytes);
    for (std::uint16_t i = 0; i < kSignatureKeyCount; ++i)
      QCOMPARE(page.link.m_sim.GetRegister(static_cast<std::uint16_t>(kSignatureKeyStart + i)), words[i]);
  }

  // Different key and confirmation: nothing is written, no file dialog
  // opens, and the confirmation field says why.
  void DifferentKeysWriteNothing() {
    SPage page;
    QVERIFY(page.Open());
    page.Find<QLineEdit>("keyEdit")->setText("ABCD");
    page.Find<QLineEdit>("keyConfirmEdit")->setText("ABCE");
    const int before = page.Requests();
    page.Click("keyWriteButton");
    QCOMPARE(page.Requests(), before);
    auto* balloon = page.panel->findChild<CBalloonTip*>("keyMismatchBalloon");
    QVERIFY(balloon);
    QVERIFY(balloon->isVisible());
    QCOMPARE(balloon->Title(), QStringLiteral("Неверные введенные данные"));
    QCOMPARE(balloon->Text(), QStringLiteral("Ключи не совпадают"));

    bool dialogOpened = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&dialogOpened] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        dialogOpened = true;
        modal->close();
      }
    });
    guard.start(2000);
    page.Click("keySaveToFileButton");
    QVERIFY(!dialogOpened);
    QVERIFY(!page.panel->findChild<QFileDialog*>());
  }

  // "..." loads a key file into both fields; Defaults put the default key
  // there and the default values into the block.
  void KeyFileAndDefaults() {
    TempDir dir;
    const auto path = dir / "a.key";
    {
      std::ofstream out(path, std::ios::binary);
      out.write("\x01\x02\xAB", 3);  // a short file reads as padded with zeros
    }
    SPage page;
    QVERIFY(page.Open());
    QTimer::singleShot(0, page.panel.get(), [&page, &path] {
      auto* dialog = page.panel->findChild<QFileDialog*>("keyFileDialog");
      if (!dialog) return;
      dialog->selectFile(QString::fromStdString(path.string()));
      static_cast<QDialog*>(dialog)->accept();
    });
    page.Click("keyLoadButton");
    const QString expected = QStringLiteral("0102AB") + QString(26, QLatin1Char('0'));
    QCOMPARE(page.Find<QLineEdit>("keyEdit")->text(), expected);
    QCOMPARE(page.Find<QLineEdit>("keyConfirmEdit")->text(), expected);

    page.Edit("rs2AddressEdit")->setText("99");
    page.Click("globalDefaultsButton");
    QCOMPARE(page.Edit("rs2AddressEdit")->text(), QStringLiteral("16"));
    QVERIFY(GlobalBlockRecord(page.panel->GlobalFields()) == DefaultGlobalParameters());
    const QString defaultKey = QString::fromStdString(DefaultSignatureKeyText());
    QCOMPARE(page.Find<QLineEdit>("keyEdit")->text(), defaultKey);
    QCOMPARE(page.Find<QLineEdit>("keyConfirmEdit")->text(), defaultKey);
    QVERIFY(Pink(page.Edit("rs2AddressEdit")));  // nothing was written
  }

  // With the running clock shown the pickers are disabled and follow the
  // logger's clock, asked for in the background at the address given.
  void ClockShowsTheLoggersTime() {
    SPage page;
    QVERIFY(page.Open());
    const STarvikDateTime fixed{12, 34, 9, 17, 5, 2031};
    const auto words = EncodeDateTime(fixed);
    for (std::uint16_t i = 0; i < kDateTimeCount; ++i)
      page.link.m_sim.SetRegister(static_cast<std::uint16_t>(kDateTimeStart + i), words[i]);
    page.panel->SetDeviceAddress(test::CSimLink::kAddress);
    auto* date = page.Find<QDateTimeEdit>("clockDatePicker");
    auto* time = page.Find<QDateTimeEdit>("clockTimePicker");
    QVERIFY(date->isEnabled());
    page.Click("showClockCheck");
    QVERIFY(!date->isEnabled());
    QVERIFY(!page.Find<QPushButton>("writeDateTimeButton")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(date->date(), QDate(2031, 5, 17), kWait);
    QCOMPARE(time->time(), QTime(9, 34, 12));
    page.Click("showClockCheck");
    QVERIFY(date->isEnabled());

    // Writing the pickers' date and time sets the logger's clock.
    date->setDate(QDate(2030, 1, 2));
    time->setTime(QTime(3, 4, 5));
    page.Click("writeDateTimeButton");
    QCOMPARE(page.link.m_sim.GetRegister(kDateTimeStart + 5), std::uint16_t{2030});
    QCOMPARE(page.link.m_sim.GetRegister(kDateTimeStart + 2), std::uint16_t{3});
  }
};

QTEST_MAIN(ArchivingParamsTest)
#include "ArchivingParamsTest.moc"
