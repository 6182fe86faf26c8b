// Úpravy > Zpět and Znovu: a slip at the keyboard costs nothing.
#include <sys/syscall.h>
#include <unistd.h>

#include <QAccessible>
#include <QMenu>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <thread>

#include "racelist/record.h"
#include "tests/ui/window_fixture.h"

// A network folder may report a failed write only when the file is closed:
// close() fails with EIO, though the descriptor is released. While this
// names a file, the next closing of it fails so.
static std::string closeFailsFor;

extern "C" int close(int fd) {
  if (!closeFailsFor.empty()) {
    std::array<char, PATH_MAX> link{};
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(proc.c_str(), link.data(), link.size() - 1);
    if (n > 0 && std::string(link.data(), static_cast<std::size_t>(n)) == closeFailsFor) {
      closeFailsFor.clear();
      ::syscall(SYS_close, fd);
      errno = EIO;
      return -1;
    }
  }
  return static_cast<int>(::syscall(SYS_close, fd));
}

namespace zorvely {
namespace {

using test::Bytes;
using test::readFile;

class Undo : public test::Windows {
 protected:
  void undo() { QTest::keyClick(&uvod, Qt::Key_Z, Qt::ControlModifier); }
  void redo(bool withY = false) {
    if (withY) {
      QTest::keyClick(&uvod, Qt::Key_Y, Qt::ControlModifier);
    } else {
      QTest::keyClick(&uvod, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
  }
  QString undoText() { return find<QAction>("zpet")->text(); }
};

TEST_F(Undo, CtrlZAfterVymazatBringsTheCompetitorBackAtTheirPlace) {
  newFileWith({{"Jan", "Novák"}, {"Eva", "Malá"}, {"Petr", "Kos"}});
  const Bytes before = readFile(path("novy.dat"));
  select(1);
  click("vymazat");
  ASSERT_EQ(rowCount(), 2);
  EXPECT_EQ(undoText(), "Zpět: Vymazat Eva Malá");
  undo();
  EXPECT_EQ(readFile(path("novy.dat")), before);
  EXPECT_EQ(rows(), (QStringList{"1. Jan Novák 0", "2. Eva Malá 0", "3. Petr Kos 0"}));
  EXPECT_EQ(find<QAction>("znovu")->text(), "Znovu: Vymazat Eva Malá");
  redo(true);
  EXPECT_EQ(rows(), (QStringList{"1. Jan Novák 0", "2. Petr Kos 0"}));
}

// Enter in a field presses its group's button and leaves the focus there, so
// the keys that take the command back and bring it back are pressed there.
TEST_F(Undo, TheKeysWorkInTheFieldWhereEnterWasPressed) {
  newFileWith({{"Jan", "Novák"}, {"Eva", "Malá"}});
  struct Case {
    const char* field;
    std::function<void()> fill;
  } cases[] = {
      {"Edit2",
       [&] {
         type("Edit1", "Petr");
         type("Edit2", "Kos");
       }},
      {"Edit5",
       [&] {
         select(1);
         type("Edit5", "12");
       }},
      {"Edit4",
       [&] {
         select(0);
         type("Edit3", "Jana");
         type("Edit4", "Nováková");
       }},
  };
  const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    c.fill();
    const Bytes before = readFile(path("novy.dat"));
    QLineEdit* field = find<QLineEdit>(c.field);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    const Bytes after = readFile(path("novy.dat"));
    ASSERT_NE(after, before);
    ASSERT_EQ(QApplication::focusWidget(), field);
    const QString typed = field->text();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(readFile(path("novy.dat")), before);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(readFile(path("novy.dat")), after);
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(readFile(path("novy.dat")), after);
    EXPECT_EQ(field->text(), typed) << "the field's typing is not what goes back";
  }
}

// Typing after the command is the field's to take back first; then the
// command goes back.
TEST_F(Undo, CtrlZInAFieldTakesBackTheTypingSinceTheCommandThenTheCommand) {
  newFileWith({{"Jan", "Novák"}});
  const Bytes before = readFile(path("novy.dat"));
  type("Edit1", "Petr");
  type("Edit2", "Kos");
  QLineEdit* field = find<QLineEdit>("Edit2");
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Return);
  const Bytes after = readFile(path("novy.dat"));
  ASSERT_NE(after, before);
  QTest::keyClicks(field, "ova");
  ASSERT_EQ(field->text(), "Kosova");
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "Kos");
  EXPECT_EQ(readFile(path("novy.dat")), after) << "the command went back before the typing";
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(readFile(path("novy.dat")), before);
  EXPECT_EQ(field->text(), "Kos") << "typing from before the command went back";
}

// Each ranking kept for Zpět holds the file before it open: a day of
// rankings after every result must not run out of open files.
TEST_F(Undo, ALongDayOfRankingsKeepsFewFilesOpenAndTheNewestStepsToTakeBack) {
  const auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  newFileWith({{"Jan", "Novák"}, {"Eva", "Malá"}});
  const auto before = openFiles();
  Bytes ranked;
  for (int i = 1; i <= Tuvod::kKrokuZpet + 50; ++i) {
    select(1);  // the last line, given the most points, goes first
    type("Edit5", QString::number(i));
    click("bodiky");
    ranked = readFile(path("novy.dat"));
    menu("poradi");
    ASSERT_NE(readFile(path("novy.dat")), ranked) << "ranking " << i << " changed nothing";
  }
  EXPECT_LE(openFiles(), before + Tuvod::kKrokuZpet + 5);
  undo();
  EXPECT_EQ(readFile(path("novy.dat")), ranked);
}

// The history reaches back the last 200 commands, no fewer, and no further.
TEST_F(Undo, TheLast200CommandsCanBeTakenBack) {
  constexpr int kKroku = 200;
  newFileWith({{"Jan", "Novák"}});
  Bytes afterFirst;
  for (int i = 1; i <= kKroku + 1; ++i) {
    select(0);
    type("Edit5", QString::number(i));
    click("bodiky");
    if (i == 1) {
      afterFirst = readFile(path("novy.dat"));
    }
  }
  for (int i = 0; i < kKroku; ++i) {
    ASSERT_TRUE(find<QAction>("zpet")->isEnabled()) << "only " << i << " steps kept";
    menu("zpet");
  }
  EXPECT_EQ(readFile(path("novy.dat")), afterFirst);
  EXPECT_FALSE(find<QAction>("zpet")->isEnabled()) << "more than the last 200 kept";
}

// Only a command that made a step ends the typing's turn: after one that
// made none (Tisk, a refused one) Ctrl+Z in the field still takes back the
// typing, not an earlier command.
TEST_F(Undo, TypingStaysTheFieldsAfterACommandThatMadeNoStep) {
  newFileWith({});
  struct Case {
    const char* name;
    std::function<void()> between;  // what comes between the typing and Ctrl+Z
  } cases[] = {
      {"nothing", [] {}},
      {"Tisk",
       [&] {
         menu("tisk");
         jmena.close();
       }},
      {"a refused uložit",
       [&] {
         test::Modals modals;
         modals.box(Qt::Key_Return);
         click("bodiky");  // no competitor selected
         EXPECT_TRUE(modals.done());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type("Edit1", "Jan");
    type("Edit2", "Novák");
    click("zapsat");
    const Bytes file = readFile(path("novy.dat"));
    QLineEdit* field = find<QLineEdit>("Edit1");
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, "ek");
    c.between();
    uvod.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&uvod));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "Jan");
    EXPECT_EQ(readFile(path("novy.dat")), file) << "an earlier command was taken back";
  }
}

