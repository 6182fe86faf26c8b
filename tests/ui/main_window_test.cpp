/*
 * Drives the main window the way a user does, through its fields, buttons, menus and dialogs, and
 * compares the list, the caption and the changed flag with the bytes left on disk. Answers to
 * message boxes and file dialogs are queued in a test::Modals before the command that opens them,
 * in the order they will appear. After the command a test asserts done() and only then reads the
 * recorded boxes and proposals. The tests that need pending changes start from the SavePrompt
 * fixture, which enters one competitor first.
 */
#include <QFileDialog>
#include <QHelpEvent>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "racelist/record.h"
#include "tests/ui/window_fixture.h"
#include "ui/message_boxes.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::readFile;
using test::zaznam;

// Adds nothing to the shared fixture except a suite name. GoogleTest builds a new fixture object
// for each test, so no test may count on what another one entered.
class MainWindow : public test::Windows {};

TEST_F(MainWindow, FreshStart) {
  EXPECT_EQ(caption(), "Zorvely");
  EXPECT_EQ(rowCount(), 0);
  EXPECT_EQ(find<QLineEdit>("Edit5")->text(), "0");
  EXPECT_FALSE(uvod.seznam().zmeneno());

  // There is no working file yet, so the command has to refuse with a plain box. The directory
  // check at the end proves that the refusal did not create a file on the way.
  test::Modals modals;
  modals.box(Qt::Key_Return);
  click("zapsat");
  ASSERT_TRUE(modals.done());
  const test::Box& box = modals.boxes().at(0);
  EXPECT_EQ(box.text, "Soubor neexistuje");
  EXPECT_EQ(box.icon, QMessageBox::NoIcon);
  EXPECT_EQ(box.title, titulAplikace());
  EXPECT_EQ(box.buttons, QStringList{"OK"});
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(MainWindow, PlainMessageBoxClosesWithEnterEscapeOrItsFrame) {
  // The casts give the braced list one element type: two Qt::Key values beside a plain 0 would not
  // compile. Here 0 stands for closing the box by its frame instead of by a key.
  for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape), 0}) {
    test::Modals modals;
    modals.box(key);
    click("vymazat");
    EXPECT_TRUE(modals.done()) << key;
  }
}

TEST_F(MainWindow, EnteringCompetitorsAndPoints) {
  newFileWith({{"Jan", "Novák"}, {"Žaneta", "Šťastná"}});
  EXPECT_EQ(caption(), "Zorvely - novy.dat");
  // The inner parentheses are needed because the preprocessor does not treat braces as grouping:
  // the comma in the list would split the macro's arguments. One-element lists elsewhere do
  // without them.
  EXPECT_EQ(rows(), (QStringList{"1. Jan Novák 0", "2. Žaneta Šťastná 0"}));
  EXPECT_TRUE(uvod.seznam().zmeneno());

  // Rows count from 0 while the listed numbers start at 1, so row 1 is "2. Žaneta Šťastná".
  select(1);
  type("Edit5", "12");
  click("bodiky");
  EXPECT_EQ(rows(), (QStringList{"1. Jan Novák 0", "2. Žaneta Šťastná 12"}));
  EXPECT_TRUE(selectedRows().isEmpty());
  // The file is compared without any save command in between: the points reach the disk as part of
  // the button's own work.
  EXPECT_EQ(readFile(path("novy.dat")),
            bytesOf({zaznam("Jan", "Novák", 0), zaznam("Žaneta", "Šťastná", 12)}));

  menu("poradi");
  EXPECT_EQ(rows(), (QStringList{"1. Žaneta Šťastná 12", "2. Jan Novák 0"}));

  // Row 1 is now Jan, who was entered first. An edit that still went by the order of entry would
  // rename Žaneta instead. The points must survive the renaming.
  select(1);
  type("Edit3", "Jana");
  type("Edit4", "Nováková");
  click("opravit");
  EXPECT_EQ(rows(), (QStringList{"1. Žaneta Šťastná 12", "2. Jana Nováková 0"}));

  // Deleting the first line closes the gap, so Jana moves from number 2 to number 1 and the file
  // shrinks to her record alone.
  select(0);
  click("vymazat");
  EXPECT_EQ(rows(), (QStringList{"1. Jana Nováková 0"}));
  EXPECT_EQ(readFile(path("novy.dat")), bytesOf({zaznam("Jana", "Nováková", 0)}));
}

