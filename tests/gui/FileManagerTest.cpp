// The file manager page on its own: a local temporary folder on the left and
// the simulated logger's memory card on the right, driven as an operator
// drives them.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "SimLink.h"
#include "ModalWatch.h"
#include "SimulatedLogger.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/operations/BackgroundQueue.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/filemanager/CreateFolderDlg.h"
#include "gui/filemanager/FileManagerCtrl.h"
#include "gui/filemanager/FilePanelCtrl.h"
#include "gui/operations/LongRunDlgBase.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

using namespace tarvik;
using tarvik::test::WhenModal;
using tarvik::test::CSimLink;

namespace {

constexpr int kWait = 15000;

// Answers the message box named `name` with `button`, keeping its text.
void AnswerBox(QObject& watcher, const QString& name, QMessageBox::StandardButton button, QString* text = nullptr) {
  WhenModal(watcher, name, [button, text](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (text) *text = box->text();
    QTest::mouseClick(box->button(button), Qt::LeftButton);
  });
}

QStringList Names(const CFilePanelCtrl* list) {
  QStringList names;
  for (const CFileFolderInfo& row : list->Rows()) names << QString::fromStdString(row.findData.name);
  return names;
}

QString Cell(const CFilePanelCtrl* list, int row, int column) { return list->CellText(row, column); }

void DoubleClickRow(CFilePanelCtrl* list, const std::string& name) {
  const int row = list->RowOf(name);
  QVERIFY(row >= 0);
  const QPoint at = list->RowRect(row).center();
  // As the system sends a double click: a click, then the second press.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The busy dialogs (of every kind) that showed while it watched.
class CBusyDialogs : public QObject {
 public:
  CBusyDialogs() { qApp->installEventFilter(this); }
  ~CBusyDialogs() override { qApp->removeEventFilter(this); }
  int shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<CLongRunDlgBase*>(watched)) ++shown;
    return false;
  }
};

// A local folder and a memory card, the logger serving it, and the page.
struct SPage {
  TempDir dir;
  CSimLink link;
  SAppSettings settings;
  // The languages of the source tree; Russian until one is chosen.
  CLocalization localization{std::filesystem::path(QT_TESTCASE_SOURCEDIR) / ".." / "resources" / "Localization"};
  std::unique_ptr<CBackgroundQueue> queue;
  std::unique_ptr<CFileManagerCtrl> page;
  std::vector<std::pair<char, int>> cardWork;
  // What waits for a modal window stops waiting with the test.
  QObject watcher;  // '+' starts, '-' ends, with the level

  SPage() : link(CSimLink::CardSettings(MakeCard(dir))) {}

  static std::filesystem::path MakeCard(const TempDir& dir) {
    dir.Write("card/2026/03/D0301.CSV", "date;value\n01.03.2026;1\n");
    dir.Write("card/DAY.CSV", std::string(3000, 'x') + "\nend\n");
    dir.Write("card/OLD.TXT", "old");
    dir.Write("local/sub/inner.txt", "inner");
    dir.Write("local/A.CSV", "a");
    dir.Write("local/b.csv", "bb");
    dir.Write("local/notes.txt", std::string(1536, 'n'));
    return dir / "card";
  }

  bool Start() {
    if (!link.Open()) return false;
    settings.device_address = CSimLink::kAddress;
    queue = std::make_unique<CBackgroundQueue>(link.m_link, settings);
    page = std::make_unique<CFileManagerCtrl>(settings, SDeviceCommandContext{link.m_link, *queue, localization},
                                              (dir / "local").string());
    page->SetCardWorkCallbacks([this](EInterruptLevel level) { cardWork.emplace_back('+', static_cast<int>(level)); },
                               [this](EInterruptLevel level) { cardWork.emplace_back('-', static_cast<int>(level)); });
    page->resize(1200, 700);
    page->show();
    return QTest::qWaitForWindowExposed(page.get()) && WaitListed();
  }

  // The local listing on its worker has reached the list.
  bool WaitListed() {
    return QTest::qWaitFor([this] { return !page->IsLocalListing(); }, kWait);
  }

  std::string Local() const { return (dir / "local").string() + "/"; }
  CFilePanelCtrl* LocalList() const { return page->LocalList(); }
  CFilePanelCtrl* CardList() const { return page->CardList(); }
  bool Enabled(EFileManagerButton button) const { return page->Button(button)->isEnabled(); }

