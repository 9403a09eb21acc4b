// The file manager's signature check, signature removal and merge, run from
// its toolbar on files selected in the local panel, with archives signed by
// the program's own signature code in a temporary folder.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <system_error>

#include "ArchiveGenerator.h"
#include "SimLink.h"
#include "ModalWatch.h"
#include "TempDir.h"
#include "ScratchMount.h"
#include "core/archive/SignatureTag.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/operations/BackgroundQueue.h"
#include "gui/archive/SignatureDialogs.h"
#include "gui/filemanager/FileManagerCtrl.h"
#include "gui/filemanager/FilePanelCtrl.h"

using namespace tarvik;
using tarvik::test::WhenModal;
using tarvik::test::CSimLink;

namespace {

// 32 hex digits, the text form of a 16-byte key. It holds letters as well as digits, so typing it
// in lower case shows whether the key field turns it into upper case.
const char kKeyText[] = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

// Types `path` into the file dialog named `name` and confirms it, as the
// operator does; an empty path cancels the dialog.
void AnswerFileDialog(QObject& watcher, const QString& name, const QString& path) {
  // The answer runs later, inside the dialog's own event loop, so `path` is captured by value: the
  // caller's temporary string is gone by then. Call this before the click that opens the dialog,
  // since that click does not return while the dialog is open.
  WhenModal(watcher, name, [path](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    // A failed QVERIFY in here returns from the lambda alone; the test function goes on, and the
    // dialog stays open.
    QVERIFY(dialog);
    if (path.isEmpty()) {
      dialog->reject();
      return;
    }
    // This is the object name of the name field in Qt's own file dialog. A native system dialog
    // has no such child, so the answer works only while the program shows Qt's dialog.
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    edit->setText(path);
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

// Lines of an archive, signed line by line as the logger signs them: the tag
// of each line covers the file up to it, signature fields left out.
std::string SignedArchive(const std::vector<std::string>& lines, const TSignatureKey& key) {
  // `file` is what goes to disk, `message` what the tags are computed over. After the lines A and
  // B, `message` is "AB", while `file` is "A;#tag1#\r\nB;#tag2#\r\n", with tag1 over "A" and tag2
  // over "AB". Line breaks are not part of the message either.
  std::string file, message;
  for (const std::string& line : lines) {
    message += line;
    const auto tag = ComputeSignatureTag(key, message);
    file += line + ";#";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::uint8_t b : *tag) {
      // The high half of the byte goes first: 0xA5 becomes "A5". A 16-byte tag so gives 32
      // upper-case digits.
      file += kHex[b >> 4];
      file += kHex[b & 15];
    }
    file += "#\r\n";
  }
  return file;
}

// Gives `count` lines without signature and without line end: SignedArchive and Unsigned add
// "\r\n" themselves. The generator's own signing is off so that both forms can be built from the
// same lines. The argument to Line grows by 60 per line, so 40 lines run from 0 to 2340.
std::vector<std::string> Lines(std::uint64_t seed, int count) {
  testing::SArchiveGeneratorOptions options;
  options.seed = seed;
  options.sign = false;
  testing::CArchiveGenerator generator(options);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(generator.Line(static_cast<std::uint32_t>(i * 60)));
  return lines;
}

// The same lines as SignedArchive writes, less the ";#…#" fields. The tests use it both as input
// that has no signature and as the exact content expected from removal and merge.
std::string Unsigned(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The local folder with a good, a changed and an unsigned archive and a
// text file, the file manager showing it.
struct SPage {
  // The order of the members matters. `link` is built from `dir`, and the queue and the page are
  // given `link`, `settings` and `localization`, so these are declared first. Destruction runs the
  // other way: the page goes before the queue, the queue before the link, and the folder goes
  // last.
  TempDir dir;
  CSimLink link;
  SAppSettings settings;
  CLocalization localization{std::filesystem::path(QT_TESTCASE_SOURCEDIR) / ".." / "resources" / "Localization"};
  std::unique_ptr<CBackgroundQueue> queue;
  std::unique_ptr<CFileManagerCtrl> page;
  QObject watcher;
  // Declared before the constructor body needs it: the body signs the archives with `key` and the
  // line lists below, and member initialisers have all run by then.
  const TSignatureKey key = *KeyBytesFromText(kKeyText);
  const std::vector<std::string> goodLines = Lines(1, 40);
  const std::vector<std::string> changedLines = Lines(2, 30);
  const std::vector<std::string> plainLines = Lines(3, 20);

  // The files are written here and not in Start(), so a test can add files of its own in between
  // and find them in the first listing.
  SPage() : link(CSimLink::CardSettings(dir / "card")) {
    dir.Write("card/EMPTY.TXT", "");
    dir.Write("local/2026_03_01.csv", SignedArchive(goodLines, key));
    // Signed first and changed afterwards, so the tags still belong to the original text. Each tag
    // covers the file from its beginning, so one wrong character in the first line spoils all 30
    // of them. The length stays the same, which the removal test relies on.
    std::string changed = SignedArchive(changedLines, key);
    changed[0] = '1';  // the first line's hour: 10 instead of 00
    dir.Write("local/2026_03_02.csv", changed);
    dir.Write("local/2026_03_03.csv", Unsigned(plainLines));
    dir.Write("local/notes.txt", "notes");
  }

  // Call once, before Press, with every file the test needs already in place. False means that the
  // link did not open, the window was not exposed or the listing did not end in time; the queue
  // and the page exist only after the link has opened.
  bool Start() {
    if (!link.Open()) return false;
    settings.device_address = CSimLink::kAddress;
    queue = std::make_unique<CBackgroundQueue>(link.m_link, settings);
    page = std::make_unique<CFileManagerCtrl>(settings, SDeviceCommandContext{link.m_link, *queue, localization},
                                              (dir / "local").string());
    // Press clicks the button in the toolbar itself and needs it visible. A QToolBar that is too
    // narrow moves the buttons that do not fit into its extension menu.
    page->resize(1000, 600);
    page->show();
    return QTest::qWaitForWindowExposed(page.get()) && WaitListed();
  }
  bool WaitListed() {
    // qWaitFor runs the event loop while it waits, so a listing that reports through events can
    // finish. A plain sleep here would hold it up.
    return QTest::qWaitFor([this] { return !page->IsLocalListing(); }, 15000);
  }

  // Joined as text with "/", because the check's result rows are compared with this string
  // character by character. With no name it gives the folder with a slash at its end.
  std::string Local(const std::string& name = {}) const { return (dir / "local").string() + "/" + name; }

  // Selects the rows in the local list and presses the toolbar button, as
  // the operator does.
  void Press(EFileManagerButton button, const std::vector<std::string>& names) {
    // Focus arrives through the event loop, so it is polled for below and not read at once. The
    // selection is made only after the local list has the focus.
    page->activateWindow();
    page->LocalList()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(page->LocalList()->hasFocus());
    page->LocalList()->SelectNames(names);
    QAction* action = page->Button(button);
    QVERIFY(action->isEnabled());
    // The click goes to the toolbar's widget and not to QAction::trigger(), so a button that is
    // hidden or missing from the toolbar fails here.
    QWidget* widget = page->findChild<QToolBar*>("fileManagerToolbar")->widgetForAction(action);
    QVERIFY(widget && widget->isVisible());
    // The command's dialogs open during this click, so their answers must be registered before
    // Press is called. Many tests compare files right after Press returns.
    QTest::mouseClick(widget, Qt::LeftButton);
  }
};

// The message box's text and icon, the box closed.
struct SBoxSeen {
  // Tests that expect several boxes set this back to {} between them; otherwise the text of an
  // earlier box could pass for the next one.
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};
// `seen` is filled in when the box appears, not when this returns, so it must live at least until
// the command has ended. If no box comes, it keeps an empty text and NoIcon, and the comparison
// with the expected text fails.
void ReadBox(QObject& watcher, const QString& name, SBoxSeen& seen) {
  WhenModal(watcher, name, [&seen](QWidget* w) {
    auto* box = static_cast<QMessageBox*>(w);
    seen.text = box->text();
    seen.icon = box->icon();
    box->accept();
  });
}

// The message of a write that failed for want of room.
QString DiskFull(const std::filesystem::path& file) {
  // Three lines: what failed, the full path, the reason. The reason is taken from the system's
  // text for ENOSPC and not written out, so the test does not depend on how the C library words
  // it.
  return QString::fromStdString("Ошибка записи файла\n" + file.string() + "\n" +
                                std::generic_category().message(ENOSPC));
}

// Counts what lies directly in the folder, whatever its name. Compared before and after a failed
// command, it also finds a temporary file left behind under a name the test does not know.
std::size_t Entries(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

QStringList Row(QTableWidget* list, int row) {
  return {list->item(row, 0)->text(), list->item(row, 1)->text()};
}

}  // namespace

// Each slot is run by Qt Test as a test of its own and builds its own SPage, so nothing one test
// does to the files reaches another. The pattern throughout is to register the answers to the
// dialogs, press the button, then compare what the dialogs showed and what lies on disk.
class SignatureCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void CheckShowsEachFileWithWhatItsSignatureSays() {
    SPage p;
    QVERIFY(p.Start());
    QList<QStringList> rows;
    QStringList titles;
    QString caption;
    // Set as the last step of the inner handler. Once it is true, the caption, titles and rows
    // have been collected; a check that fails on the way leaves it false, and the wait below then
    // fails the test.
    bool closed = false;
    // Pictures of the dialogs are saved only when this variable is set; unset, it reads as an
    // empty string.
    const QString pictures = qEnvironmentVariable("TARVIK_SCREENSHOT_DIR");
    WhenModal(p.watcher, "signatureCheckInputDlg", [&](QWidget* w) {
      auto* input = static_cast<CDigitalSignatureCheckInputDlg*>(w);
      QCOMPARE(input->windowTitle(), QStringLiteral("Проверка цифровой подписи"));
      QCOMPARE(input->findChild<QLabel*>("keyLabel")->text(), QStringLiteral("Ключ"));
      QCOMPARE(input->KeyEdit()->echoMode(), QLineEdit::Password);
      // Typed in lower case, kept in upper case.
      QTest::keyClicks(input->KeyEdit(), QString::fromLatin1(kKeyText).toLower());
      QCOMPARE(input->KeyEdit()->text(), QString::fromLatin1(kKeyText));
      // The field already holds 32 characters, two for each of the key's 16 bytes, so these two
      // more must be dropped.
      QTest::keyClicks(input->KeyEdit(), "FF");  // no more than 32 characters
      QCOMPARE(input->KeyEdit()->text().size(), 32);
      if (!pictures.isEmpty()) input->grab().save(pictures + "/signature-input-ru.png");
      // Registered from within the input dialog's handler, before OK is clicked, because that
      // click is what lets the check go on to its result dialog.
      WhenModal(p.watcher, "signatureCheckOutputDlg", [&](QWidget* w) {
        auto* output = static_cast<CDigitalSignatureCheckOutputDlg*>(w);
        caption = output->windowTitle();
        QTableWidget* list = output->List();
        for (int c = 0; c < list->columnCount(); ++c) titles << list->horizontalHeaderItem(c)->text();
        // The cells are copied while the dialog is open and compared after it has closed. A
        // mismatch then ends the test itself and not just this handler.
        for (int r = 0; r < list->rowCount(); ++r) rows << Row(list, r);
        QVERIFY(list->showGrid());
        if (!pictures.isEmpty()) output->grab().save(pictures + "/signature-output-ru.png");
        QTest::mouseClick(output->OkButton(), Qt::LeftButton);
        closed = true;
      });
      QTest::mouseClick(input->OkButton(), Qt::LeftButton);
    });
    // Selected in another order than the list's: the rows still go by path.
    p.Press(EFileManagerButton::kCheckSign, {"2026_03_03.csv", "2026_03_01.csv", "2026_03_02.csv"});
    QTRY_VERIFY(closed);
    QCOMPARE(caption, QStringLiteral("Проверка цифровой подписи"));
    QCOMPARE(titles, (QStringList{"Файл", "Архивация"}));
    // The three outcomes are kept apart: a file without signature is reported as such and not as a
    // mismatch. The first column holds the full path.
    QCOMPARE(rows, (QList<QStringList>{
                       {QString::fromStdString(p.Local("2026_03_01.csv")), "Цифровая подпись совпадает"},
                       {QString::fromStdString(p.Local("2026_03_02.csv")), "Цифровая подпись не совпадает"},
                       {QString::fromStdString(p.Local("2026_03_03.csv")), "Цифровая подпись отсутствует"},
                   }));
  }

  void CheckWithAKeyFileInEnglish() {
    SPage p;
    QVERIFY(p.Start());
    p.localization.SetLanguage("English");
    // The page was built and labelled by Start() in the earlier language, so it has to be told to
    // take its texts again.
    p.page->Relabel();
    const auto keyFile = p.dir / "keys" / "logger.key";
    // The key file holds the 16 raw bytes and not their hex text. Loading it must turn them back
    // into digits: a first byte 0x0F shows as "0F". The length is passed because the bytes carry
    // no terminating zero.
    p.dir.Write("keys/logger.key", std::string(reinterpret_cast<const char*>(p.key.data()), p.key.size()));
    QStringList statuses;
    QString caption;
    bool closed = false;
    const QString pictures = qEnvironmentVariable("TARVIK_SCREENSHOT_DIR");
    WhenModal(p.watcher, "signatureCheckInputDlg", [&](QWidget* w) {
      auto* input = static_cast<CDigitalSignatureCheckInputDlg*>(w);
      caption = input->windowTitle();
      QCOMPARE(input->findChild<QLabel*>("keyLabel")->text(), QStringLiteral("Key"));
      QCOMPARE(input->OkButton()->text(), QStringLiteral("OK"));
      // The file dialog opens within the click on the load button, so its answer is set up first;
      // the key field is read straight after the click.
      AnswerFileDialog(p.watcher, "keyFileDialog", QString::fromStdString(keyFile.string()));
      QTest::mouseClick(input->LoadButton(), Qt::LeftButton);
      QCOMPARE(input->KeyEdit()->text(), QString::fromLatin1(kKeyText));
      if (!pictures.isEmpty()) input->grab().save(pictures + "/signature-input-en.png");
      WhenModal(p.watcher, "signatureCheckOutputDlg", [&](QWidget* w) {
        auto* output = static_cast<CDigitalSignatureCheckOutputDlg*>(w);
        QTableWidget* list = output->List();
        QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("File"));
        for (int r = 0; r < list->rowCount(); ++r) statuses << list->item(r, 1)->text();
        if (!pictures.isEmpty()) output->grab().save(pictures + "/signature-output-en.png");
        output->accept();
        closed = true;
      });
      input->accept();
    });
    p.Press(EFileManagerButton::kCheckSign, {"2026_03_01.csv", "2026_03_02.csv", "2026_03_03.csv"});
    QTRY_VERIFY(closed);
    QCOMPARE(caption, QStringLiteral("Digital signature check"));
    QCOMPARE(statuses, (QStringList{"Digital signature matches", "Digital signature does not match",
                                    "No digital signature"}));
  }

  void CheckEndsSilentlyOnCancelOrWithoutAKey() {
    SPage p;
    QVERIFY(p.Start());
    // Two ways to end without a result, each with a press of its own: Cancel, then OK with nothing
    // typed.
    for (const bool cancel : {true, false}) {
      WhenModal(p.watcher, "signatureCheckInputDlg", [cancel](QWidget* w) {
        auto* input = static_cast<CDigitalSignatureCheckInputDlg*>(w);
        QTest::mouseClick(cancel ? input->CancelButton() : input->OkButton(), Qt::LeftButton);  // an empty key
      });
      bool shown = false;
      // A separate object for the watches on dialogs that should not come. It is declared after
      // `shown`, which the handlers write to, so it is destroyed first even when a failed check
      // leaves the round early.
      auto late = std::make_unique<QObject>();
      WhenModal(*late, "signatureCheckOutputDlg", [&](QWidget* w) {
        shown = true;
        // An unexpected dialog is closed all the same; left open, it would keep Press from
        // returning, and the test would hang instead of failing.
        static_cast<QDialog*>(w)->accept();
      });
      WhenModal(*late, "busyDialog", [&](QWidget*) { shown = true; });
      p.Press(EFileManagerButton::kCheckSign, {"2026_03_01.csv"});
      // Runs the event loop a little longer, so that a dialog opened by a queued event after Press
      // is noticed as well.
      QTest::qWait(50);
      QVERIFY(!shown);
      late.reset();
    }
  }

  void CancelInTheBusyDialogShowsNoResult() {
    SPage p;
    // A file of 4 GiB (sparse: it takes no room) with a signature at its
    // end: its check takes seconds, Cancel stops it at the next megabyte.
    {
      const auto big = p.dir / "local" / "2026_03_09.csv";
      // The size is computed in 64 bits: 4 << 30 is 4294967296, more than an int holds.
      std::filesystem::resize_file(p.dir.Write("local/2026_03_09.csv", ""), std::uintmax_t{4} << 30);
      // Opened for reading as well as writing: with `out` alone the stream would cut the file to
      // zero length. The block around it closes the stream, so the tail is on disk before Start()
      // lists the folder.
      std::ofstream tail(big, std::ios::binary | std::ios::in | std::ios::out);
      // The field is 37 bytes long: 2 for ";#", 32 digits, 3 for "#\r\n". It overwrites the last
      // 37 bytes, so the file ends exactly with it and keeps its size.
      tail.seekp(-37, std::ios::end);
      tail << ";#00112233445566778899AABBCCDDEEFF#\r\n";
    }
    QVERIFY(p.Start());
    bool cancelled = false, shown = false;
    WhenModal(p.watcher, "signatureCheckInputDlg", [&](QWidget* w) {
      auto* input = static_cast<CDigitalSignatureCheckInputDlg*>(w);
      QTest::keyClicks(input->KeyEdit(), kKeyText);
      WhenModal(p.watcher, "busyDialog", [&](QWidget* busy) {
        QTest::mouseClick(busy->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        cancelled = true;
      });
      QTest::mouseClick(input->OkButton(), Qt::LeftButton);
    });
    auto late = std::make_unique<QObject>();
    WhenModal(*late, "signatureCheckOutputDlg", [&](QWidget* w) {
      shown = true;
      static_cast<QDialog*>(w)->accept();
    });
    // A small file is selected along with the big one: Cancel must drop the result as a whole, not
    // just the row of the file being read.
    p.Press(EFileManagerButton::kCheckSign, {"2026_03_01.csv", "2026_03_09.csv"});
    // Shows that the busy dialog did come up and was cancelled. Without this the test would also
    // pass if the check had never started.
    QVERIFY(cancelled);
    QTest::qWait(50);
    QVERIFY(!shown);
  }

  void RemovalWritesUnsignedCopiesAndAsksBeforeReplacing() {
    SPage p;
    QVERIFY(p.Start());
    const auto out = p.dir / "out";
    std::filesystem::create_directories(out);
    // Cancel in the folder browser: nothing is written.
    QString title;
    WhenModal(p.watcher, "removeSignFolderDialog", [&](QWidget* w) {
      title = w->windowTitle();
      static_cast<QDialog*>(w)->reject();
    });
    p.Press(EFileManagerButton::kRemoveSign, {"2026_03_01.csv", "2026_03_02.csv"});
    QCOMPARE(title, QStringLiteral("Выберите папку для сохранения результатов"));
    QVERIFY(std::filesystem::is_empty(out));

    AnswerFileDialog(p.watcher, "removeSignFolderDialog", QString::fromStdString(out.string()));
    p.Press(EFileManagerButton::kRemoveSign, {"2026_03_01.csv", "2026_03_02.csv"});
    QCOMPARE(TempDir::Read(out / "2026_03_01.csv"), Unsigned(p.goodLines));
    const std::string changed = TempDir::Read(out / "2026_03_02.csv");
    // Only the length is compared, because the copy carries the changed first character and so
    // differs from the original lines. Removal does not refuse a file whose signature does not
    // match.
    QCOMPARE(changed.size(), Unsigned(p.changedLines).size());
    QVERIFY(changed.find(";#") == std::string::npos);

    // Again into the same folder: the question without Append; Skip all
    // leaves both copies as they are and asks once.
    p.dir.Write("out/2026_03_01.csv", "kept 1");
    // Short texts that no real copy could equal, so a file that was replaced after all is
    // recognised.
    p.dir.Write("out/2026_03_02.csv", "kept 2");
    int asked = 0;
    QStringList visible;
    std::function<void(QWidget*)> answer = [&](QWidget* w) {
      ++asked;
      // findChildren also returns hidden buttons, so only the visible ones are counted; this is
      // how a button that is present but not offered is told apart.
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->isVisible()) visible << b->objectName();
      QVERIFY(w->findChild<QLabel*>("questionText")->text().contains("2026_03_01.csv"));
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Пропустить все")) QTest::mouseClick(b, Qt::LeftButton);
    };
    AnswerFileDialog(p.watcher, "removeSignFolderDialog", QString::fromStdString(out.string()));
    WhenModal(p.watcher, "fileExistsQuestion", answer);
    p.Press(EFileManagerButton::kRemoveSign, {"2026_03_01.csv", "2026_03_02.csv"});
    QCOMPARE(asked, 1);
    QCOMPARE(visible.size(), 5);  // Rewrite, Rewrite all, Skip, Skip all, Cancel
    QCOMPARE(TempDir::Read(out / "2026_03_01.csv"), std::string("kept 1"));
    QCOMPARE(TempDir::Read(out / "2026_03_02.csv"), std::string("kept 2"));

    // Rewrite all at the first question replaces both.
    AnswerFileDialog(p.watcher, "removeSignFolderDialog", QString::fromStdString(out.string()));
    WhenModal(p.watcher, "fileExistsQuestion", [&](QWidget* w) {
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Перезаписать все")) QTest::mouseClick(b, Qt::LeftButton);
    });
    p.Press(EFileManagerButton::kRemoveSign, {"2026_03_01.csv", "2026_03_02.csv"});
    QCOMPARE(TempDir::Read(out / "2026_03_01.csv"), Unsigned(p.goodLines));
    // Compared with the copy read after the first removal, since the text of the changed archive
    // is not among the prepared lines.
    QCOMPARE(TempDir::Read(out / "2026_03_02.csv"), changed);
  }

  void RemovalInPlaceAndFromAFileThatWentAway() {
    SPage p;
    QVERIFY(p.Start());
    QString text;
    AnswerFileDialog(p.watcher, "removeSignFolderDialog", QString::fromStdString((p.dir / "local").string()));
    // The folder the files are in, answered Rewrite all: the copies replace
    // their sources and nothing fails.
    WhenModal(p.watcher, "fileExistsQuestion", [&](QWidget* w) {
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Перезаписать все")) QTest::mouseClick(b, Qt::LeftButton);
    });
    bool errorShown = false;
    auto late = std::make_unique<QObject>();
    // Registered on its own object and taken down before the second half, where the same box is
    // expected and has to reach the other handler.
    WhenModal(*late, "removeSignErrorBox", [&](QWidget* w) {
      errorShown = true;
      static_cast<QDialog*>(w)->accept();
    });
    p.Press(EFileManagerButton::kRemoveSign, {"2026_03_01.csv"});
    QTest::qWait(50);
    QVERIFY(!errorShown);
    late.reset();
    QCOMPARE(TempDir::Read(p.dir / "local" / "2026_03_01.csv"), Unsigned(p.goodLines));

    // A source that went away after it was listed cannot be copied: reported.
    std::filesystem::remove(p.dir / "local" / "2026_03_03.csv");
    const auto out = p.dir / "out2";
    std::filesystem::create_directories(out);
    AnswerFileDialog(p.watcher, "removeSignFolderDialog", QString::fromStdString(out.string()));
    WhenModal(p.watcher, "removeSignErrorBox", [&](QWidget* w) {
      text = static_cast<QMessageBox*>(w)->text();
      static_cast<QDialog*>(w)->accept();
    });
    // The good file comes first and the missing one second: the error must be told, and the copy
    // made before it must remain.
    p.Press(EFileManagerButton::kRemoveSign, {"2026_03_02.csv", "2026_03_03.csv"});
    QCOMPARE(text, QStringLiteral("Не удается открыть файл"));
    QVERIFY(std::filesystem::exists(out / "2026_03_02.csv"));
  }

  void MergeWritesTheLinesOfAllFilesWithoutSignatures() {
    SPage p;
    QVERIFY(p.Start());
    // Cancel in the save dialog: nothing is written.
    AnswerFileDialog(p.watcher, "mergeFileDialog", QString());
    p.Press(EFileManagerButton::kMerge, {"2026_03_01.csv", "2026_03_03.csv"});
    QVERIFY(!std::filesystem::exists(p.dir / "merged.csv"));

    // A name without extension gets ".csv"; an old file of that name goes.
    p.dir.Write("merged.csv", "old content that is longer than nothing");
    bool confirmed = false;
    WhenModal(p.watcher, "mergeFileDialog", [&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      // With this suffix the dialog itself turns "merged" into "merged.csv", so its question about
      // replacing concerns the old file written above.
      QCOMPARE(dialog->defaultSuffix(), QStringLiteral("csv"));
      QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
      // The dialog asks before it replaces the old file.
      WhenModal(p.watcher, "", [&](QWidget* box) {
        // The question is Qt's own box and is not looked up by a name of the program's, so its
        // type is checked before a button is pressed.
        if (auto* question = qobject_cast<QMessageBox*>(box)) {
          confirmed = true;
          question->button(QMessageBox::Yes)->click();
        }
      });
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      edit->setText(QString::fromStdString((p.dir / "merged").string()));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    // Selected in reverse on purpose: a merge that followed the selection would put the plain
    // lines before the good ones and fail the comparison below.
    p.Press(EFileManagerButton::kMerge, {"2026_03_03.csv", "2026_03_01.csv"});
    QVERIFY(confirmed);
    // In list order, not in the order of selection.
    QCOMPARE(TempDir::Read(p.dir / "merged.csv"), Unsigned(p.goodLines) + Unsigned(p.plainLines));
  }

  void MergeIntoOneOfItsFilesKeepsWhatThatFileHeld() {
    SPage p;
    QVERIFY(p.Start());
    AnswerFileDialog(p.watcher, "mergeFileDialog", QString::fromStdString(p.Local("2026_03_03.csv")));
    WhenModal(p.watcher, "", [&](QWidget* box) {
      if (auto* question = qobject_cast<QMessageBox*>(box)) question->button(QMessageBox::Yes)->click();
    });
    p.Press(EFileManagerButton::kMerge, {"2026_03_01.csv", "2026_03_03.csv"});
    // The target is also the second source. Had it been emptied before it was read, its 20 lines
    // would be missing after the 40 of the first file.
    QCOMPARE(TempDir::Read(p.dir / "local" / "2026_03_03.csv"), Unsigned(p.goodLines) + Unsigned(p.plainLines));

    // A target in a folder that does not exist: reported.
    QString text;
    AnswerFileDialog(p.watcher, "mergeFileDialog", QString::fromStdString((p.dir / "gone" / "m.csv").string()));
    WhenModal(p.watcher, "mergeErrorBox", [&](QWidget* w) {
      text = static_cast<QMessageBox*>(w)->text();
      static_cast<QDialog*>(w)->accept();
    });
    p.Press(EFileManagerButton::kMerge, {"2026_03_01.csv", "2026_03_02.csv"});
    // Only the beginning is compared; what follows the message in the box is left open here.
    QVERIFY(text.startsWith(QStringLiteral("Не удается открыть файл")));
  }

  // The local folder on a disk of its own that is full: every command that
  // writes there says which file a write failed on and why, and leaves no
  // partly written file and no changed input behind.
  void OnAFullDiskTheFailedWriteIsToldAndNothingIsLeftHalfWritten() {
    SPage p;
    std::vector<std::pair<std::string, std::string>> files;
    // The files are read into memory first, because a disk mounted over the folder hides what lies
    // in it. They are written again once the mount is there.
    for (const auto& entry : std::filesystem::directory_iterator(p.dir / "local"))
      files.emplace_back(entry.path().filename().string(), TempDir::Read(entry.path()));
    ScratchMount disk(p.dir / "local", "size=256k");
    if (!disk.Mounted()) QSKIP("mounting a tmpfs is not permitted here");
    for (const auto& [name, content] : files) p.dir.Write("local/" + name, content);
    // Filled only after the files are back, as they need room themselves. The entries are counted
    // after this, so anything the filling adds to the folder is part of the count.
    disk.Fill();
    const std::size_t entries = Entries(disk.Folder());
    QVERIFY(p.Start());
    const std::string input = TempDir::Read(disk.Folder() / "2026_03_03.csv");

    // Into a new file.
    SBoxSeen seen;
    const auto merged = disk.Folder() / "merged.csv";
    AnswerFileDialog(p.watcher, "mergeFileDialog", QString::fromStdString(merged.string()));
    ReadBox(p.watcher, "mergeErrorBox", seen);
    p.Press(EFileManagerButton::kMerge, {"2026_03_01.csv", "2026_03_03.csv"});
    QCOMPARE(seen.text, DiskFull(merged));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QVERIFY(!std::filesystem::exists(merged));
    // The missing target alone would not show a leftover under another name; the unchanged count
    // does.
    QCOMPARE(Entries(disk.Folder()), entries);

    // Into one of the files merged: that file keeps what it held.
    seen = {};
    AnswerFileDialog(p.watcher, "mergeFileDialog", QString::fromStdString(p.Local("2026_03_03.csv")));
    WhenModal(p.watcher, "", [&](QWidget* box) {
      if (auto* question = qobject_cast<QMessageBox*>(box)) question->button(QMessageBox::Yes)->click();
    });
    ReadBox(p.watcher, "mergeErrorBox", seen);
    p.Press(EFileManagerButton::kMerge, {"2026_03_01.csv", "2026_03_03.csv"});
    // The box names the file the operator chose, whatever file the write really failed on.
    QCOMPARE(seen.text, DiskFull(disk.Folder() / "2026_03_03.csv"));
    QCOMPARE(TempDir::Read(disk.Folder() / "2026_03_03.csv"), input);
    QCOMPARE(Entries(disk.Folder()), entries);

    // Signatures removed in place: the first file a write failed on is named,
    // and both sources stay as they were.
    seen = {};
    const std::string source = TempDir::Read(disk.Folder() / "2026_03_01.csv");
    AnswerFileDialog(p.watcher, "removeSignFolderDialog", QString::fromStdString(disk.Folder().string()));
    WhenModal(p.watcher, "fileExistsQuestion", [&](QWidget* w) {
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Перезаписать все")) QTest::mouseClick(b, Qt::LeftButton);
    });
    ReadBox(p.watcher, "removeSignErrorBox", seen);
    p.Press(EFileManagerButton::kRemoveSign, {"2026_03_01.csv", "2026_03_03.csv"});
    // Both copies would fail on the full disk, but the box names the first one, in list order.
    QCOMPARE(seen.text, DiskFull(disk.Folder() / "2026_03_01.csv"));
    QCOMPARE(TempDir::Read(disk.Folder() / "2026_03_01.csv"), source);
    QCOMPARE(TempDir::Read(disk.Folder() / "2026_03_03.csv"), input);
    QCOMPARE(Entries(disk.Folder()), entries);
  }

  // A line over the line bound (here 100 KB of digits) is not copied by
  // merge nor by signature removal, and each says so as a warning; the lines
  // around it are copied.
  void LinesOverTheBoundAreLeftOutAndTold() {
    SPage p;
    const std::string around = Unsigned({p.plainLines[0], p.plainLines[1]});
    // Three lines: a normal one, one of 100000 digits, a normal one. The bound is 64 KB, or 65536
    // bytes, so just the middle one is over it. Written before Start() so that the listing has it.
    p.dir.Write("local/2026_03_04.csv", Unsigned({p.plainLines[0]}) + std::string(100000, '7') + "\r\n" +
                                            Unsigned({p.plainLines[1]}));
    QVERIFY(p.Start());
    // The number at the end counts the lines left out, here one in each command.
    const QString told = QStringLiteral("Строки длиннее 64 КБ не скопированы: 1");

    SBoxSeen seen;
    AnswerFileDialog(p.watcher, "mergeFileDialog", QString::fromStdString((p.dir / "m.csv").string()));
    ReadBox(p.watcher, "mergeErrorBox", seen);
    p.Press(EFileManagerButton::kMerge, {"2026_03_03.csv", "2026_03_04.csv"});
    QCOMPARE(seen.text, told);
    // A warning and not the critical icon of a failed write: the result file exists and holds
    // everything but the long line.
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(TempDir::Read(p.dir / "m.csv"), Unsigned(p.plainLines) + around);

    seen = {};
    std::filesystem::create_directories(p.dir / "out");
    AnswerFileDialog(p.watcher, "removeSignFolderDialog", QString::fromStdString((p.dir / "out").string()));
    ReadBox(p.watcher, "removeSignErrorBox", seen);
    p.Press(EFileManagerButton::kRemoveSign, {"2026_03_04.csv"});
    QCOMPARE(seen.text, told);
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(TempDir::Read(p.dir / "out" / "2026_03_04.csv"), around);
  }
};

// Makes the main function with a QApplication, which the widgets need. The class has Q_OBJECT in a
// .cpp file, so the moc output must be included after it.
QTEST_MAIN(SignatureCommandsTest)
#include "SignatureCommandsTest.moc"
