/*
 * Checks the main window with no logger behind it: its texts and language switching, layout, key
 * and menu commands, field bounds, and what reaches the settings file. A test builds the
 * application object, adjusts its settings record where the start state matters, and then
 * constructs the window, which takes that state up. Commands that open a modal dialog do not
 * return until it closes, so the helpers queue the operator's answer on a timer before the command
 * is triggered. Results are read back from the widgets, from the shared settings record, or from a
 * settings file loaded into a fresh record.
 */
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "../support/TempDir.h"
#include "core/operations/BackgroundQueue.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/shell/MainWindowTexts.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/controls/BalloonTip.h"
#include "gui/controls/ColorEdit.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

using namespace tarvik;

namespace {

// Writes a language file with just four texts, so a test can tell translated labels from those
// that fall back to the built-in Russian. The arguments go into the XML unescaped and must not
// contain markup characters such as & or <.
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

// Titles come in menu bar order, so comparing the whole list checks the order and the number of
// menus as well as their texts.
QStringList MenuTitles(QMainWindow& w) {
  QStringList titles;
  for (QAction* a : w.menuBar()->actions()) titles << a->text();
  return titles;
}

// Searches all descendants of the window by object name and gives null for an unknown one. Callers
// use the result directly, so the name must exist.
QAction* Find(QMainWindow& w, const char* name) { return w.findChild<QAction*>(name); }

// Fills in the file dialog the window is about to open with `path` and
// accepts it (or cancels it when `path` is empty).
void AnswerFileDialog(const QString& path) {
  // Call this before triggering the command: the timer fires inside the dialog's own event loop
  // while the trigger is still blocked. The path is captured by value because this function has
  // returned by then.
  QTimer::singleShot(0, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      // The active modal widget may be missing or of another kind, so the attempt is queued again
      // for the next pass of the event loop. It repeats until a file dialog shows, so each call
      // needs a command that opens one.
      AnswerFileDialog(path);  // not open yet
      return;
    }
    QCOMPARE(dialog->objectName(), QStringLiteral("configFileDialog"));
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("cfg"));
    if (path.isEmpty()) {
      dialog->reject();
      return;
    }
    // Typed in and confirmed, as the operator does.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
  });
}

// Accepts the next message box and hands back its text. The string must stay alive until the box
// has closed, since it is written from the timer.
void CloseMessageBox(QString* text) {
  QTimer::singleShot(0, [text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      // A file dialog that is still open fails the cast too, so this can be queued together with
      // AnswerFileDialog and simply waits its turn.
      CloseMessageBox(text);
      return;
    }
    *text = box->text();
    box->accept();
  });
}

}  // namespace

