// The keyboard's shortest ways on the real window: access keys tied to the
// fields, a competitor's number typed in the list, and what a screen reader
// hears each field called.
#include <QAccessible>
#include <QTextEdit>
#include <QThread>
#include <tuple>

#include "racelist/record.h"
#include "tests/ui/window_fixture.h"

namespace zorvely {
namespace {

using test::bytesOf;
using test::zaznam;

constexpr int kZavodniku = 50;

class AccessKeys : public test::Windows {
 protected:
  void SetUp() override {
    std::vector<Tzaznam> zavodnici;
    for (int i = 1; i <= kZavodniku; ++i) {
      zavodnici.push_back(zaznam("Jan", "Novak" + std::to_string(i), 0));
    }
    test::writeFile(path("zavod.dat"), bytesOf(zavodnici));
    uvod.otevriSoubor(qpath("zavod.dat"));
    ASSERT_EQ(rowCount(), kZavodniku);
    // Back to its events, the window shows the list: keys handled before
    // were typed on the one before.
    QCoreApplication::processEvents();
    uvod.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&uvod));
  }

  // One key pressed wherever the keyboard is, as the organiser presses it.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ++presses;
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
  }
  void press(const char* digits) {
    for (const char* d = digits; *d != '\0'; ++d) {
      press(static_cast<Qt::Key>(Qt::Key_0 + (*d - '0')));
    }
  }

  int presses = 0;
};

// The list's access key, the number, the points field's access key, the
// points and Enter, for one competitor after another. The table mixes
// numbers that a prefix search gets wrong ("3" then "7" is not 37, "1", "1"
// is 11) and the last line.
TEST_F(AccessKeys, PointsByNumberInAFewKeys) {
  struct Case {
    const char* number;
    const char* points;
  } cases[] = {
      {"37", "12"}, {"38", "7"}, {"3", "20"}, {"7", "5"}, {"11", "1"}, {"50", "9"}, {"30", "4"},
  };
  const test::Modals noBox;              // a box (no competitor selected) fails the test
  find<QLineEdit>("Edit1")->setFocus();  // anywhere in the window
  QStringList expected = rows();
  for (const Case& c : cases) {
    presses = 0;
    press(Qt::Key_Z, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), list()) << c.number;
    press(c.number);
    press(Qt::Key_B, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), find<QLineEdit>("Edit5")) << c.number;
    press(c.points);
    press(Qt::Key_Return);
    EXPECT_LE(presses, 8) << c.number;
    const int k = std::stoi(c.number);
    expected[k - 1] = QString("%1. Jan Novak%1 %2").arg(k).arg(c.points);
    ASSERT_EQ(rows(), expected) << c.number;
  }
}

// On a Czech keyboard the digit row gives digits with Shift, which many press
// anew for each digit; the keypad gives them without. Either way the digits
// make one number. Alt+Z starts a new number also where the list has the
// focus already, so that a wrong digit is typed anew at once.
TEST_F(AccessKeys, ShiftBetweenTheDigitsKeepsTheNumber) {
  struct Case {
    const char* what;
    test::Keys keys;
    int line;
  } cases[] = {
      {"Shift for each digit",
       {{Qt::Key_3, Qt::ShiftModifier}, {Qt::Key_7, Qt::ShiftModifier}},
       37},
      {"Shift for a repeated digit",
       {{Qt::Key_1, Qt::ShiftModifier}, {Qt::Key_1, Qt::ShiftModifier}},
       11},
      {"the keypad", {{Qt::Key_3, Qt::KeypadModifier}, {Qt::Key_8, Qt::KeypadModifier}}, 38},
      {"a lock key between", {{Qt::Key_4, {}}, {Qt::Key_ScrollLock, {}}, {Qt::Key_4, {}}}, 44},
      {"Alt+Z between", {{Qt::Key_1, {}}, {Qt::Key_Z, Qt::AltModifier}, {Qt::Key_2, {}}}, 2},
      {"Alt+Z between, with Shift",
       {{Qt::Key_4, Qt::ShiftModifier},
        {Qt::Key_Z, Qt::AltModifier},
        {Qt::Key_5, Qt::ShiftModifier}},
       5},
      // a digit with Ctrl or Alt is a slip, no digit of the number
      {"Ctrl+digit between",
       {{Qt::Key_1, {}}, {Qt::Key_2, Qt::ControlModifier}, {Qt::Key_3, {}}},
       3},
      {"Alt+digit between", {{Qt::Key_1, {}}, {Qt::Key_2, Qt::AltModifier}, {Qt::Key_3, {}}}, 3},
  };
  for (const Case& c : cases) {
    press(Qt::Key_Z, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), list()) << c.what;
    for (const auto& [key, modifiers] : c.keys) {
      press(key, modifiers);
    }
    ASSERT_EQ(selectedRows().size(), 1) << c.what;
    EXPECT_EQ(selectedRows().at(0).row(), c.line - 1) << c.what;
  }
}

