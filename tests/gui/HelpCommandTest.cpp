#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/TempDir.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

using namespace tarvik;

// Takes the place of the desktop's file opener and keeps what it was asked to open.
class OpenedUrls : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls << url; }
};

namespace {

// A help folder beside the test program, where the window looks first (as
// the installed program finds its own beside it); removed at the end.
class HelpBesideProgram {
 public:
  HelpBesideProgram() : m_folder(ExecutableFolder() / "help") {
    std::filesystem::create_directories(m_folder);
    Write("Tarvik.html");
    Write("Tarvik.English.html");
  }
  ~HelpBesideProgram() {
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
  }
  QUrl Url(const char* name) const { return QUrl::fromLocalFile(QString::fromStdString((m_folder / name).string())); }

 private:
  void Write(const char* name) { std::ofstream(m_folder / name) << "<!doctype html><title>" << name << "</title>"; }
  std::filesystem::path m_folder;
};

}  // namespace

class HelpCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QDesktopServices::setUrlHandler("file", &m_opened, "Open"); }
  void cleanup() {
    QDesktopServices::unsetUrlHandler("file");
    m_opened.urls.clear();
  }

  // F1 and the Help menu open the help document of the active language, or
  // the built-in language's one when the language has none.
  void OpensTheActiveLanguagesDocument() {
    HelpBesideProgram help;
    TempDir dir;
    dir.Write("lang/English.xml", "<l><resource><key>IDS_HELP</key><value>Help</value></resource></l>");
    dir.Write("lang/Deutsch.xml", "<l><resource><key>IDS_HELP</key><value>Hilfe</value></resource></l>");
    CTarvikConfiguratorApp app(dir / "lang");
    app.Settings().language = "English";
    app.Settings().link_started = false;  // no logger here: the link stays stopped
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(m_opened.urls, (QList<QUrl>{help.Url("Tarvik.English.html")}));

    const auto languages = w.LanguageMenu()->actions();  // built-in, Deutsch, English
    languages[1]->trigger();
    w.findChild<QAction*>("actionHelp")->trigger();
    languages[0]->trigger();
    w.findChild<QAction*>("actionHelp")->trigger();
    QCOMPARE(m_opened.urls,
             (QList<QUrl>{help.Url("Tarvik.English.html"), help.Url("Tarvik.html"), help.Url("Tarvik.html")}));
  }

 private:
  OpenedUrls m_opened;
};

QTEST_MAIN(HelpCommandTest)
#include "HelpCommandTest.moc"