  void Focus(CFilePanelCtrl* list) {
    page->activateWindow();
    list->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(list->hasFocus());
  }
};

}  // namespace

class FileManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void ListsBothSidesAndGoesBackUpToTheFolderItCameFrom() {
    SPage p;
    QVERIFY(p.Start());
    QCOMPARE(p.page->LocalFolder(), p.Local());
    QCOMPARE(p.page->findChild<QLabel*>("localPathLabel")->text(), QString::fromStdString(p.Local()));
    // ".." first, folders before files, files by name without regard to case.
    QCOMPARE(Names(p.LocalList()), (QStringList{"..", "sub", "A.CSV", "b.csv", "notes.txt"}));
    const int notes = p.LocalList()->RowOf("notes.txt");
    QCOMPARE(Cell(p.LocalList(), notes, 1), QStringLiteral("notes"));
    QCOMPARE(Cell(p.LocalList(), notes, 2), QStringLiteral("txt"));
    QCOMPARE(Cell(p.LocalList(), notes, 3), QStringLiteral("1.50 KB"));
    QCOMPARE(p.LocalList()->ColumnTitle(1), QStringLiteral("Имя"));
    auto* localSpace = p.page->findChild<QLabel*>("localSpaceLabel");
    QVERIFY(localSpace->isVisible());
    QVERIFY(localSpace->text().contains(QStringLiteral("Кбайт(а) из")));

    DoubleClickRow(p.LocalList(), "sub");
    QVERIFY(p.WaitListed());
    QCOMPARE(p.page->LocalFolder(), p.Local() + "sub/");
    QCOMPARE(Names(p.LocalList()), (QStringList{"..", "inner.txt"}));
    // Enter on ".." goes up and selects the folder we came from.
    p.Focus(p.LocalList());
    p.LocalList()->SelectNames({".."});
    QTest::keyClick(p.LocalList(), Qt::Key_Return);
    QVERIFY(p.WaitListed());
    QCOMPARE(p.page->LocalFolder(), p.Local());
    QCOMPARE(p.LocalList()->SelectedIndices(), std::vector<std::size_t>{1});
    QCOMPARE(Names(p.LocalList())[1], QStringLiteral("sub"));