TEST_F(MainWindow, DecomposedLettersAreStoredAsOneLetter) {
  newFileWith({{QString::fromUtf8("Nova\u0301k"), QString::fromUtf8("Z\u030Ca\u0301k")}});
  EXPECT_EQ(readFile(path("novy.dat")), bytesOf({zaznam("Novák", "Žák", 0)}));
}

TEST_F(MainWindow, ReListingDropsTheSelection) {
  newFileWith({{"Jan", "Novák"}, {"Eva", "Malá"}});
  select(0);
  type("Edit5", "3");
  click("bodiky");
  // The loop below depends on this: with a row still selected, the buttons would change the record
  // instead of answering.
  ASSERT_TRUE(selectedRows().isEmpty());
  // with nothing selected, each edit answers "vyber závodníka"
  for (const char* button : {"opravit", "vymazat", "bodiky"}) {
    // A new object for each button keeps its box at index 0.
    test::Modals modals;
    modals.box(Qt::Key_Return);
    click(button);
    ASSERT_TRUE(modals.done()) << button;
    EXPECT_EQ(modals.boxes().at(0).text, "vyber závodníka") << button;
  }
  // Jan still has the 3 points from before the loop, so none of the three refused commands wrote
  // anything.
  EXPECT_EQ(readFile(path("novy.dat")),
            bytesOf({zaznam("Jan", "Novák", 3), zaznam("Eva", "Malá", 0)}));
}

TEST_F(MainWindow, ConversionErrorLeavesTheFileUntouched) {
  newFileWith({{"Jan", "Novák"}});
  // Taken before the failing command, so the comparison shows that not a single byte changed.
  const Bytes before = readFile(path("novy.dat"));
  select(0);
  type("Edit5", "abc");
  test::Modals modals;
  modals.box(Qt::Key_Return);
  click("bodiky");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(modals.boxes().at(0).text, "'abc' není platné celé číslo");
  EXPECT_EQ(modals.boxes().at(0).icon, QMessageBox::Critical);
  EXPECT_EQ(modals.boxes().at(0).title, titulAplikace());
  EXPECT_EQ(readFile(path("novy.dat")), before);
  // the handler stopped before re-listing: the selection stays
  EXPECT_EQ(selectedRows().size(), 1);
}

TEST_F(MainWindow, EvaluationWithoutAWorkingFileIsAFileError) {
  test::Modals modals;
  modals.box(Qt::Key_Return);
  // Unlike the buttons, which answer a missing file with a plain box without an icon, this command
  // reports it as an error with the critical icon.
  menu("poradi");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(modals.boxes().at(0).icon, QMessageBox::Critical);
  EXPECT_EQ(modals.boxes().at(0).text, "Soubor nenalezen: žádný soubor nebyl založen ani otevřen");
  // the window is still usable
  test::Modals again;
  again.box(Qt::Key_Return);
  click("zapsat");
  EXPECT_TRUE(again.done());
}

TEST_F(MainWindow, NewAndOpenAskNothingWhenUnchanged) {
  menu("novy");
  EXPECT_EQ(caption(), "Zorvely - novy.dat");
  test::writeFile(path("z.dat"), bytesOf({zaznam("Jan", "Novák", 5)}));
  test::Modals modals;
  // Only the file dialog is queued. The list is unchanged after "novy", so no save prompt may come
  // before it.
  modals.file("z.dat");
  menu("otevri");
  ASSERT_TRUE(modals.done());
  // A file chosen in the dialog appears in the caption with its full path, whereas a new one
  // appears as the bare "novy.dat".
  EXPECT_EQ(caption(), "Zorvely - " + qpath("z.dat"));
  EXPECT_EQ(rows(), QStringList{"1. Jan Novák 5"});
}

// The save prompt before "Nový", after a change.
class SavePrompt : public MainWindow {
 protected:
  void SetUp() override {
    newFileWith({{"Jan", "Novák"}});
    // The prompt depends on this flag. A fatal failure in SetUp makes GoogleTest skip the test
    // body, so no test runs on a list without changes.
    ASSERT_TRUE(uvod.seznam().zmeneno());
  }
  // What novy.dat holds once SetUp is done. The tests compare against it to tell a kept or copied
  // file from an emptied one.
  const Bytes jan = bytesOf({zaznam("Jan", "Novák", 0)});
};

