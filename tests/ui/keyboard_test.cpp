// The keyboard on the real windows: Enter on buttons and in fields, the list's
// first key, Tab in the preview, and the file dialogs' completion list.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>

#include "racelist/record.h"
#include "tests/ui/window_fixture.h"
#include "ui/typed_ahead.h"

namespace zorvely {
namespace {

using test::bytesOf;
using test::readFile;
using test::typedAt;
using test::zaznam;

class Keyboard : public test::Windows {
 protected:
  // Focuses w and presses Enter (Return) or the keypad's Enter on it.
  void enter(QWidget* w, Qt::Key key = Qt::Key_Return) {
    w->setFocus();
    QTest::keyClick(w, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  }
  // Points typed with no one selected and Enter in the points field, typed
  // at the given time: "vyber závodníka" comes up.
  void pointsForNoOne(ulong at) {
    list()->clearSelection();
    type("Edit5", "12");
    find<QLineEdit>("Edit5")->setFocus();
    typedAt(&uvod, Qt::Key_Return, {}, "\r", at);
  }
  // The name of the widget with the focus, readable in a failure.
  static QString focused() {
    QWidget* w = QApplication::focusWidget();
    return w == nullptr ? QStringLiteral("(none)") : w->objectName();
  }
  // A visible completion list or any other popup left on the screen.
  static QWidget* strayPopup() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->windowType() == Qt::Popup)
        return w;
    }
    return nullptr;
  }
};

// In the open or save dialog: the name of an existing file typed until the
// completion list shows it, then Enter in the name field.
std::function<void(QFileDialog*)> typeAndEnter(const QString& name, bool* popupSeen) {
  return [name, popupSeen](QFileDialog* dialog) {
    dialog->setDirectory(QDir::currentPath());
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus() || (edit->setFocus(), false); }));
    edit->clear();
    for (const QChar c : name) {
      QTest::keyClick(edit, c.toLatin1());
    }
    QCompleter* completer = edit->completer();
    ASSERT_NE(completer, nullptr);
    // The dialog lists the folder from a thread of its own; the completion
    // list shows once it has.
    for (int i = 0; i < 300 && !completer->popup()->isVisible(); ++i) {
      QTest::qWait(10);
      if (i % 20 == 19) {
        edit->backspace();
        QTest::keyClick(edit, name.back().toLatin1());
      }
    }
    *popupSeen = completer->popup()->isVisible();
    // Enter, as the user presses it: the completion list has the keyboard.
    QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : edit;
    QTest::keyClick(target, Qt::Key_Return);
    if (dialog->isVisible()) {
      QTest::keyClick(edit, Qt::Key_Return);
    }
  };
}

TEST_F(Keyboard, NoCompletionListOutlivesTheOpenDialog) {
  test::writeFile(path("zavod.dat"), bytesOf({zaznam("Jan", "Novák", 3)}));
  test::writeFile(path("zavod-stary.dat"), {});
  bool popupSeen = false;
  test::Modals modals;
  modals.dialog<QFileDialog>(typeAndEnter("zavod.dat", &popupSeen));
  menu("otevri");
  ASSERT_TRUE(modals.done());
  EXPECT_TRUE(popupSeen) << "the completion list never showed; the test proves nothing";
  EXPECT_EQ(rows(), QStringList{"1. Jan Novák 3"});
  EXPECT_EQ(strayPopup(), nullptr);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&uvod, 1000));
}

TEST_F(Keyboard, EnterPressesTheFocusedButtonOfTheMainWindow) {
  // Without a working file each button answers "Soubor neexistuje".
  for (const char* button : {"zapsat", "opravit", "vymazat", "bodiky"}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      test::Modals modals;
      modals.box(Qt::Key_Return);
      enter(find<QPushButton>(button), key);
      ASSERT_TRUE(modals.done()) << button << " " << key;
      EXPECT_EQ(modals.boxes().at(0).text, "Soubor neexistuje") << button;
    }
  }
}

TEST_F(Keyboard, EnterPressesTheFocusedButtonOfThePreview) {
  newFileWith({{"Jan", "Novák"}});
  menu("tisk");
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    bool printDialog = false, fontDialog = false;
    test::Modals modals;
    modals.dialog<QPrintDialog>([&](QPrintDialog* d) { printDialog = true, d->reject(); })
        .dialog<QFontDialog>([&](QFontDialog* d) { fontDialog = true, d->reject(); });
    enter(find<QPushButton>("Button1"), key);
    enter(find<QPushButton>("Button3"), key);
    ASSERT_TRUE(modals.done()) << key;
    EXPECT_TRUE(printDialog);
    EXPECT_TRUE(fontDialog);
    enter(find<QPushButton>("Button2"), key);  // "Zpět"
    EXPECT_FALSE(jmena.isVisible()) << key;
    menu("tisk");
  }
}

