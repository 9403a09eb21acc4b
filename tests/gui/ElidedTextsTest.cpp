// Texts of the main window that can be wider than their place: a long port
// path in the connection panel and a state line with many start causes and
// flags in the status pane. Each shows what fits its label, the whole text
// in its tooltip, and fits again when the window is resized.
#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "SimulatedLogger.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/devicelink/TarvikState.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/controls/ElidedLabel.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

using namespace tarvik;

namespace {

constexpr int kWait = 15000;

// What a USB adapter's port is called under /dev/serial/by-id.
const char kById[] = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

// What a label draws, row by row, and the width it has for a row: a plain
// label draws its text as it is.
QStringList ShownRows(const QLabel& label) {
  const auto* elided = qobject_cast<const CElidedLabel*>(&label);
  return (elided ? elided->ShownText() : label.text()).split(QLatin1Char('\n'));
}

int RowWidth(const QLabel& label) {
  const auto* elided = qobject_cast<const CElidedLabel*>(&label);
  return elided ? elided->TextWidth() : label.contentsRect().width();
}

// Every row the label draws is no wider than the label's room for it.
bool RowsFit(const QLabel& label) {
  const QFontMetrics metrics = label.fontMetrics();
  for (const QString& row : ShownRows(label)) {
    if (metrics.horizontalAdvance(row) > RowWidth(label)) return false;
  }
  return true;
}

bool IsElided(const QLabel& label) { return ShownRows(label) != label.text().split(QLatin1Char('\n')); }

struct SLanguage {
  const char* name;
  QString causesLabel;
  QString netErrorItem;
  QString flagsItem;
  QString lineSettings;
  QString copy;
};

}  // namespace

class ElidedTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void LongPortPathAndFullStateLineFitTheirLabels() {
    const SLanguage languages[] = {
        {"", QStringLiteral("Причина последнего старта: "), QStringLiteral("Последняя сетевая ошибка: 65535."),
         QStringLiteral("Флаги статуса: Отказ FLASH; Потеря данных архивирования; Карта памяти отсутствует."),
         QStringLiteral("(RS-232)  115200-8-1-Нет"), QStringLiteral("Копировать")},
        {"English", QStringLiteral("Last start cause: "), QStringLiteral("Last network error: 65535."),
         QStringLiteral("Status flags: FLASH failure; Archiving data lost; No memory card."),
         QStringLiteral("(RS-232)  115200-8-1-None"), QStringLiteral("Copy")},
    };
    for (const SLanguage& language : languages) {
      TempDir dir;
      std::filesystem::create_directories(dir / "dev/serial/by-id");
      SSimSettings s;
      s.link = dir / "dev/serial/by-id" / kById;
      s.address = 16;
      s.baud = 115200;
      CSimulatedLogger sim(s);
      // Every start cause set, and three status flags.
      sim.SetRegister(kTarvikStateStart, 0x3F);
      sim.SetRegister(kTarvikStateStart + 1, 65535);
      sim.SetRegister(kTarvikStateStart + 0x12, 0x800A);
      QVERIFY(sim.Start());
      CTarvikConfiguratorApp app(std::filesystem::path(QT_TESTCASE_SOURCEDIR) / ".." / "resources" / "Localization");
      SAppSettings& settings = app.Settings();
      settings.language = language.name;
      settings.com_port = sim.PortPath();
      settings.connection_type = 1;
      settings.port_speed = 9;
      settings.device_address = 16;
      settings.link_started = true;
      CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));

      // The port: cut in its middle, so that the adapter's end stays in view;
      // the line's settings on their own row.
      auto* link = w.findChild<QLabel*>("linkParametersText");
      QVERIFY(link);
      QTRY_VERIFY_WITH_TIMEOUT(link->isVisible(), kWait);
      const QString path = QString::fromStdString(sim.PortPath());
      QVERIFY(RowsFit(*link));
      QCOMPARE(link->toolTip(), link->text());
      QVERIFY(IsElided(*link));
      QCOMPARE(link->text(), path + QLatin1Char('\n') + language.lineSettings);
      const QStringList linkRows = ShownRows(*link);
      QCOMPARE(linkRows.size(), 2);
      QVERIFY2(linkRows[0].endsWith(QStringLiteral("-if00-port0")), qPrintable(linkRows[0]));
      QVERIFY2(linkRows[0].startsWith(path.left(4)), qPrintable(linkRows[0]));
      QCOMPARE(linkRows[1], language.lineSettings);

      // The state line: too long for its two rows at the least window size.
      auto* state = w.findChild<QLabel*>("stateLine");
      QVERIFY(state);
      QTRY_VERIFY_WITH_TIMEOUT(state->text().startsWith(language.causesLabel), kWait);
      QVERIFY(RowsFit(*state));
      QCOMPARE(state->toolTip(), state->text());
      QVERIFY(IsElided(*state));
      const QStringList full = state->text().split(QLatin1Char('\n'));
      const QStringList rows = ShownRows(*state);
      QCOMPARE(rows.size(), 2);
      // A row gives way from its first item: the network error however many
      // causes are set, and the flags beside the signature, stay whole.
      QVERIFY2(full[0].endsWith(language.netErrorItem), qPrintable(full[0]));
      QVERIFY2(full[1].endsWith(language.flagsItem), qPrintable(full[1]));
      QVERIFY2(rows[0].endsWith(language.netErrorItem), qPrintable(rows[0]));
      QVERIFY2(rows[1].endsWith(language.flagsItem), qPrintable(rows[1]));

      // A wider window: the line fits again, whole, and needs no tooltip.
      w.resize(3 * w.width(), w.height());
      QTRY_COMPARE(ShownRows(*state), state->text().split(QLatin1Char('\n')));
      QVERIFY(!IsElided(*state));
      QVERIFY(state->toolTip().isEmpty());
      // Narrow again: cut again.
      w.resize(w.minimumSize());
      QTRY_VERIFY(IsElided(*state));
      QVERIFY(RowsFit(*state));
      QCOMPARE(state->toolTip(), state->text());

      // A cut line is copied whole from its menu (the memory signature, a
      // long path), named in the active language.
      for (QLabel* label : {state, link}) {
        auto* copy = label->findChild<QAction*>("copyTextAction");
        QVERIFY(copy);
        QCOMPARE(label->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(copy->text(), language.copy);
        QGuiApplication::clipboard()->clear();
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), label->text());
      }
    }
  }
};

QTEST_MAIN(ElidedTextsTest)
#include "ElidedTextsTest.moc"