TEST_F(SavePrompt, ButtonsAndCancel) {
  for (int key : {int(Qt::Key_Escape), 0}) {  // Escape, or closing the box
    test::Modals modals;
    modals.box(key);
    menu("novy");
    ASSERT_TRUE(modals.done());
    const test::Box& box = modals.boxes().at(0);
    EXPECT_EQ(box.text, "Uložit změny?");
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, (QStringList{"Ano", "Ne", "Zrušit"}));
    EXPECT_EQ(box.defaultButton, "Ano");
    // Cancelling must leave the file, the list, the caption and the flag alone. The second round
    // relies on that too: without the flag still set, no prompt would appear.
    EXPECT_EQ(readFile(path("novy.dat")), jan);
    EXPECT_EQ(rows(), QStringList{"1. Jan Novák 0"});
    EXPECT_EQ(caption(), "Zorvely - novy.dat");
    EXPECT_TRUE(uvod.seznam().zmeneno());
  }
}

TEST_F(SavePrompt, No) {
  test::Modals modals;
  modals.box(Qt::Key_N);  // the access key of "Ne"
  menu("novy");
  ASSERT_TRUE(modals.done());
  // Entries are written to novy.dat as they are made, so "Ne" does more than skip a copy: the
  // competitor already on disk is erased.
  EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
  EXPECT_EQ(rowCount(), 0);
  EXPECT_FALSE(uvod.seznam().zmeneno());
}

TEST_F(SavePrompt, YesThenCancelledDialogChangesNothing) {
  test::Modals modals;
  // An empty file name stands for a cancelled dialog. Cancelling it abandons the whole command,
  // not just the saving.
  modals.box(Qt::Key_Return).file({});
  menu("novy");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(modals.proposals().at(0), "novy.dat");
  EXPECT_EQ(readFile(path("novy.dat")), jan);
  EXPECT_EQ(rows(), QStringList{"1. Jan Novák 0"});
  EXPECT_TRUE(uvod.seznam().zmeneno());
}

TEST_F(SavePrompt, YesWithANewNameCopiesBeforeNovyDatIsEmptied) {
  test::Modals modals;
  modals.box(Qt::Key_Return).file("zavod.dat");
  menu("novy");
  ASSERT_TRUE(modals.done());
  // The working file is novy.dat itself, the very file the command empties. Were it emptied before
  // the copy, zavod.dat would come out with no records.
  EXPECT_EQ(readFile(path("zavod.dat")), jan);
  EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
  EXPECT_EQ(caption(), "Zorvely - novy.dat");
  // The copy does not become the working file, so later entries go to novy.dat and leave zavod.dat
  // as saved.
  EXPECT_EQ(uvod.seznam().soubor(), "novy.dat");
  EXPECT_EQ(rowCount(), 0);
}

TEST_F(SavePrompt, SavingIntoNovyDatItselfIsRefused) {
  test::Modals modals;
  // The order is: agree to save, choose novy.dat, dismiss the refusal, cancel the dialog that
  // comes back. File dialogs are not counted among the boxes, so the refusal is box 1 although it
  // is the third modal.
  modals.box(Qt::Key_Return).file("novy.dat").box(Qt::Key_Return).file({});
  menu("novy");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(modals.boxes().at(1).text,
            "Soubor „novy.dat“ příkaz Nový vyprázdní. Zvolte jiný název.");
  EXPECT_EQ(modals.boxes().at(1).icon, QMessageBox::NoIcon);
  EXPECT_EQ(readFile(path("novy.dat")), jan);  // "Nový" was abandoned
  EXPECT_TRUE(uvod.seznam().zmeneno());

  test::Modals again;  // and a new name afterwards saves them
  again.box(Qt::Key_Return).file("novy.dat").box(Qt::Key_Return).file("jiny.dat");
  menu("novy");
  ASSERT_TRUE(again.done());
  EXPECT_EQ(readFile(path("jiny.dat")), jan);
  EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
}

TEST_F(SavePrompt, BeforeOpenSavesUnderTheChosenName) {
  test::writeFile(path("z.dat"), bytesOf({zaznam("Eva", "Malá", 1)}));
  test::Modals modals;
  // Two file dialogs follow the prompt: the first names the copy to save, the second the file to
  // open. Swapping the two answers would overwrite z.dat with Jan's record.
  modals.box(Qt::Key_Return).file("kopie.dat").file("z.dat");
  menu("otevri");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(readFile(path("kopie.dat")), jan);
  EXPECT_EQ(caption(), "Zorvely - " + qpath("z.dat"));
  EXPECT_EQ(rows(), QStringList{"1. Eva Malá 1"});
  EXPECT_FALSE(uvod.seznam().zmeneno());
}