// A name, Tab, a surname and Enter for each competitor; no field is cleared.
// After Enter the focus stays in the field, so the next competitor takes
// only keys: Shift+Tab back to the name, whose text it selects, and so on.
TEST_F(Keyboard, EnterInTheFieldsPressesTheirGroupsButton) {
  menu("novy");
  QLineEdit* edit1 = find<QLineEdit>("Edit1");
  edit1->setFocus();  // once: the keys alone move it from here on
  // Tab, '^' Shift+Tab, '\n' Enter, anything else typed, each into the
  // widget that has the focus then.
  const auto press = [](const char* keys) {
    for (const char* k = keys; *k != '\0'; ++k) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr) << keys;
      if (*k == '\t')
        QTest::keyClick(focused, Qt::Key_Tab);
      else if (*k == '^')
        QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
      else if (*k == '\n')
        QTest::keyClick(focused, Qt::Key_Return);
      else
        QTest::keyClick(focused, *k);
    }
  };
  press("Jan\tNovak\n");
  EXPECT_EQ(focused(), "Edit2");
  press("^Eva\tMala\n");
  EXPECT_EQ(focused(), "Edit2");
  EXPECT_EQ(rows(), (QStringList{"1. Jan Novak 0", "2. Eva Mala 0"}));
  EXPECT_EQ(find<QLineEdit>("Edit2")->text(), "Mala");
  // Enter in the first name's field too, and the keypad's Enter
  enter(edit1, Qt::Key_Enter);
  EXPECT_EQ(rows().size(), 3);
  EXPECT_EQ(focused(), "Edit1");

  select(1);
  type("Edit5", "12");
  enter(find<QLineEdit>("Edit5"));
  EXPECT_EQ(rows().at(1), "2. Eva Mala 12");
  EXPECT_EQ(focused(), "Edit5");
  EXPECT_EQ(find<QLineEdit>("Edit5")->text(), "12");

  for (const char* edit : {"Edit3", "Edit4"}) {
    select(0);
    type("Edit3", "Jana");
    type("Edit4", edit);
    enter(find<QLineEdit>(edit));
    EXPECT_EQ(rows().at(0), QString("1. Jana %1 0").arg(edit));
    EXPECT_EQ(focused(), edit);
  }
  EXPECT_EQ(
      readFile(path("novy.dat")),
      bytesOf({zaznam("Jana", "Edit4", 0), zaznam("Eva", "Mala", 12), zaznam("Eva", "Mala", 0)}));
}

// Whether a box was answered: closed, or a button held down a moment before
// it clicks, as its access key does.
bool answered(QMessageBox* box) {
  const auto buttons = box->findChildren<QAbstractButton*>();
  return !box->isVisible() ||
         std::any_of(buttons.begin(), buttons.end(), [](auto* b) { return b->isDown(); });
}

