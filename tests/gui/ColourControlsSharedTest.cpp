// What every colour control shares: the background and text colours go into
// the palette roles of its kind, each can be reset to the system's without
// touching the other, and a page's changed state paints it pink or gives it
// back its system colour.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

#include "core/config/PageColours.h"
#include "gui/controls/ColorButton.h"
#include "gui/controls/ColorComboBox.h"
#include "gui/controls/ColorDateTimeCtrl.h"
#include "gui/controls/ColorEdit.h"
#include "gui/controls/ColorStatic.h"

using namespace tarvik;

namespace {

// One colour control behind the calls they all offer.
struct SColoured {
  // Owns the control. The functions below hold a plain pointer to it and must not be called once
  // it is gone; moving the struct is fine, since the control stays where it is on the heap.
  std::unique_ptr<QWidget> widget;
  std::function<void(std::uint32_t)> setBackground;
  std::function<void(std::uint32_t)> setText;
  std::function<void()> resetBackground;
  std::function<void()> resetText;
  std::function<std::uint32_t()> background;
  std::function<std::uint32_t()> text;
  std::function<void(EChangedState)> showState;
};

// Takes ownership of `c`. The control types are unrelated templates and classes, so their equally
// named methods are bound here at compile time, and the tests can then treat them alike.
template <class TControl>
SColoured Wrap(TControl* c) {
  SColoured s;
  s.widget.reset(c);
  s.setBackground = [c](std::uint32_t rgb) { c->SetBkColor(rgb); };
  s.setText = [c](std::uint32_t rgb) { c->SetTextColor(rgb); };
  s.resetBackground = [c] { c->ResetBkColor(); };
  s.resetText = [c] { c->ResetTextColor(); };
  s.background = [c] { return c->BkColor(); };
  s.text = [c] { return c->TextColor(); };
  s.showState = [c](EChangedState state) { c->ShowChangedState(state); };
  return s;
}

// Any name not listed yields a radio button. "radio" relies on that, and a misspelt kind in a data
// row would silently test a radio button too.
SColoured Make(const QString& kind) {
  if (kind == "edit") return Wrap(new CColorEdit);
  if (kind == "combo") return Wrap(new CColorComboBox);
  if (kind == "picker") return Wrap(new CColorDateTimeCtrl);
  if (kind == "label") return Wrap(new CColorStatic<>("A"));
  if (kind == "group") return Wrap(new CColorStatic<QGroupBox>("A"));
  if (kind == "push") return Wrap(new CColorButton<>("A"));
  if (kind == "check") return Wrap(new CColorButton<QCheckBox>("A"));
  return Wrap(new CColorButton<QRadioButton>("A"));
}

// The role comes as an int because the data tables carry QList<int> columns. The alpha byte is
// masked off, so 0xFF123456 reads as 0x123456.
std::uint32_t Role(const QWidget* widget, int role) {
  return widget->palette().color(static_cast<QPalette::ColorRole>(role)).rgb() & 0xFFFFFFu;
}

// Arbitrary colours that must differ from the system's; the first test checks this before it
// relies on them.
constexpr std::uint32_t kBackground = 0x123456;
constexpr std::uint32_t kText = 0xA0B0C0;

}  // namespace

class ColourControlsSharedTest : public QObject {
  Q_OBJECT