// A command that made a step takes the fields' typing from their history but
// leaves their cursor and selection where the organiser put them, the
// selection's direction too: Shift+Left after it goes on selecting leftwards.
TEST_F(Undo, ACommandLeavesTheFieldsCursorAndSelectionAsTheyWere) {
  struct Case {
    const char* what;
    int start;
    int length;  // below 0: selected leftwards; 0: only the cursor, at start
    int cursor;
    QString selected;
  } cases[] = {
      {"the cursor within", 2, 0, 2, ""},
      {"a selection rightwards", 1, 3, 4, "etr"},
      {"a selection leftwards", 6, -3, 3, "rov"},
  };
  newFileWith({{"Jan", "Novák"}, {"Eva", "Malá"}});
  for (int i = 0; const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // the last line, given the most points, goes first
    select(1);
    type("Edit5", QString::number(++i));
    click("bodiky");
    const Bytes given = readFile(path("novy.dat"));
    type("Edit1", "Petrov");
    QLineEdit* field = find<QLineEdit>("Edit1");
    if (c.length == 0) {
      field->setCursorPosition(c.start);
    } else {
      field->setSelection(c.start, c.length);
    }
    menu("poradi");
    ASSERT_NE(readFile(path("novy.dat")), given) << "the ranking made no step";
    EXPECT_FALSE(field->isUndoAvailable()) << "the typing is still the field's to take back";
    EXPECT_EQ(field->text(), "Petrov");
    EXPECT_EQ(field->cursorPosition(), c.cursor);
    EXPECT_EQ(field->selectedText(), c.selected);
  }
}