// At the finish line the organiser types on without looking up. A box that
// comes up meanwhile takes no key of that typing: the next competitor's Enter
// would close a refusal unread, and a letter of a name typed after Ctrl+O
// would press "Ano" of "Uložit změny?" (and the rest of the name save a copy
// under it). Nor does typing with no gap by the keys' times answer it: two
// keys in one millisecond (a program's or a barcode reader's typing), a key
// held down, whose first repeat comes later than the interval after the
// press. The first key after a pause answers the box, Escape at once.
TEST_F(Keyboard, ABoxTakesNoKeyOfTheTypingItCameUpIn) {
  const ulong interval = static_cast<ulong>(QApplication::keyboardInputInterval());
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    ulong after = 80;  // ms after the key before it
    bool repeat = false;
  };
  const Key enter{Qt::Key_Return, {}, "\r"};
  const struct {
    const char* name;
    bool savePrompt;  // Ctrl+O over a changed list, or points with no one selected
    std::vector<Key> typedAhead;
    bool closedByThem;
    Key afterAPause;
  } cases[] = {
      {"the next competitor after refused points",
       false,
       {{Qt::Key_Z, Qt::AltModifier, "z"},
        {Qt::Key_4, {}, "4"},
        {Qt::Key_B, Qt::AltModifier, "b"},
        {Qt::Key_8, {}, "8"},
        enter},
       false,
       enter},
      {"a name after Ctrl+O",
       true,
       {{Qt::Key_B, {}, "b"},
        {Qt::Key_E, {}, "e"},
        {Qt::Key_H, {}, "h"},
        {Qt::Key_Period, {}, "."},
        {Qt::Key_D, {}, "d"},
        {Qt::Key_A, {}, "a"},
        {Qt::Key_A, Qt::AltModifier, "a"},
        enter},
       false,
       {Qt::Key_N, {}, "n"}},
      {"a race's name typed after a pause, the box taken for the open dialog",
       true,
       {{Qt::Key_Z, {}, "z", interval + 100},
        {Qt::Key_A, {}, "a"},
        {Qt::Key_V, {}, "v"},
        {Qt::Key_O, {}, "o"},
        {Qt::Key_D, {}, "d"},
        enter},
       false,
       {Qt::Key_N, {}, "n"}},
      {"a second Enter in the same millisecond",
       false,
       {{Qt::Key_Return, {}, "\r", 0}},
       false,
       enter},
      {"Enter held down",
       false,
       {{Qt::Key_Return, {}, "\r", interval + 260, true},
        {Qt::Key_Return, {}, "\r", 40, true},
        {Qt::Key_Return, {}, "\r", 40, true}},
       false,
       enter},
      {"Escape", false, {{Qt::Key_Escape, {}, "\x1b"}}, true, {}},
  };
  ulong at = 1'000'000;
  newFileWith({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A change of its own for "Uložit změny?" to ask about: "Ne" answered the
    // one before.
    type("Edit1", "Jan");
    type("Edit2", "Novák");
    click("zapsat");
    const auto before = readFile(path("novy.dat"));
    bool closedByThem = false;
    QString text;
    test::Modals modals;
    modals.dialog<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      for (const Key& k : c.typedAhead) {
        typedAt(box, k.key, k.modifiers, k.text, at += k.after, k.repeat);
      }
      closedByThem = answered(box);
      if (!closedByThem) {
        typedAt(box, c.afterAPause.key, c.afterAPause.modifiers, c.afterAPause.text,
                at += interval + 100);
        test::waitUntil([&] { return !box->isVisible(); }, 5000);
        EXPECT_FALSE(box->isVisible()) << "the first key after a pause did not answer";
        box->reject();
      }
    });
    if (c.savePrompt) {
      modals.file("");  // "Ne", then the open dialog given up
      typedAt(&uvod, Qt::Key_Control, Qt::ControlModifier, {}, at += 1000);
      menu("otevri");  // as Ctrl+O's O runs it
    } else {
      pointsForNoOne(at += 1000);
    }
    EXPECT_TRUE(modals.done());
    EXPECT_EQ(text, c.savePrompt ? "Uložit změny?" : "vyber závodníka");
    EXPECT_EQ(closedByThem, c.closedByThem);
    EXPECT_EQ(readFile(path("novy.dat")), before);
    EXPECT_EQ(caption(), "Zorvely - novy.dat");
  }
}