TEST_F(MainWindow, OpenWithACancelledDialogReListsTheWorkingFile) {
  newFileWith({{"Jan", "Novák"}});
  // A foreign title makes the check meaningful: the expected caption can only return if the
  // cancelled command sets it again.
  uvod.setWindowTitle("something else");
  test::Modals modals;
  modals.box(Qt::Key_N).file({});
  menu("otevri");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(caption(), "Zorvely - novy.dat");
  EXPECT_EQ(rows(), QStringList{"1. Jan Novák 0"});
  // The "Ne" given to the prompt clears the flag even though no other file was opened afterwards.
  EXPECT_FALSE(uvod.seznam().zmeneno());
}

TEST_F(MainWindow, OpenWithACancelledDialogAndNoWorkingFile) {
  test::Modals modals;
  // Nothing has changed, so the file dialog comes first. The box follows it because re-listing
  // finds no working file, and the caption ends after the dash with an empty name.
  modals.file({}).box(Qt::Key_Return);
  menu("otevri");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(caption(), "Zorvely - ");
  EXPECT_EQ(modals.boxes().at(0).text, "Soubor neexistuje");
}

TEST_F(MainWindow, OpeningAMissingFileShowsItsNameAndKeepsTheList) {
  newFileWith({{"Jan", "Novák"}});
  test::Modals modals;
  modals.box(Qt::Key_N).file("chybi.dat").box(Qt::Key_Return);
  menu("otevri");
  ASSERT_TRUE(modals.done());
  // The caption already shows the missing file while the list still shows the old rows. Box 0 is
  // the save prompt, so the error is box 1.
  EXPECT_EQ(caption(), "Zorvely - " + qpath("chybi.dat"));
  EXPECT_EQ(modals.boxes().at(1).text, "Soubor nenalezen: " + qpath("chybi.dat"));
  EXPECT_EQ(rows(), QStringList{"1. Jan Novák 0"});
  // A failed opening must not leave an empty file behind under the mistyped name.
  EXPECT_FALSE(test::exists(path("chybi.dat")));

  test::Modals again;  // the open dialog proposes the name last chosen in it
  again.file({}).box(Qt::Key_Return);
  menu("otevri");
  ASSERT_TRUE(again.done());
  // Comparing the end of the path accepts a proposal given either as a bare name or with its
  // folder.
  EXPECT_TRUE(qpath("chybi.dat").endsWith(again.proposals().at(0)));
}

// The caption names the file that the commands change from now on; the
// changed flag stays as it was.
TEST_F(MainWindow, SaveAsNamesTheNewFileInTheCaptionAndKeepsTheChangedFlag) {
  newFileWith({{"Jan", "Novák"}});
  test::Modals modals;
  modals.file("kopie.dat");
  menu("uloz");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(caption(), "Zorvely - " + qpath("kopie.dat"));
  EXPECT_TRUE(uvod.seznam().zmeneno());
  // From here on commands write to the copy; novy.dat is no longer the working file.
  EXPECT_EQ(uvod.seznam().soubor(), path("kopie.dat"));
  EXPECT_EQ(readFile(path("kopie.dat")), bytesOf({zaznam("Jan", "Novák", 0)}));

  test::Modals again;  // a cancelled dialog does nothing; it proposed the last name
  again.file({});
  menu("uloz");
  ASSERT_TRUE(again.done());
  EXPECT_TRUE(qpath("kopie.dat").endsWith(again.proposals().at(0)));
  EXPECT_EQ(uvod.seznam().soubor(), path("kopie.dat"));
}

TEST_F(MainWindow, CaptionKeepsAFileNameAsItIs) {
  test::writeFile(path("a[*]b.dat"), {});
  test::Modals modals;
  modals.file("a[*]b.dat");
  menu("otevri");
  ASSERT_TRUE(modals.done());
  // Qt reads "[*]" in a window title as the place for the modified marker, and a doubled "[*][*]"
  // as the literal text. The raw title therefore holds the doubled form, which is displayed as
  // "a[*]b.dat".
  EXPECT_EQ(uvod.windowTitle(), "Zorvely - " + qpath("a[*][*]b.dat"));
  EXPECT_FALSE(uvod.isWindowModified());
}