// Typing taken back in a field comes back there, before a step the window
// could bring back.
TEST_F(Undo, TypingTakenBackInAFieldIsBroughtBackThere) {
  newFileWith({{"Jan", "Novák"}});
  undo();  // the window has a step to bring back
  const Bytes empty = readFile(path("novy.dat"));
  QLineEdit* field = find<QLineEdit>("Edit1");
  field->setFocus();
  field->end(false);
  QTest::keyClicks(field, "ek");
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(field->text(), "Jan");
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(field->text(), "Janek");
  EXPECT_EQ(readFile(path("novy.dat")), empty) << "the window's step was brought back instead";
}

TEST_F(Undo, AChainOfFiveCommandsUndoneAndRedoneToTheSameBytes) {
  newFileWith({{"Jan", "Novák"}, {"Eva", "Malá"}});
  std::vector<Bytes> states{readFile(path("novy.dat"))};
  const std::function<void()> commands[] = {
      [&] {
        type("Edit1", "Petr");
        type("Edit2", "Kos");
        click("zapsat");
      },
      [&] {
        select(0);
        type("Edit5", "7");
        click("bodiky");
      },
      [&] {
        select(2);
        type("Edit5", "9");
        click("bodiky");
      },
      [&] { menu("poradi"); },
      [&] {
        select(1);
        type("Edit3", "Jana");
        type("Edit4", "Nováková");
        click("opravit");
      },
  };
  for (const auto& command : commands) {
    command();
    states.push_back(readFile(path("novy.dat")));
  }
  ASSERT_EQ(rows(), (QStringList{"1. Petr Kos 9", "2. Jana Nováková 7", "3. Eva Malá 0"}));
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    undo();
    EXPECT_EQ(readFile(path("novy.dat")), states[i]) << "after undoing step " << i + 1;
  }
  // what is left is the entering of the first two
  EXPECT_EQ(undoText(), "Zpět: zapsat Eva Malá");
  for (std::size_t i = 1; i < states.size(); ++i) {
    redo();
    EXPECT_EQ(readFile(path("novy.dat")), states[i]) << "after redoing step " << i;
  }
  EXPECT_EQ(rows(), (QStringList{"1. Petr Kos 9", "2. Jana Nováková 7", "3. Eva Malá 0"}));
}