// The guard on its own, key by key, by the time each key was typed: a box
// (a field in it shows what reached it) and a field outside it where the
// typing before the box went. The platform's clock is 32 bits of ms and
// wraps; a key a program made has no time and neither is held back nor
// ends the typing; a box over another is guarded by its own typing.
TEST(TypedAhead, ABoxTakesTheFirstKeyAfterAPauseAndEveryKeyAfterIt) {
  const ulong interval = static_cast<ulong>(QApplication::keyboardInputInterval());
  QLineEdit outside;
  QWidget boxA, boxB;
  auto* fieldA = new QLineEdit(&boxA);
  auto* fieldB = new QLineEdit(&boxB);
  // Types "x" at the given time into the field, and says whether it arrived.
  const auto typed = [](QLineEdit* field, ulong at) {
    const QString before = field->text();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    press.setTimestamp(at);
    QApplication::sendEvent(field, &press);
    return field->text() != before;
  };
  struct Key {
    ulong at;    // 0 for a key a program made
    bool taken;  // or held back
  };
  const ulong wrap = 1ul << 32;
  const struct {
    const char* name;
    ulong typedBefore;  // the last key typed outside before the box came up
    std::vector<Key> keys;
  } cases[] = {
      {"after a pause",
       5'000'000,
       {{5'000'000 + 3 * interval, true}, {5'000'000 + 3 * interval + 50, true}}},
      {"typed on",
       6'000'000,
       {{6'000'080, false},
        {6'000'160, false},
        {6'000'160 + interval + 1, true},
        {6'000'240 + interval + 1, true}}},
      {"typed on across the clock's wrap",
       wrap - interval / 2,
       {{interval / 4, false}, {interval / 4 + interval + 1, true}}},
      {"after a pause across the clock's wrap", wrap - interval, {{2 * interval, true}}},
      {"a key a program made amid the typing",
       7'000'000,
       {{0, true}, {7'000'080, false}, {0, true}, {7'000'080 + interval + 1, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(typed(&outside, c.typedBefore));
    const BezPsaniPredem guard(&boxA);
    for (std::size_t k = 0; k < c.keys.size(); ++k) {
      EXPECT_EQ(typed(fieldA, c.keys[k].at), c.keys[k].taken) << "key " << k;
    }
  }

  // A box over one whose typing was answered holds back the typing it came
  // up in, and the box under it, once back in front, takes keys again.
  ASSERT_TRUE(typed(&outside, 8'000'000));
  const BezPsaniPredem underneath(&boxA);
  EXPECT_TRUE(typed(fieldA, 8'000'000 + 2 * interval));  // Tab after reading, say
  {
    const BezPsaniPredem over(&boxB);
    EXPECT_FALSE(typed(fieldB, 8'000'080 + 2 * interval));
  }
  EXPECT_TRUE(typed(fieldA, 8'000'160 + 2 * interval));
}

// A box takes the keyboard only once the window manager has made it active;
// the keys typed until then reach the blocked main window, which drops them
// unseen. The first key the box gets may then follow the key that brought it
// up by more than the interval, though it came in the middle of the typing:
// typed just after the box became active, or typed before and delivered late
// (after a long command). Neither is an answer.
TEST_F(Keyboard, ABoxTakesNoKeyTypedJustAfterItBecameActive) {
  const ulong interval = static_cast<ulong>(QApplication::keyboardInputInterval());
  const int activeAfter = static_cast<int>(interval) + 300;  // ms after the box came up
  const struct {
    const char* name;
    ulong typedAfter;  // ms after the key that brought the box up
  } cases[] = {
      {"just after it became active", static_cast<ulong>(activeAfter) + 50},
      {"before it became active, delivered late", interval + 100},
  };
  ulong at = 1'000'000;
  newFileWith({{"Jan", "Novák"}});
  const auto before = readFile(path("novy.dat"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool closedByTheTyping = true;
    const ulong broughtUp = at += 10 * interval;
    test::Modals modals;
    modals.dialog<QMessageBox>([&](QMessageBox* box) {
      // A window manager slow to give the box the keyboard, meanwhile "1",
      // "2" typed and dropped.
      QTest::qWait(activeAfter);
      QEvent active(QEvent::WindowActivate);
      QApplication::sendEvent(box, &active);
      typedAt(box, Qt::Key_Return, {}, "\r", broughtUp + c.typedAfter);
      closedByTheTyping = answered(box);
      if (!closedByTheTyping) {
        typedAt(box, Qt::Key_Return, {}, "\r", at = broughtUp + 10 * interval);
        test::waitUntil([&] { return !box->isVisible(); }, 5000);
        EXPECT_FALSE(box->isVisible()) << "the first key after a pause did not answer";
        box->reject();
      }
    });
    pointsForNoOne(broughtUp);
    EXPECT_TRUE(modals.done());
    EXPECT_FALSE(closedByTheTyping);
    EXPECT_EQ(readFile(path("novy.dat")), before);
  }
}

// Only keys are typed ahead unread: a click on the box's button answers it
// at once, also amid the typing that the box holds back.
TEST_F(Keyboard, AClickAnswersABoxAmidTheTyping) {
  ulong at = 1'000'000;
  newFileWith({{"Jan", "Novák"}});
  bool heldBack = false, answeredByTheClick = false;
  QString text;
  test::Modals modals;
  modals.dialog<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    typedAt(box, Qt::Key_Return, {}, "\r", at += 80);  // the typing goes on
    heldBack = !answered(box);
    ASSERT_EQ(box->buttons().size(), 1);
    QTest::mouseClick(box->buttons().at(0), Qt::LeftButton);
    test::waitUntil([&] { return !box->isVisible(); }, 1000);
    answeredByTheClick = !box->isVisible();
    if (box->isVisible()) {
      box->reject();
    }
  });
  pointsForNoOne(at);
  EXPECT_TRUE(modals.done());
  EXPECT_EQ(text, "vyber závodníka");
  EXPECT_TRUE(heldBack) << "the key typed on answered the box; the click proves nothing";
  EXPECT_TRUE(answeredByTheClick);
}

// At the finish line the organiser gives points competitor after competitor
// without a pause: Alt+Z, the number, Alt+B, the points, Enter, and the next
// one typed while the window lists the points just given, handled after.
// The next number lands on its competitor, whose line the points did not
// change; the one just given points is not taken again unseen.
TEST_F(Keyboard, PointsGivenOneCompetitorAfterAnotherWithoutAPause) {
  std::vector<Tzaznam> fifty;
  for (int i = 1; i <= 50; ++i) {
    fifty.push_back(zaznam("J" + std::to_string(i), "P" + std::to_string(i), 0));
  }
  const struct {
    const char* name;
    const char* next;
    QString expected37;
    QString expected45;
    bool refused;  // "vyber závodníka"
  } cases[] = {
      {"the next competitor", "45", "37. J37 P37 12", "45. J45 P45 9", false},
      {"the same one again", "37", "37. J37 P37 12", "45. J45 P45 0", true},
  };
  ulong at = 1'000'000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeFile(path("z.dat"), bytesOf(fifty));
    uvod.otevriSoubor(qpath("z.dat"));
    QCoreApplication::processEvents();
    list()->setFocus();
    const auto typed = [&](const std::string& keys) {
      for (const char k : keys) {
        if (k == 'z' || k == 'b') {
          typedAt(&uvod, k == 'z' ? Qt::Key_Z : Qt::Key_B, Qt::AltModifier, QString(QChar(k)),
                  at += 80);
        } else if (k == '\n') {
          typedAt(&uvod, Qt::Key_Return, {}, "\r", at += 80);
        } else {
          typedAt(&uvod, static_cast<Qt::Key>(Qt::Key_0 + (k - '0')), {}, QString(QChar(k)),
                  at += 80);
        }
      }
    };
    test::Modals modals;
    if (c.refused) {
      modals.box(Qt::Key_Escape);
    }
    // Enter runs the command: the keys after it are handled once it is done.
    typed(std::string("z37b12\nz") + c.next + "b9\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(rows().at(36), c.expected37);
    EXPECT_EQ(rows().at(44), c.expected45);
    EXPECT_TRUE(modals.done());
    if (c.refused && !modals.boxes().empty()) {
      EXPECT_EQ(modals.boxes().at(0).text, "vyber závodníka");
    }
    at += 1'000'000;
  }
}

TEST_F(Keyboard, TheListsFirstKeySelectsALine) {
  newFileWith({{"Jan", "Novák"}, {"Eva", "Malá"}, {"Petr", "Kos"}});
  struct Case {
    Qt::Key key;
    int row;
  } cases[] = {
      {Qt::Key_Down, 0}, {Qt::Key_Up, 0},       {Qt::Key_Home, 0},
      {Qt::Key_End, 2},  {Qt::Key_PageDown, 0},
  };
  for (const Case& c : cases) {
    uvod.vypis();  // as after every command: nothing selected
    ASSERT_TRUE(selectedRows().isEmpty());
    find<QWidget>("zapsat")->setFocus();
    QTest::keyClick(find<QWidget>("zapsat"), Qt::Key_Tab);  // into the list, as a user does
    ASSERT_EQ(QApplication::focusWidget(), list());
    QTest::keyClick(list(), c.key);
    ASSERT_EQ(selectedRows().size(), 1) << c.key;
    EXPECT_EQ(selectedRows().at(0).row(), c.row) << c.key;
  }
  // and the next key moves on from there
  QTest::keyClick(list(), Qt::Key_Down);
  EXPECT_EQ(selectedRows().at(0).row(), 1);
  // the selected line is the one "Opravit" corrects
  type("Edit3", "Iva");
  type("Edit4", "Nová");
  click("opravit");
  EXPECT_EQ(rows().at(1), "2. Iva Nová 0");
}

TEST_F(Keyboard, TabInThePreviewMovesToItsButtons) {
  newFileWith({{"Jan", "Novák"}});
  menu("tisk");
  QTextEdit* text = jmena.text();
  text->setFocus();
  QTest::keyClick(text, Qt::Key_Tab);
  EXPECT_EQ(jmena.focusWidget(), find<QWidget>("Button1"));
  EXPECT_EQ(text->toPlainText(), "1. Jan Novák 0");
}

}  // namespace
}  // namespace zorvely