    // The card: its status and root on Refresh, then into a folder and back.
    p.page->RunCommand(EMainCommand::kFileManagerRefresh);
    QVERIFY(p.WaitListed());
    QCOMPARE(Names(p.CardList()), (QStringList{"2026", "DAY.CSV", "OLD.TXT"}));
    QCOMPARE(p.page->findChild<QLabel*>("cardPathLabel")->text(), QStringLiteral("\\Tarvik\\"));
    QCOMPARE(p.cardWork, (std::vector<std::pair<char, int>>{{'+', 1}, {'-', 1}}));
    DoubleClickRow(p.CardList(), "2026");
    QCOMPARE(p.page->CardFolder(), std::string("\\2026\\"));
    QCOMPARE(p.page->findChild<QLabel*>("cardPathLabel")->text(), QStringLiteral("\\Tarvik\\2026\\"));
    QVERIFY(Names(p.CardList()).contains("03"));
    DoubleClickRow(p.CardList(), "..");
    QCOMPARE(p.page->CardFolder(), std::string("\\"));
    const auto selected = p.CardList()->SelectedRows();
    QCOMPARE(selected.size(), std::size_t{1});
    QCOMPARE(selected.front().findData.name, std::string("2026"));
    // A file row opens nothing.
    DoubleClickRow(p.CardList(), "DAY.CSV");
    QCOMPARE(p.page->CardFolder(), std::string("\\"));
  }

  // The main window and the simulated logger: the card panel fills when the
  // page comes into view with the link up, once; with the link down it stays
  // empty and nothing is asked of the logger.
  void ShowingThePageWhileLinkedListsTheCardOnce() {
    TempDir dir;
    SPage::MakeCard(dir);
    SSimSettings logger;
    logger.link = dir / "port";
    logger.address = 16;
    logger.baud = 115200;
    logger.card = dir / "card";
    CSimulatedLogger sim(logger);
    QVERIFY(sim.Start());
    CTarvikConfiguratorApp app(dir / "none");
    SAppSettings& settings = app.Settings();
    settings.com_port = sim.PortPath();
    settings.connection_type = 1;
    settings.port_speed = 9;  // 115200
    settings.device_address = 16;
    settings.link_started = false;
    CTarvikConfiguratorDlg w(app, dir / "settings.cfg");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* tabs = w.findChild<QTabWidget*>("tabs");
    auto* page = static_cast<CFileManagerCtrl*>(w.Page(CTarvikConfiguratorDlg::EPage::kFileManager));
    auto* indicator = w.findChild<QToolButton*>("linkIndicator");
    auto* cardSpace = page->findChild<QLabel*>("cardSpaceLabel");
    const auto showPage = [&](CTarvikConfiguratorDlg::EPage which) {
      tabs->setCurrentWidget(w.Page(which));
      // The page's queued listing has had its turn.
      QTest::qWait(50);
    };

    // The link is stopped: the panel stays empty, no busy dialog, no request.
    {
      CBusyDialogs busy;
      const int requests = sim.GetRequestCount();
      showPage(CTarvikConfiguratorDlg::EPage::kFileManager);
      QVERIFY(page->isVisible());
      QVERIFY(Names(page->CardList()).isEmpty());
      QVERIFY(!page->IsCardListed());
      QCOMPARE(busy.shown, 0);
      QCOMPARE(sim.GetRequestCount(), requests);
    }

    // Started and up: the next time the page shows, the card is read as
    // Refresh reads it, its status and its root.
    showPage(CTarvikConfiguratorDlg::EPage::kSettings);
    w.findChild<QAction*>("buttonStartStop")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(indicator->text(), QStringLiteral("Связь установлена"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(settings.net_parameters_synchronized, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWait);
    QVERIFY(Names(page->CardList()).isEmpty());
    showPage(CTarvikConfiguratorDlg::EPage::kFileManager);
    QTRY_COMPARE_WITH_TIMEOUT(Names(page->CardList()), (QStringList{"2026", "DAY.CSV", "OLD.TXT"}), kWait);
    QVERIFY(page->IsCardListed());
    QCOMPARE(page->findChild<QLabel*>("cardPathLabel")->text(), QStringLiteral("\\Tarvik\\"));
    QTRY_VERIFY_WITH_TIMEOUT(cardSpace->isVisible(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWait);

    // Shown again: the panel keeps what it shows; Refresh reads the card anew.
    std::filesystem::remove(dir / "card" / "OLD.TXT");
    {
      CBusyDialogs busy;
      showPage(CTarvikConfiguratorDlg::EPage::kSettings);
      showPage(CTarvikConfiguratorDlg::EPage::kFileManager);
      QCOMPARE(busy.shown, 0);
      QCOMPARE(Names(page->CardList()), (QStringList{"2026", "DAY.CSV", "OLD.TXT"}));
    }
    page->RunCommand(EMainCommand::kFileManagerRefresh);
    QTRY_COMPARE_WITH_TIMEOUT(Names(page->CardList()), (QStringList{"2026", "DAY.CSV"}), kWait);
  }

  void SortingByAHeaderKeepsFoldersFirst() {
    SPage p;
    QVERIFY(p.Start());
    auto* header = p.LocalList()->header();
    const auto click = [&](int column) {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    click(3);  // size, ascending
    QCOMPARE(Names(p.LocalList()), (QStringList{"..", "sub", "A.CSV", "b.csv", "notes.txt"}));
    click(3);  // size, descending
    QCOMPARE(Names(p.LocalList()), (QStringList{"..", "sub", "notes.txt", "b.csv", "A.CSV"}));
    click(0);  // the image column does not sort
    QCOMPARE(Names(p.LocalList()), (QStringList{"..", "sub", "notes.txt", "b.csv", "A.CSV"}));
  }

  void ArchiveButtonsFollowTheLocalSelection() {
    SPage p;
    QVERIFY(p.Start());
    const EFileManagerButton four[] = {EFileManagerButton::kCheckSign, EFileManagerButton::kRemoveSign,
                                       EFileManagerButton::kThreeExtremes, EFileManagerButton::kSelectByRange};
    struct SCase {
      std::vector<std::string> selected;
      bool merge;
      bool others;
    } const cases[] = {
        {{"A.CSV", "sub"}, false, false},
        {{"A.CSV", "b.csv"}, true, true},
        {{"A.CSV"}, false, true},
        {{"A.CSV", "notes.txt"}, false, false},
    };
    p.Focus(p.LocalList());
    QVERIFY(!p.Enabled(EFileManagerButton::kCopy));
    QVERIFY(p.Enabled(EFileManagerButton::kCreateFolder));
    for (const SCase& c : cases) {
      p.LocalList()->SelectNames(c.selected);
      QCOMPARE(p.Enabled(EFileManagerButton::kMerge), c.merge);
      for (EFileManagerButton b : four) QCOMPARE(p.Enabled(b), c.others);
    }
    // The card panel: Copy on, Create and the archive commands off; the
    // window's key for Create does nothing then.
    p.Focus(p.CardList());
    QVERIFY(p.Enabled(EFileManagerButton::kCopy));
    QVERIFY(!p.Enabled(EFileManagerButton::kCreateFolder));
    QVERIFY(!p.Enabled(EFileManagerButton::kMerge));
    for (EFileManagerButton b : four) QVERIFY(!p.Enabled(b));
    bool asked = false;
    auto watcher = std::make_unique<QObject>();
    WhenModal(*watcher, "createFolderDlg", [&](QWidget* w) {
      asked = true;
      static_cast<QDialog*>(w)->reject();
    });
    p.page->RunCommand(EMainCommand::kFileManagerCreateFolder);
    QTest::qWait(50);
    QVERIFY(!asked);
    watcher.reset();
  }

  void CopyFromTheCardLandsTheFileUnchanged() {
    SPage p;
    QVERIFY(p.Start());
    p.page->Refresh();
    QVERIFY(p.WaitListed());
    p.cardWork.clear();
    p.Focus(p.CardList());
    p.CardList()->SelectNames({"DAY.CSV"});
    p.page->RunCommand(EMainCommand::kFileManagerCopy);
    QVERIFY(p.WaitListed());
    QCOMPARE(TempDir::Read(p.dir / "local" / "DAY.CSV"), TempDir::Read(p.dir / "card" / "DAY.CSV"));
    QVERIFY(p.LocalList()->RowOf("DAY.CSV") >= 0);
    QCOMPARE(p.cardWork, (std::vector<std::pair<char, int>>{{'+', 2}, {'-', 2}}));
  }

  void DeleteAsksFirstAndWorksOnTheFocusedPanel() {
    SPage p;
    QVERIFY(p.Start());
    p.page->Refresh();
    QVERIFY(p.WaitListed());
    p.cardWork.clear();
    // A selection on the card while the local panel has the focus with
    // nothing selected: nothing happens.
    p.CardList()->SelectNames({"OLD.TXT"});
    p.Focus(p.LocalList());
    p.LocalList()->SelectNames({});
    bool asked = false;
    auto watcher = std::make_unique<QObject>();
    WhenModal(*watcher, "deleteConfirmBox", [&](QWidget* w) {
      asked = true;
      static_cast<QDialog*>(w)->reject();
    });
    p.page->RunCommand(EMainCommand::kFileManagerDelete);
    QTest::qWait(50);
    QVERIFY(!asked);
    watcher.reset();

    // No keeps the file, Yes deletes it.
    p.LocalList()->SelectNames({"notes.txt"});
    QString text;
    AnswerBox(p.watcher, "deleteConfirmBox", QMessageBox::No, &text);
    p.page->RunCommand(EMainCommand::kFileManagerDelete);
    QCOMPARE(text, QStringLiteral("Вы действительно хотите удалить выбранные элементы?"));
    QVERIFY(std::filesystem::exists(p.dir / "local" / "notes.txt"));
    AnswerBox(p.watcher, "deleteConfirmBox", QMessageBox::Yes);
    p.page->RunCommand(EMainCommand::kFileManagerDelete);
    QVERIFY(p.WaitListed());
    QVERIFY(!std::filesystem::exists(p.dir / "local" / "notes.txt"));
    QCOMPARE(p.LocalList()->RowOf("notes.txt"), -1);
    QVERIFY(p.cardWork.empty());

    // On the card, with the synchronization paused around it.
    p.Focus(p.CardList());
    p.CardList()->SelectNames({"OLD.TXT"});
    AnswerBox(p.watcher, "deleteConfirmBox", QMessageBox::Yes);
    p.page->RunCommand(EMainCommand::kFileManagerDelete);
    QVERIFY(!std::filesystem::exists(p.dir / "card" / "OLD.TXT"));
    QCOMPARE(Names(p.CardList()), (QStringList{"2026", "DAY.CSV"}));
    QCOMPARE(p.cardWork, (std::vector<std::pair<char, int>>{{'+', 0}, {'+', 1}, {'-', 1}, {'-', 0}}));
  }

  void CreateFolderChecksTheNameAndWhatIsThere() {
    struct SCase {
      QString name;
      QString message;  // empty: created
    } const cases[] = {
        {"data-1", QStringLiteral("Недопустимое имя каталога")},
        {"sub", QStringLiteral("Папка уже существует")},
        {"data_1", QString()},
    };
    SPage p;
    QVERIFY(p.Start());
    p.Focus(p.LocalList());
    for (const SCase& c : cases) {
      QString message;
      bool stayedOpen = false;
      WhenModal(p.watcher, "createFolderDlg", [&](QWidget* w) {
        auto* dialog = static_cast<CCreateFolderDlg*>(w);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Создать каталог"));
        dialog->NameEdit()->setText(c.name);
        if (c.name == "data-1") {
          // The name is refused and the dialog stays for another one.
          AnswerBox(p.watcher, "folderNameBox", QMessageBox::Ok, &message);
          QTimer::singleShot(0, dialog, [&, dialog] {
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
            QTimer::singleShot(0, dialog, [&, dialog] {
              stayedOpen = dialog->isVisible();
              dialog->reject();
            });
          });
          return;
        }
        if (!c.message.isEmpty()) AnswerBox(p.watcher, "createFolderBox", QMessageBox::Ok, &message);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
      });
      p.page->RunCommand(EMainCommand::kFileManagerCreateFolder);
      QVERIFY(p.WaitListed());
      QCOMPARE(message, c.message);
      if (c.name == "data-1") QVERIFY(stayedOpen);
      if (c.message.isEmpty()) {
        QVERIFY(std::filesystem::is_directory(p.dir / "local" / c.name.toStdString()));
        QVERIFY(p.LocalList()->RowOf(c.name.toStdString()) >= 0);
      }
    }
    QVERIFY(!std::filesystem::exists(p.dir / "local" / "data-1"));
  }

  void ClosingWhileAListingRunsLeavesNothingBehind() {
    SPage p;
    QVERIFY(p.Start());
    for (int i = 0; i < 2000; ++i) p.dir.Write("local/many/f" + std::to_string(i) + ".txt", "x");
    p.page->ListLocal(p.Local() + "many");
    p.page->ListLocal(p.Local() + "sub");  // follows the first one
    QVERIFY(p.page->IsLocalListing());
    // The window's thread went on meanwhile; now the page goes while its
    // worker may still list.
    p.page.reset();
    QTest::qWait(20);
  }

  void ALaterFolderReplacesOneStillBeingListed() {
    SPage p;
    QVERIFY(p.Start());
    p.page->ListLocal(p.Local() + "sub");
    p.page->ListLocal(p.Local());
    QVERIFY(p.WaitListed());
    QCOMPARE(p.page->LocalFolder(), p.Local());
    QCOMPARE(Names(p.LocalList()), (QStringList{"..", "sub", "A.CSV", "b.csv", "notes.txt"}));
  }

  void RelabelsInTheActiveLanguage() {
    SPage p;
    QVERIFY(p.Start());
    p.page->Refresh();
    QVERIFY(p.WaitListed());
    p.LocalList()->SelectNames({"A.CSV", "b.csv"});
    const QString pictures = qEnvironmentVariable("TARVIK_SCREENSHOT_DIR");
    if (!pictures.isEmpty()) p.page->grab().save(pictures + "/filemanager-ru.png");
    QCOMPARE(p.page->Button(EFileManagerButton::kRefresh)->text(), QStringLiteral("Обновить"));

    p.localization.SetLanguage("English");
    p.page->Relabel();
    QCOMPARE(p.page->Button(EFileManagerButton::kRefresh)->text(), QStringLiteral("Refresh"));
    QCOMPARE(p.page->Button(EFileManagerButton::kMerge)->toolTip(), QStringLiteral("Merge"));
    QCOMPARE(p.LocalList()->ColumnTitle(1), QStringLiteral("Name"));
    QVERIFY(p.page->findChild<QLabel*>("localSpaceLabel")->text().contains(QStringLiteral("KB of")));
    if (!pictures.isEmpty()) {
      QTest::qWait(50);  // the toolbar lays out its new texts
      p.page->grab().save(pictures + "/filemanager-en.png");
    }
  }
};

QTEST_MAIN(FileManagerTest)
#include "FileManagerTest.moc"