// A visit to the list with the mouse starts a new number as Alt+Z does: "3"
// typed, a click into a field and back onto the list, and "7" is 7, not 37.
TEST_F(AccessKeys, AClickBackIntoTheListStartsANewNumber) {
  press(Qt::Key_Z, Qt::AltModifier);
  press("3");
  ASSERT_EQ(selectedRows().size(), 1);
  QTest::mouseClick(find<QLineEdit>("Edit1"), Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), find<QLineEdit>("Edit1"));
  select(0);
  ASSERT_EQ(QApplication::focusWidget(), list());
  press("7");
  ASSERT_EQ(selectedRows().size(), 1);
  EXPECT_EQ(selectedRows().at(0).row(), 6);
}

// Digits typed quickly are one number, whatever the list holds: one it does
// not hold selects no line, and the points typed next are refused for want
// of a competitor, not given to the line of its last digits or its first.
TEST_F(AccessKeys, ANumberTheListDoesNotHoldSelectsNoLine) {
  const QStringList before = rows();
  for (const char* number : {"57", "375", "0", "500"}) {
    SCOPED_TRACE(number);
    uvod.activateWindow();  // back from the last one's box
    ASSERT_TRUE(QTest::qWaitForWindowActive(&uvod));
    press(Qt::Key_Z, Qt::AltModifier);
    press(number);
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_FALSE(list()->currentIndex().isValid()) << "a line is still current";
    test::Modals boxes;
    boxes.box(Qt::Key_Return);
    press(Qt::Key_B, Qt::AltModifier);
    press("12");
    press(Qt::Key_Return);
    EXPECT_TRUE(boxes.done());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "vyber závodníka");
    EXPECT_EQ(rows(), before);
  }
}

// Points that are no number are refused, and the points field then has the
// focus with the slip selected, so that the points typed next replace it:
// "1x", Enter, "12", Enter gives 12, whether Enter or a click on "uložit"
// sent the slip.
TEST_F(AccessKeys, PointsThatAreNoNumberAreTypedAnew) {
  struct Case {
    const char* what;
    bool click;
    const char* points;
  } cases[] = {{"Enter in the field", false, "12"}, {"a click on uložit", true, "21"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    press(Qt::Key_Z, Qt::AltModifier);
    press("37");
    press(Qt::Key_B, Qt::AltModifier);
    press(Qt::Key_1);
    press(Qt::Key_X);
    test::Modals boxes;
    boxes.box(Qt::Key_Return);
    if (c.click) {
      QTest::mouseClick(find<QPushButton>("bodiky"), Qt::LeftButton);
    } else {
      press(Qt::Key_Return);
    }
    ASSERT_TRUE(boxes.done());
    EXPECT_EQ(boxes.boxes().at(0).text, "'1x' není platné celé číslo");
    uvod.activateWindow();  // back from the box
    ASSERT_TRUE(QTest::qWaitForWindowActive(&uvod));
    ASSERT_EQ(QApplication::focusWidget(), find<QLineEdit>("Edit5"));
    press(c.points);
    press(Qt::Key_Return);
    EXPECT_EQ(rows().at(36), QString("37. Jan Novak37 ") + c.points);
  }
}

// Two digits make one number when they were typed within the keyboard-search
// interval of each other, whenever the window gets round to them: a window
// busy re-listing another program's change handles "3" and "7" typed in
// quick succession long apart, and 37 must not become 7. Keys that carry no
// time of typing (made by a program) are timed when they arrive.
TEST_F(AccessKeys, DigitsAreOneNumberByWhenTheyWereTyped) {
  const ulong interval = QApplication::keyboardInputInterval();
  const ulong pozde = interval + 200;  // ms, past the interval
  struct Case {
    const char* what;
    ulong typedAt;       // the first digit's time stamp; 0: none
    ulong typedApart;    // between the two digits' time stamps
    ulong handledApart;  // ms the window is busy between them
    int line;
  } cases[] = {
      {"typed quickly, handled late", 1'000'000, 100, pozde, 37},
      {"typed slowly, handled at once", 2'000'000, pozde, 0, 7},
      {"typed quickly, handled at once", 3'000'000, 100, 0, 37},
      // X11 and Wayland time keys by a 32-bit clock of ms, which wraps
      // after 49.7 days.
      {"typed quickly as the clock wraps", 0xFFFF'FFC0, 100, 0, 37},
      {"no time stamps, handled at once", 0, 0, 0, 37},
      {"no time stamps, handled late", 0, 0, pozde, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    press(Qt::Key_Z, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), list());
    ulong cas = c.typedAt;  // the platform's clock, in ms
    for (const auto& [key, text, apart] :
         {std::tuple{Qt::Key_3, "3", ulong{0}}, std::tuple{Qt::Key_7, "7", c.typedApart}}) {
      cas += apart;
      QKeyEvent digit(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
      digit.setTimestamp(static_cast<quint32>(cas));
      if (key == Qt::Key_7) {
        QThread::msleep(c.handledApart);
      }
      QApplication::sendEvent(list(), &digit);
    }
    ASSERT_EQ(selectedRows().size(), 1);
    EXPECT_EQ(selectedRows().at(0).row(), c.line - 1);
  }
}

// A field reached by its access key has its text selected: what is typed
// replaces it, also when the key is pressed in the field itself (typing
// that went wrong is typed anew). Each label's key leads to its own field.
TEST_F(AccessKeys, EachLabelsKeyLeadsToItsFieldWithItsTextSelected) {
  struct Case {
    Qt::Key key;
    const char* label;
    const char* field;
  } cases[] = {
      {Qt::Key_J, "Label3", "Edit1"},  {Qt::Key_P, "Label2", "Edit2"},
      {Qt::Key_N, "Label9", "Edit3"},  {Qt::Key_M, "Label8", "Edit4"},
      {Qt::Key_B, "Label11", "Edit5"}, {Qt::Key_Z, "Label5", "ListBox1"},
  };
  for (const Case& c : cases) {
    QWidget* field = find<QWidget>(c.field);
    EXPECT_EQ(find<QLabel>(c.label)->buddy(), field) << c.label;
    for (QWidget* from : {find<QWidget>("zapsat"), field}) {
      from->setFocus();
      if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->setText("Eva");
      }
      press(c.key, Qt::AltModifier);
      EXPECT_EQ(QApplication::focusWidget(), field) << c.label;
      if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        press(Qt::Key_I);
        EXPECT_EQ(edit->text(), "i") << c.label << " from " << from->objectName().toStdString();
      }
    }
  }
}

// Alt with a letter that no label and no menu takes is a slip, such as Alt+U
// tried for "uložit" or Alt+T for "Tisk": it types nothing, where its letter
// would pass unseen into a name, the points or the text to be printed. The
// letter alone and an access key still do what they did.
TEST_F(AccessKeys, AnAltKeyThatNothingTakesTypesNothing) {
  const Qt::Key slips[] = {Qt::Key_U, Qt::Key_O, Qt::Key_V, Qt::Key_T, Qt::Key_X};
  for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"}) {
    auto* field = find<QLineEdit>(name);
    field->setText("Jan");
    for (Qt::Key key : slips) {
      QTest::keyClick(field, key, Qt::AltModifier);
    }
    EXPECT_EQ(field->text(), "Jan") << name;
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(field->text(), "Janx") << name;
  }
  auto* text = find<QTextEdit>("RichEdit1");
  text->setPlainText("1. Jan Novák 0");
  text->moveCursor(QTextCursor::End);
  for (Qt::Key key : slips) {
    QTest::keyClick(text, key, Qt::AltModifier);
  }
  EXPECT_EQ(text->toPlainText(), "1. Jan Novák 0");
  QTest::keyClick(text, Qt::Key_X);
  EXPECT_EQ(text->toPlainText(), "1. Jan Novák 0x");

  find<QWidget>("zapsat")->setFocus();
  press(Qt::Key_J, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), find<QWidget>("Edit1"));
}

