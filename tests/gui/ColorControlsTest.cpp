/*
 * Drives the validated, masked and coloured controls with simulated keys, focus moves and screen
 * grabs, and checks what an operator would see. The validation cases build an SForm, call Show()
 * to put the focus into its validated field, then watch through BalloonShown() whether leaving the
 * field or calling Validate() raises the balloon. The mask and redraw cases are table-driven: a
 * _data slot fills the rows for the slot of the same name. The redraw case compares pixels grabbed
 * from the screen, so its window must really be exposed. Slots build their own widgets, but the
 * clipboard outlives the slot that sets it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "core/base/Localization.h"
#include "core/config/FieldValidation.h"
#include "core/config/PageColours.h"
#include "gui/controls/BalloonTip.h"
#include "gui/controls/ColorButton.h"
#include "gui/controls/ColorComboBox.h"
#include "gui/controls/ColorDateTimeCtrl.h"
#include "gui/controls/ColorEdit.h"
#include "gui/controls/ColorStatic.h"
#include "gui/controls/HashEdit.h"
#include "gui/controls/MaskEdit.h"

using namespace tarvik;

namespace {

// A validated field between two others in an active window.
struct SForm {
  QWidget window;
  // Both edits are children of `window`, which deletes them; these pointers are valid as long as
  // the form lives.
  CColorEdit* field;
  QLineEdit* other;

  SForm(const SFieldValidation& validation, const CLocalization& localization) {
    window.setObjectName("testWindow");
    auto* layout = new QVBoxLayout(&window);
    // Created before `other` because Qt's default tab order is the order of creation: Tab must
    // lead from this field to `other`.
    field = new CColorEdit(&window);
    field->setObjectName("addressEdit");
    field->SetValidation(validation, localization);
    other = new QLineEdit(&window);
    other->setObjectName("otherEdit");
    layout->addWidget(field);
    layout->addWidget(other);
    window.resize(300, 120);
  }

  bool Show() {
    window.show();
    window.activateWindow();
    // A widget gets the keyboard focus only in an active window, so the focus is set after this
    // wait. False means that the window system did not activate the window or the field did not
    // take the focus.
    if (!QTest::qWaitForWindowActive(&window)) return false;
    field->setFocus(Qt::OtherFocusReason);
    return field->hasFocus();
  }

  // The null test comes first, so a field without a balloon counts as showing none.
  bool BalloonShown() const { return field->Balloon() && field->Balloon()->isVisible(); }
};

// What the screen shows of a widget now, without asking it to paint again.
QImage OnScreen(QWidget* widget) {
  const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
  // Grabs the whole top-level window from the screen and cuts the widget out of it.
  // QWidget::grab() would paint the widget afresh and so hide a missing update.
  const QPixmap window = widget->screen()->grabWindow(widget->window()->winId());
  // The grab is in device pixels, widget geometry in logical ones. At a ratio of 2, a 200x30
  // widget at (10, 10) is cut out as 400x60 at (20, 20).
  const qreal ratio = window.devicePixelRatio();
  return window.copy(QRect(origin * ratio, widget->size() * ratio)).toImage();
}

// Drops the alpha byte, so that 0xFF123456 becomes 0x123456 and compares with the plain RGB
// numbers the controls take.
std::uint32_t Rgb(const QImage& image, QPoint at) { return image.pixelColor(at).rgb() & 0xFFFFFFu; }

}  // namespace

class ColorControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void AnInvalidValueShowsABalloonWhenTheFocusMovesOn() {
    const CLocalization localization;
    SForm form(DeviceAddressField(), localization);
    QVERIFY(form.Show());
    QTest::keyClicks(form.field, "300");
    QVERIFY(!form.BalloonShown());  // typing alone checks nothing

    // Leaving the field triggers the check. The focus must still arrive at `other`: an invalid
    // value is reported but does not hold the operator back.
    QTest::keyClick(form.field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.other);
    QVERIFY(form.BalloonShown());
    CBalloonTip* balloon = form.field->Balloon();
    // The labels are found by object name. findChild returns null for an unknown name and the
    // result is used unchecked, so a renamed label crashes this test instead of failing it.
    QCOMPARE(balloon->findChild<QLabel*>("balloonTitle")->text(), QStringLiteral("Неверные введенные данные"));
    QCOMPARE(balloon->findChild<QLabel*>("balloonText")->text(),
             QStringLiteral("Должно быть число в пределах от 1 до 247"));
    QVERIFY(!balloon->findChild<QLabel*>("balloonIcon")->pixmap().isNull());
    // The balloon sits at the field and takes no focus; the text stays as typed.
    const QRect fieldArea(form.field->mapToGlobal(QPoint(0, 0)), form.field->size());
    // QRect::bottom() is top + height - 1: a field at y 100 with height 30 ends at 129, and a
    // balloon placed flush below it starts at 130. The tolerance accepts 127 to 131.
    QVERIFY(std::abs(balloon->geometry().top() - fieldArea.bottom()) <= 2);
    QCOMPARE(QApplication::focusWidget(), form.other);
    QCOMPARE(form.field->text(), QStringLiteral("300"));

    // The next key goes where it is typed and takes the balloon away.
    QTest::keyClick(form.other, Qt::Key_7);
    QVERIFY(!form.BalloonShown());
    QCOMPARE(form.other->text(), QStringLiteral("7"));
  }

  void NothingIsShownWhileTheFocusStaysOrTheValueIsValid() {
    const CLocalization localization;
    SForm form(DeviceAddressField(), localization);
    QVERIFY(form.Show());
    QTest::keyClicks(form.field, "300");
    // Qt sends no focus-out event when the focused widget is given the focus again, so the invalid
    // 300 goes unreported.
    form.field->setFocus(Qt::MouseFocusReason);  // from the field to itself
    QVERIFY(!form.BalloonShown());
    // A context menu takes the focus for a while and gives it back.
    QMenu menu(&form.window);
    menu.setObjectName("contextMenu");
    menu.addAction("item");
    // Must be queued before exec(), which blocks in an event loop of its own until the menu
    // closes. The timer fires inside that loop; without it the test would hang.
    QTimer::singleShot(0, &menu, [&] { menu.close(); });
    menu.exec(form.field->mapToGlobal(QPoint(5, 5)));
    QVERIFY(!form.BalloonShown());

    // Selected so that the keys replace the 300 instead of adding to it. 247 is the upper limit
    // itself and must count as valid.
    form.field->selectAll();
    QTest::keyClicks(form.field, "247");
    form.other->setFocus(Qt::MouseFocusReason);
    QVERIFY(!form.BalloonShown());
    QCOMPARE(form.field->text(), QStringLiteral("247"));
  }

  void ValidationCanBeAskedForWithOrWithoutMessage() {
    const CLocalization localization;
    SForm form(PhoneNumberField(), localization);
    QVERIFY(form.Show());
    // The sign is allowed only at the start, so "12+3" is invalid while "+123" below passes.
    form.field->setText("12+3");
    // With false the verdict comes back as the return value alone; with true the same failure also
    // raises the balloon.
    QVERIFY(!form.field->Validate(false));
    QVERIFY(!form.BalloonShown());
    QVERIFY(!form.field->Validate(true));
    QVERIFY(form.BalloonShown());
    QCOMPARE(form.field->Balloon()->Text(),
             QStringLiteral("Должен быть номер телефона: только цифры и, возможно, знак «+» вначале"));
    form.field->setText("+123");
    QVERIFY(form.field->Validate(true));
  }

  void DigitFieldsTakeOnlyDigits() {
    const CLocalization localization;
    SForm digits(PollingPeriodField(), localization);
    QVERIFY(digits.Show());
    // Unwanted characters are dropped one by one and the rest is kept: the letter, the minus and
    // the space vanish, leaving 123.
    QTest::keyClicks(digits.field, "1a-2 3");
    QCOMPARE(digits.field->text(), QStringLiteral("123"));
    SForm clock(ClockCorrectionField(), localization);  // a sign may be typed here
    QVERIFY(clock.Show());
    QTest::keyClicks(clock.field, "-12");
    QCOMPARE(clock.field->text(), QStringLiteral("-12"));
  }

  // Qt Test pairs this slot with the test by its name plus "_data" and runs the test once for each
  // row, so the two must be renamed together.
  void MaskFieldKeepsItsPrefix_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");     // -1: select all with Ctrl+A
    QTest::addColumn<QString>("keys");  // characters, "<" Backspace, ">" Delete
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter g") << "0x12" << 4 << "g"
                              << "0x12";
    QTest::newRow("minus sign") << "0x12" << 4 << "-"
                                << "0x12";
    QTest::newRow("Backspace right behind the prefix") << "0x12" << 2 << "<"
                                                       << "0x12";
    // The caret at 2 stands between "0x" and the first digit, so Delete takes the 1 and leaves
    // 0x2.
    QTest::newRow("Delete right behind the prefix") << "0x12" << 2 << ">"
                                                    << "0x2";
    // The selection covers the prefix too, yet typing over it replaces just the digits.
    QTest::newRow("select all and type 5") << "0xAB12" << -1 << "5"
                                           << "0x5";
    // Four digits fit: a, b, 1 and 2 are taken, with the letters raised to upper case, and the
    // fifth key, c, is ignored.
    QTest::newRow("digits in upper case up to the limit") << "0x" << 2 << "ab12c"
                                                          << "0xAB12";
    // Two of the four Backspaces erase the digits; the other two meet the prefix and change
    // nothing.
    QTest::newRow("Backspace erases digits, never the prefix") << "0x12" << 4 << "<<<<"
                                                               << "0x";
  }

  void MaskFieldKeepsItsPrefix() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QWidget window;
    window.setObjectName("testWindow");
    auto* mask = new CMaskEdit(&window);
    mask->setObjectName("registerEdit");
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    mask->setFocus();
    // The text is set before the caret because setText() moves the caret to the end.
    mask->setText(text);
    if (caret < 0) {
      QTest::keyClick(mask, Qt::Key_A, Qt::ControlModifier);
      // Makes sure that the prefix is selected as well; otherwise the row would not test typing
      // over it.
      QCOMPARE(mask->selectedText(), text);
    } else {
      mask->setCursorPosition(caret);
    }
    for (const QChar key : keys) {
      if (key == u'<') {
        QTest::keyClick(mask, Qt::Key_Backspace);
      } else if (key == u'>') {
        QTest::keyClick(mask, Qt::Key_Delete);
      } else {
        QTest::keyClicks(mask, QString(key));
      }
    }
    QCOMPARE(mask->text(), expected);
  }

  void MaskAndHashFieldsIgnorePasteAndKeepAnOwnersText() {
    QApplication::clipboard()->setText("zz,+");
    // These fields are never shown: QTest hands key events straight to the widget, so no active
    // window is needed.
    CMaskEdit mask;
    mask.setObjectName("registerEdit");
    mask.setText("0x12345678");  // longer than typing allows: kept
    QCOMPARE(mask.text(), QStringLiteral("0x12345678"));
    mask.setCursorPosition(2);
    QTest::keyClick(&mask, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(mask.text(), QStringLiteral("0x12345678"));

    CHashEdit hash;
    hash.setObjectName("hashEdit");
    QTest::keyClicks(&hash, "Ab,1+_ -./x");
    QCOMPARE(hash.text(), QStringLiteral("Ab1_ -./"));  // "," and "+" ignored; 8 characters at most
    // Emptied before pasting, since in a full field the limit of 8 characters could keep the paste
    // out by itself.
    hash.setText("");
    QTest::keyClick(&hash, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(hash.text(), QString());
  }

  void AColourChangeShowsWithoutAnotherRedraw_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("drop-down list") << "combo";
    QTest::newRow("entry field") << "edit";
    QTest::newRow("date picker") << "date";
    QTest::newRow("label") << "label";
    QTest::newRow("check box") << "check";
  }

  void AColourChangeShowsWithoutAnotherRedraw() {
    QFETCH(QString, kind);
    QWidget window;
    window.setObjectName("testWindow");
    auto* layout = new QVBoxLayout(&window);
    QWidget* control = nullptr;
    std::function<void(std::uint32_t)> setBackground;
    std::function<void()> reset;
    std::function<std::uint32_t()> drawn;
    // A generic lambda, so that one test body serves control types that are reached otherwise only
    // as QWidget. The inner lambdas copy the pointer `c`, which stays valid after hook() returns
    // because `window` owns the control.
    const auto hook = [&](auto* c) {
      control = c;
      setBackground = [c](std::uint32_t rgb) { c->SetBkColor(rgb); };
      reset = [c] { c->ResetBkColor(); };
      drawn = [c] { return c->BkColor(); };
    };
    if (kind == "combo") {
      auto* combo = new CColorComboBox(&window);
      combo->addItem("A");
      hook(combo);
    } else if (kind == "edit") {
      hook(new CColorEdit(&window));
    } else if (kind == "date") {
      auto* date = new CColorDateTimeCtrl(&window);
      date->setDisplayFormat("HH");
      hook(date);
    } else if (kind == "label") {
      hook(new CColorStatic<>("A", &window));
    } else {
      hook(new CColorButton<QCheckBox>("A", &window));
    }
    control->setObjectName("colouredControl");
    // With the one-letter text or short format at the side, this width leaves the middle of the
    // control as bare background for sampling.
    control->setMinimumWidth(200);
    layout->addWidget(control);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A point of the control's background away from its text and frame.
    const QPoint spot(control->width() / 2, control->height() / 2);
    const std::uint32_t normal = Rgb(OnScreen(control), spot);
    // If the system colour already were the changed one, the comparisons below would pass without
    // any repaint.
    QVERIFY(normal != kChangedColour);

    setBackground(kChangedColour);
    QCOMPARE(drawn(), kChangedColour);
    // BkColor() answers at once, but the pixels follow when the event loop delivers the paint
    // event, so this retries. The test itself never calls update() or repaint(); the setter has to
    // cause the redraw.
    QTRY_COMPARE(Rgb(OnScreen(control), spot), kChangedColour);
    reset();
    QTRY_COMPARE(Rgb(OnScreen(control), spot), normal);
  }

  void TextColoursFollowTheirOwner() {
    CColorEdit edit;
    edit.setObjectName("colouredEdit");
    // Read before any change, because the reset must lead back to exactly this value.
    const std::uint32_t system = edit.TextColor();
    edit.SetTextColor(0xC00000);
    QCOMPARE(edit.TextColor(), 0xC00000u);
    QCOMPARE(edit.palette().color(QPalette::Text).rgb() & 0xFFFFFFu, 0xC00000u);
    edit.ResetTextColor();
    QCOMPARE(edit.TextColor(), system);
    CColorButton<> button("OK");
    button.setObjectName("colouredButton");
    button.SetTextColor(0x00A000);
    QCOMPARE(button.palette().color(QPalette::ButtonText).rgb() & 0xFFFFFFu, 0x00A000u);
  }
};

// Makes the QApplication and runs the slots. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(ColorControlsTest)
#include "ColorControlsTest.moc"