// The steps taken were the former file's: after a new, opened or saved file
// there is nothing to take back or bring back.
TEST_F(Undo, TheHistoryStartsAgainAfterNovyOtevritAndUlozitJako) {
  struct Case {
    const char* command;
    std::function<void(test::Modals&)> act;
  };
  const Case cases[] = {
      {"Otevřít",
       [&](test::Modals& modals) {
         modals.box(Qt::Key_N).file("novy.dat");  // "Uložit změny?" Ne
         menu("otevri");
       }},
      {"Nový",
       [&](test::Modals& modals) {
         modals.box(Qt::Key_N);  // "Uložit změny?" Ne; novy.dat goes to the trash
         menu("novy");
       }},
      {"Uložit jako... to a new name",
       [&](test::Modals& modals) {
         modals.file("kopie.dat");
         menu("uloz");
       }},
      {"Nový saving the changes",
       [&](test::Modals& modals) {
         modals.box(Qt::Key_Return).file("zavod.dat");  // "Uložit změny?" Ano
         menu("novy");
       }},
      // Saved under a new name, then "Nový" abandoned: the window works on
      // the saved file, whose history has not begun.
      {"Nový saving the changes, then abandoned",
       [&](test::Modals& modals) {
         const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
         test::writeFile(path("not-a-folder"), {});  // no trash: novy.dat is asked about
         qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path("not-a-folder")));
         // "Uložit změny?" Ano, then "Opravdu ho vyprázdnit?" Ne
         modals.box(Qt::Key_Return).file("zavod2.dat").box(Qt::Key_Escape);
         menu("novy");
         qputenv("XDG_DATA_HOME", dataHome);
         EXPECT_EQ(uvod.seznam().soubor(), path("zavod2.dat"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    test::writeFile(path("novy.dat"), {});
    uvod.otevriSoubor(QStringLiteral("novy.dat"));
    for (const char* jmeno : {"Jan", "Eva"}) {
      type("Edit1", QString::fromUtf8(jmeno));
      type("Edit2", QStringLiteral("Novák"));
      click("zapsat");
    }
    menu("zpet");  // both Zpět and Znovu have a step
    ASSERT_TRUE(find<QAction>("zpet")->isEnabled());
    ASSERT_TRUE(find<QAction>("znovu")->isEnabled());
    test::Modals modals;
    c.act(modals);
    ASSERT_TRUE(modals.done());
    EXPECT_FALSE(find<QAction>("zpet")->isEnabled());
    EXPECT_FALSE(find<QAction>("znovu")->isEnabled());
    EXPECT_EQ(undoText(), "Zpět");
    EXPECT_EQ(find<QAction>("znovu")->text(), "Znovu");
  }
}

// "Otevřít" whose file dialog is given up opens nothing: the points just
// given can still be taken back, whichever answer the save prompt had.
TEST_F(Undo, OtevritGivenUpKeepsTheHistory) {
  for (int answer : {Qt::Key_N, Qt::Key_Escape}) {
    SCOPED_TRACE(answer == Qt::Key_N ? "Ne, then the dialog given up" : "Zrušit");
    const Bytes before =
        test::bytesOf({test::zaznam("Jan", "Novák", 0), test::zaznam("Eva", "Malá", 0)});
    test::writeFile(path("zavod.dat"), before);
    uvod.otevriSoubor(qpath("zavod.dat"));
    select(1);
    type("Edit5", "12");
    click("bodiky");
    test::Modals modals;
    modals.box(answer);
    if (answer == Qt::Key_N) {
      modals.file({});
    }
    menu("otevri");
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(undoText(), "Zpět: uložit Eva Malá");
    menu("zpet");
    EXPECT_EQ(readFile(path("zavod.dat")), before);
  }
}

// A step another program's write has overtaken is refused, and the history
// stays as it was: the same step is still the next one either way, so that
// nothing taken back or brought back is skipped.
TEST_F(Undo, AStepAnotherProgramOverwroteIsRefusedAndKept) {
  struct Case {
    const char* command;
    bool zpetFirst;  // the step is brought back with Znovu
    QString undoAfter, redoAfter;
  } cases[] = {
      {"Zpět", false, "Zpět: uložit Jan Novák", "Znovu"},
      {"Znovu", true, "Zpět: zapsat Eva Malá", "Znovu: uložit Jan Novák"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    uvod.activateWindow();  // back from the last case's box, for the keys
    ASSERT_TRUE(QTest::qWaitForWindowActive(&uvod));
    test::writeFile(path("zavod.dat"), test::bytesOf({test::zaznam("Jan", "Novák", 0)}));
    uvod.otevriSoubor(qpath("zavod.dat"));
    type("Edit1", "Eva");
    type("Edit2", "Malá");
    click("zapsat");
    select(0);
    type("Edit5", "5");
    click("bodiky");
    if (c.zpetFirst) {
      undo();
    }
    // The file's times tell another program's write from ours; they move in
    // steps of the kernel's clock tick (up to 10 ms), so it writes a tick later.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // another program gives Eva points meanwhile
    Tseznam other;
    other.Otevrit(path("zavod.dat"));
    other.Bodovat(2, "3");
    const Bytes changed = readFile(path("zavod.dat"));
    test::Modals modals;
    modals.box(Qt::Key_Return);
    c.zpetFirst ? redo() : undo();
    ASSERT_TRUE(modals.done());
    EXPECT_TRUE(modals.boxes().at(0).text.contains("mezitím změnil jiný program"));
    EXPECT_EQ(readFile(path("zavod.dat")), changed);
    // the history stays
    EXPECT_EQ(undoText(), c.undoAfter);
    EXPECT_EQ(find<QAction>("znovu")->text(), c.redoAfter);
    EXPECT_EQ(find<QAction>("znovu")->isEnabled(), c.zpetFirst);
  }
}

// The menu names the step by the competitor as entered: an ampersand in a
// name (a pair entered as one, "Kos & Sýkora") is shown, not read as an
// access key that swallows it.
TEST_F(Undo, TheMenuShowsAStepsNameAsTyped) {
  newFileWith({{"Tým", "Kos & Sýkora"}, {"Eva", "M&M"}});
  const auto shownInMenu = [&](const char* action) {
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(find<QMenu>("pravy1"));
    for (int i = 0; i < menu->childCount(); ++i) {
      if (menu->child(i)->object() == find<QAction>(action)) {
        return menu->child(i)->text(QAccessible::Name);
      }
    }
    ADD_FAILURE() << action << " is not in the menu";
    return QString();
  };
  EXPECT_EQ(shownInMenu("zpet"), QString::fromUtf8("Zpět: zapsat Eva M&M"));
  undo();
  EXPECT_EQ(shownInMenu("zpet"), QString::fromUtf8("Zpět: zapsat Tým Kos & Sýkora"));
  EXPECT_EQ(shownInMenu("znovu"), QString::fromUtf8("Znovu: zapsat Eva M&M"));
  // A tab, pasted with a name from a table, would split the item into a
  // shortcut column, a line break into two lines.
  find<QLineEdit>("Edit1")->setText(QStringLiteral("Ota"));
  find<QLineEdit>("Edit2")->setText(QStringLiteral("Kos\tJi\r\nný"));
  click("zapsat");
  EXPECT_EQ(shownInMenu("zpet"), QString::fromUtf8("Zpět: zapsat Ota Kos Ji  ný"));
}

// A command whose file fails to close (a network folder reporting a lost
// write late) has still made its change, as its error says nothing of; the
// newest step Zpět takes back is that change, not the ranking before it,
// whose taking back would throw the change away with it.
TEST_F(Undo, AChangeWhoseFileFailedToCloseIsNotLostWithTheRankingBefore) {
  struct Case {
    const char* step;
    std::function<void()> command;
  } cases[] = {
      {"zapsat Petr Kos",
       [&] {
         type("Edit1", "Petr");
         type("Edit2", "Kos");
         click("zapsat");
       }},
      {"uložit Eva Malá",
       [&] {
         select(0);
         type("Edit5", "9");
         click("bodiky");
       }},
      {"Opravit Eva Malá",
       [&] {
         select(0);
         type("Edit3", "Jana");
         type("Edit4", "Malá");
         click("opravit");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    test::writeFile(path("zavod.dat"), test::bytesOf({test::zaznam("Jan", "Novák", 0),
                                                      test::zaznam("Eva", "Malá", 5)}));
    uvod.otevriSoubor(qpath("zavod.dat"));
    menu("poradi");  // Eva first
    const Bytes ranked = readFile(path("zavod.dat"));
    ASSERT_NE(ranked,
              test::bytesOf({test::zaznam("Jan", "Novák", 0), test::zaznam("Eva", "Malá", 5)}));
    closeFailsFor = std::filesystem::canonical(path("zavod.dat"));
    test::Modals modals;
    modals.box(Qt::Key_Return);  // the failed closing
    c.command();
    ASSERT_TRUE(modals.done());
    ASSERT_TRUE(closeFailsFor.empty()) << "the file was never closed";
    const Bytes changed = readFile(path("zavod.dat"));
    ASSERT_NE(changed, ranked) << "the change is not in the file";
    EXPECT_EQ(undoText(), QString::fromUtf8("Zpět: ") + QString::fromUtf8(c.step));
    menu("zpet");
    EXPECT_EQ(readFile(path("zavod.dat")), ranked) << "not the newest change was taken back";
  }
}

}  // namespace
}  // namespace zorvely

namespace zorvely {
namespace {

// Zpět and Znovu themselves whose file then fails to close have made their
// change all the same: the history moves with the file, so that the step
// can be taken the other way again, and the next Zpět is not refused as if
// another program had changed the file.
TEST_F(Undo, ZpetOrZnovuWhoseFileFailedToCloseMovesTheHistoryWithTheFile) {
  struct Case {
    const char* command;
    bool undoFirst;  // Znovu needs a step taken back
    const char* otherWay;
  } cases[] = {{"zpet", false, "znovu"}, {"znovu", true, "zpet"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string file = path(c.command) + ".dat";
    test::writeFile(file, test::bytesOf({test::zaznam("Jan", "Novák", 0)}));
    uvod.otevriSoubor(QString::fromStdString(file));
    const Bytes before = readFile(file);
    type("Edit1", "Petr");
    type("Edit2", "Kos");
    click("zapsat");
    const Bytes after = readFile(file);
    ASSERT_NE(after, before);
    if (c.undoFirst) {
      menu("zpet");  // from the menu: the box before may leave the window inactive
      ASSERT_EQ(readFile(file), before);
    }
    closeFailsFor = std::filesystem::canonical(file);
    test::Modals modals;
    modals.box(Qt::Key_Return);  // the failed closing
    menu(c.command);
    ASSERT_TRUE(modals.done());
    ASSERT_TRUE(closeFailsFor.empty()) << "the file was never closed";
    const Bytes changed = readFile(file);
    ASSERT_EQ(changed, c.undoFirst ? after : before) << "the step did not reach the file";
    // The other way now leads back, with no box.
    test::Modals none;
    menu(c.otherWay);
    EXPECT_TRUE(none.done());
    EXPECT_EQ(readFile(file), c.undoFirst ? before : after);
  }
}

}  // namespace
}  // namespace zorvely