TEST_F(MainWindow, ExitConfirmation) {
  // Escape, closing by the frame and the access key of "Ne" must all count as a refusal, even
  // though the default button is "Ano".
  for (int key : {int(Qt::Key_Escape), 0, int(Qt::Key_N)}) {
    test::Modals modals;
    modals.box(key);
    menu("Konec1");
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(modals.boxes().at(0).text, "Opravdu konec?");
    EXPECT_EQ(modals.boxes().at(0).buttons, (QStringList{"Ano", "Ne"}));
    EXPECT_EQ(modals.boxes().at(0).defaultButton, "Ano");
    EXPECT_TRUE(uvod.isVisible()) << key;
  }
  test::Modals modals;
  modals.box(Qt::Key_Return);
  menu("Konec2");
  ASSERT_TRUE(modals.done());
  EXPECT_FALSE(uvod.isVisible());
}

TEST_F(MainWindow, KonecOnTheMenuBarActsAtOnce) {
  QMenuBar* bar = uvod.menuBar();
  const QList<QAction*> top = bar->actions();
  ASSERT_EQ(top.size(), 3);
  EXPECT_EQ(top[2]->objectName(), "Konec2");
  // With no submenu attached, the entry is a plain action, so a click on the bar triggers it
  // directly.
  EXPECT_EQ(top[2]->menu(), nullptr);
  test::Modals modals;
  modals.box(Qt::Key_Return);
  // A real click in the middle of the entry's rectangle tests the menu bar's own handling, which
  // triggering the action from code would bypass.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top[2]).center());
  ASSERT_TRUE(modals.done());
  EXPECT_FALSE(uvod.isVisible());
}

TEST_F(MainWindow, ClosingFromTheFrameAsksNothing) {
  newFileWith({{"Jan", "Novák"}});
  test::Modals modals;  // expects no modal at all
  // The list has unsaved changes, yet neither the save prompt nor the exit question may appear.
  // close() returns true only when the window accepted the closing.
  EXPECT_TRUE(uvod.close());
  EXPECT_TRUE(modals.done());
  EXPECT_FALSE(uvod.isVisible());
}

// A line too long for the list keeps its number and points in view; its
// tooltip shows it whole, and a line that fits has none.
TEST_F(MainWindow, ALongLineShowsWholeAsItsTooltip) {
  newFileWith({{"Jan", "Novák"}, {"Bartoloměj-Kristián", "Šťastnohorský-Vondra"}});
  select(1);
  type("Edit5", "1234567");
  click("bodiky");
  EXPECT_EQ(list()->textElideMode(), Qt::ElideMiddle);
  const QString whole = "2. Bartoloměj-Kristián Šťastnohorský-Vondra 1234567";
  ASSERT_EQ(rows().at(1), whole);
  // Guards the premise: with a font narrow enough for the line to fit, a missing tooltip would be
  // correct and the last check would fail for the wrong reason.
  ASSERT_GT(QFontMetrics(list()->font()).horizontalAdvance(whole), list()->viewport()->width());
  EXPECT_EQ(shownTooltip(0), QString());
  EXPECT_EQ(shownTooltip(1), whole);
}

// A line break inside a name (pasted, or written by another program) would
// draw the rest of the line below, cut off by the row with the points: the
// list draws it, and its tooltip shows it, as a space.
TEST_F(MainWindow, ALineBreakInANameIsDrawnAsASpace) {
  test::writeFile(path("zlom.dat"),
                  bytesOf({zaznam("Bartoloměj\nKristián", "Šťastnohorský\r\nVondr", 1234567)}));
  // Opens the file by its path without the dialog, so no answers need to be queued.
  uvod.otevriSoubor(qpath("zlom.dat"));
  const QModelIndex radka = list()->model()->index(0, 0);
  // The delegate is asked because a styled delegate paints the result of displayText(), not the
  // model's text as it stands.
  const auto* delegate = qobject_cast<QStyledItemDelegate*>(list()->itemDelegateForIndex(radka));
  ASSERT_NE(delegate, nullptr);
  // Characters are replaced one for one: "\n" gives one space, while "\r\n" gives the two spaces
  // before "Vondr".
  const QString drawn = "1. Bartoloměj Kristián Šťastnohorský  Vondr 1234567";
  EXPECT_EQ(delegate->displayText(radka.data(), QLocale()), drawn);
  ASSERT_GT(QFontMetrics(list()->font()).horizontalAdvance(drawn), list()->viewport()->width());
  EXPECT_EQ(shownTooltip(0), drawn);
}

}  // namespace
}  // namespace zorvely