// AltGr types a key's third character ("@" is AltGr+V on a Czech keyboard),
// also where it comes with Alt: Windows reports it as Ctrl+Alt, and X11 as
// Alt with the group switch where the keymap puts AltGr on Alt's modifier.
TEST_F(AccessKeys, AltGrStillTypes) {
  const Qt::KeyboardModifiers altGr[] = {Qt::ControlModifier | Qt::AltModifier,
                                         Qt::AltModifier | Qt::GroupSwitchModifier};
  auto* field = find<QLineEdit>("Edit1");
  auto* text = find<QTextEdit>("RichEdit1");
  for (const Qt::KeyboardModifiers modifiers : altGr) {
    field->setText("Jan");
    QTest::keyClick(field, '@', modifiers);
    EXPECT_EQ(field->text(), "Jan@") << modifiers;
    text->setPlainText("Jan");
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, '@', modifiers);
    EXPECT_EQ(text->toPlainText(), "Jan@") << modifiers;
  }
}

// What a screen reader hears each field, the list and the preview's text
// called: the two name fields of each group told apart.
TEST_F(AccessKeys, FieldsHaveAccessibleNames) {
  struct Case {
    const char* widget;
    const char* name;
  } cases[] = {
      {"Edit1", "jméno nového závodníka"},
      {"Edit2", "příjmení nového závodníka"},
      {"Edit3", "opravené jméno"},
      {"Edit4", "opravené příjmení"},
      {"Edit5", "body"},
      {"ListBox1", "seznam závodníků"},
      {"RichEdit1", "text k tisku"},
  };
  for (const Case& c : cases) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(find<QWidget>(c.widget));
    ASSERT_NE(a, nullptr) << c.widget;
    EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.widget;
  }
}

}  // namespace
}  // namespace zorvely
