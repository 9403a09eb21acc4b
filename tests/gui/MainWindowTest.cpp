#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "../support/TempDir.h"
#include "core/operations/BackgroundQueue.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

using namespace tarvik;

namespace {

void WriteLanguage(const TempDir& dir, const std::string& name, const std::string& file, const std::string& help) {
  dir.Write("lang/" + name + ".xml",
            "<l><resource><key>IDS_FILE</key><value>" + file +
                "</value></resource>"
                "<resource><key>IDS_HELP</key><value>" +
                help +
                "</value></resource>"
                "<resource><key>IDS_MENU_LOAD_SETTINGS</key><value>Load settings</value></resource>"
                "<resource><key>IDS_MAINFORM_CAPTION</key><value>" +
                name + " caption</value></resource></l>");
}

QStringList MenuTitles(QMainWindow& w) {
  QStringList titles;
  for (QAction* a : w.menuBar()->actions()) titles << a->text();
  return titles;
}

QAction* Find(QMainWindow& w, const char* name) { return w.findChild<QAction*>(name); }

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void RussianByDefault() {
    TempDir dir;
    CTarvikConfiguratorApp app(dir / "none");
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    QCOMPARE(w.windowTitle(), QStringLiteral("Конфигуратор Tarvik"));
    QCOMPARE(MenuTitles(w), (QStringList{"Файл", "Прибор", "Язык", "Помощь"}));
    QCOMPARE(Find(w, "actionLoadSettings")->text(), QStringLiteral("Загрузить настройки\tCtrl+O"));
    QCOMPARE(Find(w, "actionSaveSettings")->text(), QStringLiteral("Сохранить настройки\tCtrl+S"));
    QCOMPARE(Find(w, "actionExit")->text(), QStringLiteral("Выход\tAlt+F4"));
    QCOMPARE(Find(w, "actionReadAll")->text(), QStringLiteral("Считать все\tAlt+R"));
    QCOMPARE(Find(w, "actionSaveAll")->text(), QStringLiteral("Применить все\tAlt+W"));
    QCOMPARE(Find(w, "actionSaveModified")->text(), QStringLiteral("Применить измененные\tAlt+U"));
    QCOMPARE(Find(w, "actionSetDefault")->text(), QStringLiteral("Настройки по умолчанию\tAlt+D"));
    QCOMPARE(Find(w, "actionHelp")->text(), QStringLiteral("Справка\tF1"));
    QCOMPARE(Find(w, "actionGoToSite")->text(), QStringLiteral("Перейти на сайт Ravlen"));
    QCOMPARE(Find(w, "actionAbout")->text(), QStringLiteral("О программе..."));
    // Separators after "save settings", after "write changed", after the site.
    const auto file = w.findChild<QMenu*>("menuFile")->actions();
    QVERIFY(file.size() == 4 && file[2]->isSeparator());
    const auto device = w.findChild<QMenu*>("menuDevice")->actions();
    QVERIFY(device.size() == 5 && device[3]->isSeparator());
    const auto help = w.findChild<QMenu*>("menuHelp")->actions();
    QVERIFY(help.size() == 4 && help[2]->isSeparator());
    // Only the default item when there are no language files.
    QCOMPARE(w.LanguageMenu()->actions().size(), 1);
    QVERIFY(Find(w, "languageDefault")->isChecked());
  }

  void StoredLanguageAndSwitchingRelabelsAtOnce() {
    TempDir dir;
    WriteLanguage(dir, "English", "File", "Help");
    WriteLanguage(dir, "Deutsch", "Datei", "Hilfe");
    CTarvikConfiguratorApp app(dir / "lang");
    SAppSettings& settings = app.Settings();
    const CLocalization& loc = app.Localization();
    settings.language = "English";
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");

    const auto items = w.LanguageMenu()->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[1]->text(), QStringLiteral("Deutsch"));  // file-name order
    QCOMPARE(items[2]->text(), QStringLiteral("English"));
    QVERIFY(items[2]->isChecked());
    QVERIFY(!items[0]->isChecked());
    QCOMPARE(MenuTitles(w), (QStringList{"File", "Прибор", "Язык", "Help"}));
    QCOMPARE(Find(w, "actionLoadSettings")->text(), QStringLiteral("Load settings\tCtrl+O"));
    QCOMPARE(w.windowTitle(), QStringLiteral("English caption"));

    items[1]->trigger();
    QCOMPARE(MenuTitles(w), (QStringList{"Datei", "Прибор", "Язык", "Hilfe"}));
    QVERIFY(items[1]->isChecked() && !items[2]->isChecked());
    QCOMPARE(settings.language, std::string("Deutsch"));
    QCOMPARE(loc.GetLanguageName(), std::string("Deutsch"));

    items[0]->trigger();
    QCOMPARE(MenuTitles(w), (QStringList{"Файл", "Прибор", "Язык", "Помощь"}));
    QCOMPARE(items[0]->text(), QStringLiteral("По умолчанию"));
    QVERIFY(items[0]->isChecked() && !items[1]->isChecked());
    QVERIFY(settings.language.empty());
  }

  void StoredNameMatchesOnlyWithTheSameCase() {
    TempDir dir;
    WriteLanguage(dir, "English", "File", "Help");
    CTarvikConfiguratorApp app(dir / "lang");
    app.Settings().language = "english";
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    QVERIFY(Find(w, "languageDefault")->isChecked());
    QCOMPARE(MenuTitles(w).first(), QStringLiteral("Файл"));
  }

  void AtMostAHundredLanguages() {
    TempDir dir;
    for (int i = 0; i < 105; ++i) dir.Write("lang/L" + std::to_string(1000 + i) + ".xml", "<l/>");
    CTarvikConfiguratorApp app(dir / "lang");
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    QCOMPARE(w.LanguageMenu()->actions().size(), 101);
  }

  void ClosingWritesTheSettingsExitDoesNot() {
    TempDir dir;
    WriteLanguage(dir, "English", "File", "Help");
    const auto path = dir / "deep" / "folder" / "settings.cfg";
    {
      CTarvikConfiguratorApp app(dir / "lang");
      CTarvikConfiguratorDlg w(app, path);
      w.show();
      w.LanguageMenu()->actions()[1]->trigger();
      Find(w, "actionExit")->trigger();
      QVERIFY(!w.isVisible());
      QVERIFY(!std::filesystem::exists(path));
    }
    {
      CTarvikConfiguratorApp app(dir / "lang");
      CTarvikConfiguratorDlg w(app, path);
      w.show();
      w.LanguageMenu()->actions()[1]->trigger();
      // The link has no port: the request waits until the window stops the
      // application's queue as it closes.
      QVERIFY(app.Queue().Enqueue(SBackgroundRequest{}));
      QVERIFY(w.close());
      QCOMPARE(app.Queue().PendingCount(), std::size_t{0});
      QVERIFY(!app.Settings().polling_allowed);
      SAppSettings back;
      QVERIFY(ReadSettingsFile(back, path));
      QCOMPARE(back.language, std::string("English"));
    }
    {
      // A console run never writes the settings.
      CTarvikConfiguratorApp app(dir / "lang");
      app.Settings().application_mode = 1;
      app.Settings().language = "Changed";
      CTarvikConfiguratorDlg w(app, path);
      QVERIFY(w.close());
      SAppSettings back;
      QVERIFY(ReadSettingsFile(back, path));
      QCOMPARE(back.language, std::string("English"));
    }
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