// Each private slot is one test with its own folder, application and window, so no settings carry
// over between tests. They are declared in that order because destruction runs in reverse: the
// window goes before the application it uses, and the folder goes last.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The language folder named here is never created, so the labels can only be the built-in ones.
  // The shortcut after the tab character is part of the action's text and is compared with it.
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
    // A separator counts as an action: load, save, separator and exit make 4, with the separator
    // at index 2. The size is tested first so that the index is valid.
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
    // Set before the window is constructed, because the stored language is applied during
    // construction.
    settings.language = "English";
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");

    // The same action pointers are used after each switch below, so switching must relabel and
    // recheck the existing items rather than rebuild the menu.
    const auto items = w.LanguageMenu()->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[1]->text(), QStringLiteral("Deutsch"));  // file-name order
    QCOMPARE(items[2]->text(), QStringLiteral("English"));
    QVERIFY(items[2]->isChecked());
    QVERIFY(!items[0]->isChecked());
    // The file has no texts for the two middle menus, so they stay Russian between the translated
    // ones.
    QCOMPARE(MenuTitles(w), (QStringList{"File", "Прибор", "Язык", "Help"}));
    QCOMPARE(Find(w, "actionLoadSettings")->text(), QStringLiteral("Load settings\tCtrl+O"));
    QCOMPARE(w.windowTitle(), QStringLiteral("English caption"));

    items[1]->trigger();
    QCOMPARE(MenuTitles(w), (QStringList{"Datei", "Прибор", "Язык", "Hilfe"}));
    QVERIFY(items[1]->isChecked() && !items[2]->isChecked());
    // The choice goes both to the settings record, which is what gets saved, and to the live
    // localization.
    QCOMPARE(settings.language, std::string("Deutsch"));
    QCOMPARE(loc.GetLanguageName(), std::string("Deutsch"));

    // The default item goes back to the built-in texts and clears the stored name. Its own label
    // is checked too, as it belongs to the relabelled texts.
    items[0]->trigger();
    QCOMPARE(MenuTitles(w), (QStringList{"Файл", "Прибор", "Язык", "Помощь"}));
    QCOMPARE(items[0]->text(), QStringLiteral("По умолчанию"));
    QVERIFY(items[0]->isChecked() && !items[1]->isChecked());
    QVERIFY(settings.language.empty());
  }

  void ToolbarTabsAndPanels() {
    TempDir dir;
    CTarvikConfiguratorApp app(dir / "none");
    // Stopped before construction, so the window comes up with no link running and the indicator
    // starts hidden.
    app.Settings().link_started = false;
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    QStringList buttons;
    // Separators and other actions without a text are skipped, which leaves the command buttons in
    // toolbar order.
    for (QAction* a : w.findChild<QToolBar*>("toolbar")->actions())
      if (!a->text().isEmpty()) buttons << a->text();
    QCOMPARE(buttons, (QStringList{"Считать все", "Применить все", "Применить измененные", "Сохранить в файл",
                                   "Загрузить из файла", "Пуск / Стоп"}));
    // The link indicator is hidden while the link is stopped and takes no clicks.
    auto* indicator = w.findChild<QToolButton*>("linkIndicator");
    // The button and the toolbar action that holds it are checked separately, as the action's
    // visibility decides whether the toolbar shows the button.
    QVERIFY(indicator && !indicator->isVisible());
    QVERIFY(!w.findChild<QAction*>("linkIndicatorAction")->isVisible());
    QVERIFY(indicator->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(indicator->text(), QStringLiteral("Связь не установлена"));

    auto* tabs = w.findChild<QTabWidget*>("tabs");
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i) names << tabs->tabText(i);
    QCOMPARE(names, (QStringList{"Настройки", "Диспетчер файлов", "Результат измерения", "Общие параметры архивации",
                                 "Настройки токовых входов", "Синхронизация карты памяти"}));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->currentWidget(), w.Page(CTarvikConfiguratorDlg::EPage::kSettings));

    // The least size at this screen's resolution, and the panels' places.
    const double sx = w.logicalDpiX() / 96.0, sy = w.logicalDpiY() / 96.0;
    // The least size is 1185 by 780 at 96 dpi and scales with the screen: at 120 dpi the factor is
    // 1.25, which gives 1481 by 975.
    QCOMPARE(w.minimumSize(), QSize(qRound(1185 * sx), qRound(780 * sy)));
    // Asks for less than the minimum, which the window must refuse.
    w.resize(200, 200);
    QVERIFY(w.width() >= w.minimumWidth());
    auto* right = w.findChild<QWidget*>("connectionPanel");
    auto* status = w.findChild<QWidget*>("statusPanel");
    QVERIFY(right && status);
    // Geometry is relative to the parent widget, so these comparisons hold only while the tabs and
    // both panels share one parent.
    QVERIFY(right->geometry().left() >= tabs->geometry().right());
    QVERIFY(status->geometry().top() >= tabs->geometry().bottom());
    QVERIFY(status->geometry().right() < right->geometry().left());
    // All six tabs fit beside the connection panel.
    QVERIFY(tabs->tabBar()->sizeHint().width() <= tabs->width());
  }

  void ConfigurationFilesRoundTripThroughThePanels() {
    TempDir dir;
    CTarvikConfiguratorApp app(dir / "none");
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    SAppSettings& settings = app.Settings();
    settings.link_started = false;
    // A panel that shows a device address, as the connection panel does.
    int shown = 16;
    bool marked = false;
    auto& steps = w.CommandSteps();
    // The steps stand in for a page: store copies the shown value into the record, show copies the
    // record back to the page. That makes it visible when each command runs them.
    steps.Register(EPageStep::kNetParamsStore, [&] { settings.device_address = shown; });
    steps.Register(EPageStep::kNetParamsShow, [&] { shown = settings.device_address; });
    steps.Register(EPageStep::kChannelsMarkChanged, [&] { marked = true; });

    const QString file = QString::fromStdString((dir / "site").string());
    shown = 42;
    AnswerFileDialog(file);
    Find(w, "buttonSaveToFile")->trigger();
    // Saving runs the store step, which puts 42 in the record for the file, and then the record
    // returns to 16. Without that the program would take unsent values for those in the logger.
    QCOMPARE(settings.device_address, std::int32_t{16});  // the record keeps what the logger has
    SAppSettings saved;
    QVERIFY(ReadSettingsFile(saved, dir / "site.cfg"));  // the default extension was added
    QCOMPARE(saved.device_address, std::int32_t{42});

    // A value that is neither in the file nor in the record, so the 42 below can only have come
    // from the file.
    shown = 7;
    AnswerFileDialog(file + ".cfg");
    Find(w, "actionLoadSettings")->trigger();
    QCOMPARE(shown, 42);
    // Loaded values are on the pages but not in the logger, so the channels have to be marked as
    // changed.
    QVERIFY(marked);
    // The show step saw 42 in the record, yet after the load the record holds 16 again.
    QCOMPARE(settings.device_address, std::int32_t{16});
    QVERIFY(!settings.link_started);

    // A file that is not settings: the operator is told, nothing changes.
    dir.Write("broken.cfg", "no xml");
    // Reset after the successful load, so that a mark made by the failed one would be noticed.
    marked = false;
    QString message;
    AnswerFileDialog(QString::fromStdString((dir / "broken.cfg").string()));
    CloseMessageBox(&message);
    Find(w, "buttonReadFromFile")->trigger();
    QVERIFY(message.startsWith(QStringLiteral("Не удается открыть файл")));
    QVERIFY(!marked);
    QCOMPARE(shown, 42);

    // Cancelled: nothing happens.
    AnswerFileDialog(QString());
    // The page still shows 42, so a store step that leaked into the record would make the next
    // check fail.
    Find(w, "actionSaveSettings")->trigger();
    QCOMPARE(settings.device_address, std::int32_t{16});
  }

  // The window's keys run the commands of its tables: the device commands
  // through the pages' steps, the file manager's keys reach the file manager;
  // a modal dialog of a command keeps them away until it closes.
  void KeysRunTheirCommands() {
    TempDir dir;
    CTarvikConfiguratorApp app(dir / "none");
    app.Settings().link_started = false;
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    w.activateWindow();
    // Shortcuts work only in the active window, so the keys must wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    int defaults = 0;
    std::vector<EMainCommand> fileManager;
    w.CommandSteps().Register(EPageStep::kChannelsDefaults, [&] { ++defaults; });
    w.SetFileManagerCommand([&](EMainCommand c) { fileManager.push_back(c); });

    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(defaults, 1);
    Find(w, "actionSetDefault")->trigger();
    QCOMPARE(defaults, 2);
    QTest::keyClick(&w, Qt::Key_F5);
    QTest::keyClick(&w, Qt::Key_F7);
    QTest::keyClick(&w, Qt::Key_Delete);
    QTest::keyClick(&w, Qt::Key_F8);
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    // Five keys give five commands in the order pressed; Delete and F8 both map to the delete
    // command, hence the repeated entry.
    QCOMPARE(fileManager, (std::vector<EMainCommand>{EMainCommand::kFileManagerCopy,
                                                     EMainCommand::kFileManagerCreateFolder,
                                                     EMainCommand::kFileManagerDelete, EMainCommand::kFileManagerDelete,
                                                     EMainCommand::kFileManagerRefresh}));

    // While a command's dialog is open its keys do not start another.
    int keysInDialog = 0;
    // Queued before the load command is triggered, since that call blocks until the dialog is
    // rejected here. Capturing locals by reference works for the same reason.
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      QVERIFY(modal);
      QTest::keyClick(modal, Qt::Key_D, Qt::AltModifier);
      // Copies the count while the dialog is open. The variable starts at 0, so the 2 expected
      // later proves both that this ran and that Alt+D did not raise the count to 3.
      keysInDialog = defaults;
      qobject_cast<QFileDialog*>(modal)->reject();
    });
    Find(w, "actionLoadSettings")->trigger();
    QCOMPARE(keysInDialog, 2);
  }

  // A modem delay or repeat count typed out of its bounds gets its balloon,
  // turns pink and stays pink, and closing the window does not write it to
  // the settings file.
  void ModemFieldsOutOfBoundsArePinkAndNotWrittenOnClose() {
    TempDir dir;
    const auto path = dir / "settings.cfg";
    CTarvikConfiguratorApp app(dir / "none");
    SAppSettings& settings = app.Settings();
    settings.link_started = false;
    settings.connection_type = 0;  // the modem: its fields show
    settings.modem_delay = 1000;
    settings.modem_repeat_count = 4;
    CTarvikConfiguratorDlg w(app, path);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    constexpr std::uint32_t kPink = 0xFFE1E1;
    // Selecting everything first makes the typed keys replace the old value. Real key events are
    // used because the fields check the text as it is typed.
    auto type = [&w](const char* name, const QString& text) {
      auto* edit = w.findChild<CColorEdit*>(name);
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, text);
      return edit;
    };
    // Key by key 2, 20, 200 and 2000 are taken as typed; 20000 is not.
    CColorEdit* delay = type("modemDelayEdit", "20000");
    QCOMPARE(settings.modem_delay, std::uint16_t{2000});
    QCOMPARE(delay->BkColor(), kPink);
    w.findChild<CColorEdit*>("modemRepeatCountEdit")->setFocus();
    QVERIFY(delay->Balloon() && delay->Balloon()->isVisible());  // the delay lost the focus
    QCOMPARE(delay->Balloon()->Text(), QStringLiteral("Должно быть число в пределах от 0 до 10000"));
    CColorEdit* repeat = type("modemRepeatCountEdit", "3");
    // A 3 is already out of bounds here, so the field turns pink and the record keeps the 4 it
    // started with.
    QCOMPARE(repeat->BkColor(), kPink);
    // Working in another field must not clear the mark on the delay.
    QCOMPARE(delay->BkColor(), kPink);

    QVERIFY(w.close());
    SAppSettings back;
    QVERIFY(ReadSettingsFile(back, path));
    // The file gets the last value accepted, 2000, and neither the 20000 still in the field nor
    // the 1000 from the start.
    QCOMPARE(back.modem_delay, std::uint16_t{2000});
    QCOMPARE(back.modem_repeat_count, 4);
  }

  // The live values are read at least 200 ms apart: a shorter interval set
  // in the field becomes 200 with the field's bounds balloon, and one in the
  // settings record is raised to it at start.
  void LiveValuesIntervalIsAtLeast200Ms() {
    TempDir dir;
    CTarvikConfiguratorApp app(dir / "none");
    SAppSettings& settings = app.Settings();
    settings.link_started = false;
    // Below the minimum, so construction has to raise the record, the field and the timer alike to
    // 200.
    settings.operational_data_read_interval = 0;
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Index 2 is the measurement results tab. A field on a page that is not current is hidden and
    // cannot take the focus.
    w.findChild<QTabWidget*>("tabs")->setCurrentIndex(2);
    auto* edit = w.findChild<QLineEdit*>("intervalEdit");
    auto* timer = w.findChild<QTimer*>("liveValuesTimer");
    auto balloon = [edit]() -> CBalloonTip* {
      auto* validated = qobject_cast<CColorEdit*>(edit);
      // A field that has no balloon yet and one whose balloon is hidden both give null, so a case
      // only asks whether a balloon shows now.
      return validated && validated->Balloon() && validated->Balloon()->isVisible() ? validated->Balloon() : nullptr;
    };
    QVERIFY(edit && timer);
    QCOMPARE(settings.operational_data_read_interval, std::uint16_t{200});
    QCOMPARE(edit->text(), QStringLiteral("200"));
    QCOMPARE(timer->interval(), 200);

    const struct {
      const char* typed;
      int interval;
      bool balloon;
    } cases[] = {{"1500", 1500, false}, {"0", 200, true}, {"150", 200, true}, {"250", 250, false}};
    // The order matters: 150 must bring the balloon up although the field already reads 200 after
    // the 0, and 250 must leave none showing from the case before.
    for (const auto& c : cases) {
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, QString::fromLatin1(c.typed));
      // Return commits the typed interval, as the set button would; the record, the field and the
      // timer must then agree.
      QTest::keyClick(edit, Qt::Key_Return);
      QCOMPARE(settings.operational_data_read_interval, std::uint16_t(c.interval));
      QCOMPARE(edit->text(), QString::number(c.interval));
      QCOMPARE(timer->interval(), c.interval);
      QCOMPARE(balloon() != nullptr, c.balloon);
      // The upper bound is the largest value the 16-bit setting can hold.
      if (c.balloon) QCOMPARE(balloon()->Text(), QStringLiteral("Должно быть число в пределах от 200 до 65535"));
    }
  }

  void StoredNameMatchesOnlyWithTheSameCase() {
    TempDir dir;
    WriteLanguage(dir, "English", "File", "Help");
    CTarvikConfiguratorApp app(dir / "lang");
    app.Settings().language = "english";
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    // The stored "english" differs from the file's name in its first letter only, yet the window
    // falls back to the default item and the Russian texts.
    QVERIFY(Find(w, "languageDefault")->isChecked());
    QCOMPARE(MenuTitles(w).first(), QStringLiteral("Файл"));
  }

  void AtMostAHundredLanguages() {
    TempDir dir;
    // Files without any texts still count as languages. Numbering from 1000 keeps the names the
    // same length, so file-name order is also numeric order.
    for (int i = 0; i < 105; ++i) dir.Write("lang/L" + std::to_string(1000 + i) + ".xml", "<l/>");
    CTarvikConfiguratorApp app(dir / "lang");
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    // Of the 105 files 100 get an item, and the default item makes 101.
    QCOMPARE(w.LanguageMenu()->actions().size(), 101);
  }

  void ClosingWritesTheSettingsExitDoesNot() {
    TempDir dir;
    WriteLanguage(dir, "English", "File", "Help");
    // Neither folder exists yet, so the save on close has to create both.
    const auto path = dir / "deep" / "folder" / "settings.cfg";
    {
      CTarvikConfiguratorApp app(dir / "lang");
      CTarvikConfiguratorDlg w(app, path);
      w.show();
      // Item 0 is the default, so item 1 is English. This changes the settings, which gives Exit
      // something it could have written.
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
      // Closing drops the waiting request instead of trying to carry it out, and turns polling off
      // so that no new ones follow.
      QCOMPARE(app.Queue().PendingCount(), std::size_t{0});
      QVERIFY(!app.Settings().polling_allowed);
      SAppSettings back;
      QVERIFY(ReadSettingsFile(back, path));
      QCOMPARE(back.language, std::string("English"));
    }
    {
      // A console run never writes the settings.
      CTarvikConfiguratorApp app(dir / "lang");
      // This block relies on the file the previous one wrote: it must still say English after the
      // close, although the record was changed. The window is never shown, but close() delivers
      // its close event all the same.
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

// Supplies main(), which creates the application object and runs the private slots in the order
// they are declared. The moc file is included after it because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