 private slots:
  void ColoursGoIntoTheRolesOfTheirKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("backgroundRoles");
    QTest::addColumn<QList<int>>("textRoles");
    QTest::addColumn<bool>("fills");  // fills its background while one is chosen
    const QList<int> field{QPalette::Base};
    const QList<int> fieldText{QPalette::Text};
    const QList<int> window{QPalette::Window};
    const QList<int> windowText{QPalette::WindowText};
    QTest::newRow("entry field") << "edit" << field << fieldText << false;
    QTest::newRow("date picker") << "picker" << field << fieldText << false;
    // A drop-down list has to change three roles at once for each colour, and the test fails if
    // one of them is left behind.
    QTest::newRow("drop-down list") << "combo" << QList<int>{QPalette::Base, QPalette::Button, QPalette::Window}
                                    << QList<int>{QPalette::Text, QPalette::ButtonText, QPalette::WindowText}
                                    << false;
    QTest::newRow("label") << "label" << window << windowText << true;
    QTest::newRow("group box") << "group" << window << windowText << true;
    QTest::newRow("push button") << "push" << QList<int>{QPalette::Button} << QList<int>{QPalette::ButtonText}
                                 << false;
    // Check boxes and radio buttons set the Window role like a label and the Button role like a
    // push button, and unlike the push button they also fill their background.
    const QList<int> box{QPalette::Window, QPalette::Button};
    const QList<int> boxText{QPalette::WindowText, QPalette::ButtonText};
    QTest::newRow("check box") << "check" << box << boxText << true;
    QTest::newRow("radio button") << "radio" << box << boxText << true;
  }

  void ColoursGoIntoTheRolesOfTheirKind() {
    QFETCH(QString, kind);
    QFETCH(QList<int>, backgroundRoles);
    QFETCH(QList<int>, textRoles);
    QFETCH(bool, fills);
    SColoured c = Make(kind);
    c.widget->setObjectName("colouredControl");
    const std::uint32_t systemBackground = c.background();
    const std::uint32_t systemText = c.text();
    QList<std::uint32_t> systemRoles;
    // Remembered role by role, since the system may give Base, Button and Window different
    // colours. Comparing them all with systemBackground after the reset would be wrong.
    for (int role : backgroundRoles) systemRoles << Role(c.widget.get(), role);
    // Without this, a setter that does nothing could pass the checks below.
    QVERIFY(systemBackground != kBackground && systemText != kText);
    QVERIFY(!c.widget->autoFillBackground());

    c.setBackground(kBackground);
    QCOMPARE(c.background(), kBackground);
    for (int role : backgroundRoles) QCOMPARE(Role(c.widget.get(), role), kBackground);
    // Qt paints the palette background of a child widget by itself only with autoFillBackground
    // set, so the kinds marked `fills` must switch it on together with the colour.
    QCOMPARE(c.widget->autoFillBackground(), fills);
    // The setters are checked crosswise: a new background leaves the text colour alone, and a new
    // text colour leaves the background.
    QCOMPARE(c.text(), systemText);

    c.setText(kText);
    QCOMPARE(c.text(), kText);
    for (int role : textRoles) QCOMPARE(Role(c.widget.get(), role), kText);
    QCOMPARE(c.background(), kBackground);

    // Each colour goes back to the system's on its own.
    c.resetText();
    QCOMPARE(c.text(), systemText);
    QCOMPARE(c.background(), kBackground);
    QCOMPARE(c.widget->autoFillBackground(), fills);
    // Chosen again so that the background is reset while a text colour is in force; the last line
    // then shows that it survived.
    c.setText(kText);
    c.resetBackground();
    QCOMPARE(c.background(), systemBackground);
    for (int i = 0; i < backgroundRoles.size(); ++i) QCOMPARE(Role(c.widget.get(), backgroundRoles[i]), systemRoles[i]);
    // The filling must end with the chosen colour, also for the kinds that had switched it on.
    QVERIFY(!c.widget->autoFillBackground());
    QCOMPARE(c.text(), kText);
  }

  void TheChangedStateIsPinkAndTheNormalOneTheSystemColour_data() {
    QTest::addColumn<QString>("kind");
    // These names go straight to Make(), so they must match the ones it compares with.
    for (const char* kind : {"edit", "picker", "combo", "label", "group", "push", "check", "radio"})
      QTest::newRow(kind) << QString(kind);
  }

  void TheChangedStateIsPinkAndTheNormalOneTheSystemColour() {
    QFETCH(QString, kind);
    SColoured c = Make(kind);
    c.widget->setObjectName("colouredControl");
    const std::uint32_t system = c.background();
    // Otherwise the change to pink could not be told from no change at all.
    QVERIFY(system != kChangedColour);
    // Set before the state changes, so that the final check covers the text colour through all of
    // them.
    c.setText(kText);
    c.showState(EChangedState::kChanged);
    QCOMPARE(c.background(), kChangedColour);
    c.showState(EChangedState::kNormal);
    QCOMPARE(c.background(), system);
    QVERIFY(!c.widget->autoFillBackground());
    // A chosen background is left for the system's too, and the text keeps its colour.
    c.setBackground(kBackground);
    // The normal state does not bring back an earlier choice: after kBackground the control shows
    // the system colour, so a caller that wants its own background must set it again.
    c.showState(EChangedState::kNormal);
    QCOMPARE(c.background(), system);
    QCOMPARE(c.text(), kText);
  }
};

// Each data row makes a fresh control through Make(), so no colour carries over from one row to
// the next.
QTEST_MAIN(ColourControlsSharedTest)
#include "ColourControlsSharedTest.moc"
