#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <functional>

#include "tests/ui/window_fixture.h"

namespace zorvely {
namespace {

using test::bytesOf;
using test::zaznam;

class Preview : public test::Windows {
 protected:
  QTextEdit* edit() { return jmena.text(); }
  QString text() { return edit()->toPlainText(); }
};

TEST_F(Preview, WithoutAWorkingFileNothingIsShown) {
  test::Modals modals;
  modals.box(Qt::Key_Return);
  menu("tisk");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(modals.boxes().at(0).text, "Soubor neexistuje");
  EXPECT_FALSE(jmena.isVisible());
}

TEST_F(Preview, AMissingFileIsAFileErrorAndShowsNothing) {
  test::Modals modals;
  modals.file("chybi.dat").box(Qt::Key_Return);
  menu("otevri");
  ASSERT_TRUE(modals.done());

  test::Modals again;
  again.box(Qt::Key_Return);
  menu("tisk");
  ASSERT_TRUE(again.done());
  EXPECT_EQ(again.boxes().at(0).icon, QMessageBox::Critical);
  EXPECT_FALSE(jmena.isVisible());
}

TEST_F(Preview, TiskAppendsTheListBelowWhatIsThere) {
  newFileWith({{"Jan", "Novák"}, {"Eva", "Malá"}});
  menu("tisk");
  EXPECT_TRUE(jmena.isVisible());
  EXPECT_EQ(text(), "1. Jan Novák 0\n2. Eva Malá 0");

  // the organiser adds a heading of their own at the top
  QTextCursor top(edit()->document());
  edit()->setTextCursor(top);
  test::typeText(edit(), "Vysledky\n");
  menu("tisk");
  EXPECT_EQ(text(), "Vysledky\n1. Jan Novák 0\n2. Eva Malá 0\n1. Jan Novák 0\n2. Eva Malá 0");
  EXPECT_TRUE(uvod.seznam().zmeneno());  // as the entries left it
}

TEST_F(Preview, AnEmptyRaceFileLeavesTheTextAsItWas) {
  menu("novy");
  test::typeText(edit(), "hlavicka");
  menu("tisk");
  EXPECT_TRUE(jmena.isVisible());
  EXPECT_EQ(text(), "hlavicka");
}

TEST_F(Preview, NamesThatLookLikeMarkupStayLiteral) {
  newFileWith({{"<b>Jan</b>", "A&amp;B"}, {"<i>", "&lt;"}});
  menu("tisk");
  EXPECT_EQ(text(), "1. <b>Jan</b> A&amp;B 0\n2. <i> &lt; 0");
  // nothing became bold or italic
  for (QTextBlock b = edit()->document()->begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      EXPECT_FALSE(it.fragment().charFormat().font().bold());
      EXPECT_FALSE(it.fragment().charFormat().font().italic());
    }
  }
}

// A line break inside a name (pasted, or written by another program) would
// split the competitor's line in two on paper, the second half without a
// number: it shows as a space, one line per competitor.
TEST_F(Preview, ALineBreakInANameStaysOnItsCompetitorsLine) {
  test::writeFile(path("zlom.dat"),
                  bytesOf({zaznam("Jan\nLuk", "Novák\r\nml.", 5), zaznam("Eva", "Malá\r", 9)}));
  uvod.otevriSoubor(qpath("zlom.dat"));
  menu("tisk");
  EXPECT_EQ(edit()->document()->blockCount(), 2);
  EXPECT_EQ(text(), QString::fromUtf8("1. Jan Luk Novák  ml. 5\n2. Eva Malá  9"));
}

TEST_F(Preview, ZpetHidesAndTiskShowsItWhereItWas) {
  newFileWith({{"Jan", "Novák"}});
  menu("tisk");
  // the first time centred on the desktop (within the frame's few pixels)
  const QPoint centre = jmena.screen()->availableGeometry().center();
  EXPECT_LE((jmena.geometry().center() - centre).manhattanLength(), 10);
  const QPoint moved = jmena.pos() + QPoint(37, 23);
  jmena.move(moved);
  click("Button2");
  EXPECT_FALSE(jmena.isVisible());
  EXPECT_TRUE(uvod.isVisible());
  menu("tisk");
  EXPECT_TRUE(jmena.isVisible());
  EXPECT_EQ(jmena.pos(), moved);
  EXPECT_EQ(text(), "1. Jan Novák 0\n1. Jan Novák 0");
}

// A preview the organiser minimised comes back with the list appended,
// rather than take it out of sight; one they maximised stays maximised.
TEST_F(Preview, TiskBringsBackAMinimisedPreview) {
  newFileWith({{"Jan", "Novák"}});
  for (const Qt::WindowStates before :
       {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowMaximized)}) {
    SCOPED_TRACE(before == Qt::WindowMaximized ? "maximised" : "normal");
    menu("tisk");
    jmena.setWindowState(before);
    jmena.setWindowState(jmena.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(jmena.isMinimized());
    menu("tisk");
    EXPECT_TRUE(jmena.isVisible());
    EXPECT_FALSE(jmena.isMinimized());
    EXPECT_EQ(jmena.windowState() & Qt::WindowMaximized, before & Qt::WindowMaximized);
    click("Button2");
  }
}

TEST_F(Preview, PismoChangesOnlyTheSelectedWord) {
  newFileWith({{"Jan", "Novák"}});
  menu("tisk");
  const int from = text().indexOf("Novák");
  QTextCursor word(edit()->document());
  word.setPosition(from);
  word.setPosition(from + 5, QTextCursor::KeepAnchor);
  edit()->setTextCursor(word);
  const QFont before = edit()->document()->begin().begin().fragment().charFormat().font();

  // a family other than the preview's, from those the dialog lists
  const QStringList families = QFontDatabase::families();
  const auto other = std::find_if(families.begin(), families.end(),
                                  [&](const QString& f) { return f != before.family(); });
  ASSERT_NE(other, families.end());

  QFont proposed;
  QString proposedColour;
  test::Modals modals;
  modals.dialog<QFontDialog>([&](QFontDialog* dialog) {
    proposed = dialog->currentFont();
    auto* colour = dialog->findChild<QComboBox*>("barva");
    ASSERT_NE(colour, nullptr);
    proposedColour = colour->currentText();
    QFont chosen(*other, 20);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    dialog->setCurrentFont(chosen);
    colour->setCurrentIndex(colour->findText("Červená"));
    auto* box = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  click("Button3");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(proposed.family(), uvod.font().family());
  EXPECT_EQ(proposedColour, "Černá");

  for (int pos = 0; pos < text().size(); ++pos) {
    QTextCursor at(edit()->document());
    at.setPosition(pos + 1);  // the format of the character before the cursor
    const QFont f = at.charFormat().font();
    const bool inWord = pos >= from && pos < from + 5;
    EXPECT_EQ(f.family() == *other, inWord) << pos;
    EXPECT_EQ(f.pointSize() == 20, inWord) << pos;
    EXPECT_EQ(f.underline(), inWord) << pos;
    EXPECT_EQ(f.strikeOut(), inWord) << pos;
    EXPECT_EQ(at.charFormat().foreground().color() == QColor(255, 0, 0), inWord) << pos;
  }

  // next time the dialog proposes the font chosen last
  test::Modals again;
  again.dialog<QFontDialog>([&](QFontDialog* dialog) {
    proposed = dialog->currentFont();
    proposedColour = dialog->findChild<QComboBox*>("barva")->currentText();
    dialog->reject();
  });
  click("Button3");
  ASSERT_TRUE(again.done());
  EXPECT_EQ(proposed.family(), *other);
  EXPECT_EQ(proposed.pointSize(), 20);
  EXPECT_EQ(proposedColour, "Červená");
}

TEST_F(Preview, PismoWithoutASelectionSetsTheInsertionPoint) {
  newFileWith({{"Jan", "Novák"}});
  menu("tisk");
  QTextCursor end(edit()->document());
  end.movePosition(QTextCursor::End);
  edit()->setTextCursor(end);
  // A larger size rather than a style: every scalable font has every size,
  // not every one an italic face (Wine's Tahoma has none).
  int size = 0;
  test::Modals modals;
  modals.dialog<QFontDialog>([&](QFontDialog* dialog) {
    QFont chosen = dialog->currentFont();
    size = chosen.pointSize() + 7;
    chosen.setPointSize(size);
    dialog->setCurrentFont(chosen);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  click("Button3");
  ASSERT_TRUE(modals.done());
  test::typeText(edit(), "x");
  QTextCursor at(edit()->document());
  at.movePosition(QTextCursor::End);
  EXPECT_EQ(at.charFormat().font().pointSize(), size);
  at.setPosition(1);
  EXPECT_NE(at.charFormat().font().pointSize(), size);
}

// The page range is the program's to print (Qt offers it wherever CUPS is);
// a selection or the current page it does not offer.
TEST_F(Preview, PrintDialogOffersNoSelectionAndCancelPrintsNothing) {
  newFileWith({{"Jan", "Novák"}});
  menu("tisk");
  bool range = false, selection = true;
  test::Modals modals;
  modals.dialog<QPrintDialog>([&](QPrintDialog* dialog) {
    range = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
    selection = dialog->testOption(QAbstractPrintDialog::PrintSelection);
    dialog->reject();
  });
  click("Button1");
  ASSERT_TRUE(modals.done());
  EXPECT_TRUE(range);
  EXPECT_FALSE(selection);
}

// Printed into a file, the printer has no name: a print that fails names
// the file instead.
TEST_F(Preview, APrintIntoAFileThatFailsNamesTheFile) {
  newFileWith({{"Jan", "Novák"}});
  menu("tisk");
  const QString pdf = qpath("chybi/list.pdf");  // a folder that does not exist
  test::Modals modals;
  modals
      .dialog<QPrintDialog>([&](QPrintDialog* dialog) {
        test::choosePdf(dialog, pdf);
        dialog->accept();
      })
      .box(Qt::Key_Return);
  click("Button1");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(modals.boxes().at(0).text, "Tisk se nezdařil: " + pdf);
}

// Chooses printing into the file pdf in the print dialog and prints.
std::function<void(QPrintDialog*)> printInto(const QString& pdf) {
  return [pdf](QPrintDialog* dialog) {
    test::choosePdf(dialog, pdf);
    // as after Qt's own question whether to overwrite the file, answered Ano
    dialog->accept();
  };
}

// A PDF printed into the open race file, under any of its names, would take
// the race's place: it is refused, the dialog asks again, and the race stays
// byte for byte.
TEST_F(Preview, NoPrintIntoTheOpenRaceFile) {
  const test::Bytes zavod = bytesOf({zaznam("Jan", "Novák", 5), zaznam("Eva", "Malá", 9)});
  test::writeFile(path("zavod.dat"), zavod);
  ASSERT_EQ(::symlink("zavod.dat", path("odkaz.pdf").c_str()), 0);
  ASSERT_EQ(::link(path("zavod.dat").c_str(), path("tvrdy.pdf").c_str()), 0);
  ASSERT_EQ(::mkdir(path("slozka").c_str(), 0755), 0);
  uvod.otevriSoubor(qpath("zavod.dat"));
  menu("tisk");
  for (const char* jmeno : {"zavod.dat", "odkaz.pdf", "tvrdy.pdf", "slozka/../zavod.dat"}) {
    SCOPED_TRACE(jmeno);
    test::Modals modals;
    modals.dialog<QPrintDialog>(printInto(qpath(jmeno)))
        .box(Qt::Key_Return)
        .dialog<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    click("Button1");
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(modals.boxes().at(0).text,
              "Tisk by přepsal otevřený závod „zavod.dat“. Zvolte jiný název souboru.");
    EXPECT_TRUE(test::readFile(path("zavod.dat")) == zavod);
    EXPECT_TRUE(test::readFile(path("tvrdy.pdf")) == zavod);
  }
  // another name, chosen when asked again, prints
  test::Modals modals;
  modals.dialog<QPrintDialog>(printInto(qpath("zavod.dat")))
      .box(Qt::Key_Return)
      .dialog<QPrintDialog>(printInto(qpath("zavod.pdf")));
  click("Button1");
  ASSERT_TRUE(modals.done());
  EXPECT_TRUE(test::readFile(path("zavod.pdf")).size() > 0);
  EXPECT_TRUE(test::readFile(path("zavod.dat")) == zavod);
}

// "Tisk" appends a long list a block of lines at a time; no line is lost or
// joined at a block's edge, and nothing is left busy.
TEST_F(Preview, ALongListArrivesWholeAcrossBlocks) {
  constexpr int kPocet = 9000;  // more than two blocks
  std::vector<Tzaznam> records;
  for (int k = 1; k <= kPocet; ++k) {
    records.push_back(zaznam("J" + std::to_string(k), "P", k));
  }
  test::writeFile(path("dlouhy.dat"), bytesOf(records));
  test::Modals modals;
  modals.file("dlouhy.dat");
  menu("otevri");
  ASSERT_TRUE(modals.done());
  test::typeText(edit(), "Vysledky");
  menu("tisk");
  const QStringList lines = text().split(u'\n');
  ASSERT_EQ(lines.size(), kPocet + 1);
  EXPECT_EQ(lines.at(0), "Vysledky");
  for (int k : {1, 4096, 4097, 8192, 8193, kPocet}) {
    EXPECT_EQ(lines.at(k), QString("%1. J%1 P %1").arg(k));
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // laid out in the end, while the program waits for input
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return edit()->document()->documentLayout()->documentSize().height() >
           kPocet * QFontMetrics(edit()->font()).height() / 2;
  }));
}

// "Tisk" pressed twice by mistake is taken back in the text with one Ctrl+Z,
// however many blocks of lines it appended: one press used to leave the
// second copy's first 4096 competitors in the text, to be printed twice.
TEST_F(Preview, CtrlZTakesBackAWholeTisk) {
  constexpr int kPocet = 4100;  // more than one block
  std::vector<Tzaznam> records;
  QStringList seznam;
  for (int k = 1; k <= kPocet; ++k) {
    records.push_back(zaznam("J" + std::to_string(k), "P", k));
    seznam << QString("%1. J%1 P %1").arg(k);
  }
  test::writeFile(path("dlouhy.dat"), bytesOf(records));
  uvod.otevriSoubor(qpath("dlouhy.dat"));
  test::typeText(edit(), "Vysledky");
  menu("tisk");
  menu("tisk");
  const QString jednou = "Vysledky\n" + seznam.join(u'\n');
  // the whole text compared, its lines counted in a failure's message
  const auto is = [&](const QString& ocekavany) {
    return text() == ocekavany ? testing::AssertionSuccess()
                               : testing::AssertionFailure() << text().count(u'\n') + 1 << " lines";
  };
  ASSERT_TRUE(is(jednou + "\n" + seznam.join(u'\n')));

  QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(is(jednou));
  QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(is("Vysledky"));
  QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(is(jednou));
}

// The organiser strikes out the last competitor in red (disqualified); the
// list "Tisk" appends next comes in the preview's own font, not struck out
// and red from first to last. The struck line stays as they made it.
TEST_F(Preview, TheAppendedListDoesNotTakeTheLastLinesFont) {
  newFileWith({{"Jan", "Novák"}, {"Eva", "Malá"}});
  menu("tisk");
  QTextCursor posledni(edit()->document());
  posledni.movePosition(QTextCursor::End);
  posledni.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  edit()->setTextCursor(posledni);
  test::Modals modals;
  modals.dialog<QFontDialog>([](QFontDialog* dialog) {
    QFont vyskrtnuto = dialog->currentFont();
    vyskrtnuto.setStrikeOut(true);
    vyskrtnuto.setPointSize(vyskrtnuto.pointSize() + 5);
    dialog->setCurrentFont(vyskrtnuto);
    auto* barva = dialog->findChild<QComboBox*>("barva");
    barva->setCurrentIndex(barva->findText("Červená"));
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  click("Button3");
  ASSERT_TRUE(modals.done());
  menu("tisk");
  ASSERT_EQ(text(), "1. Jan Novák 0\n2. Eva Malá 0\n1. Jan Novák 0\n2. Eva Malá 0");

  const QTextCharFormat prvni = edit()->document()->begin().begin().fragment().charFormat();
  int radek = 0;
  for (QTextBlock b = edit()->document()->begin(); b.isValid(); b = b.next(), ++radek) {
    SCOPED_TRACE(radek);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      EXPECT_EQ(f.fontStrikeOut(), radek == 1);
      EXPECT_EQ(f.foreground().color() == QColor(255, 0, 0), radek == 1);
      if (radek != 1) {
        EXPECT_EQ(f.font(), prvni.font());
      }
    }
  }
}

// The insertion point stays where the user left it, with the font chosen for
// it, and the text is the same document as before.
TEST_F(Preview, TiskLeavesTheInsertionPointAndItsFontAlone) {
  newFileWith({{"Jan", "Novák"}});
  test::typeText(edit(), "Nadpis");
  QTextCharFormat italic;
  italic.setFontItalic(true);
  edit()->mergeCurrentCharFormat(italic);
  const QTextDocument* before = edit()->document();
  menu("tisk");
  EXPECT_EQ(edit()->document(), before);
  EXPECT_EQ(edit()->textCursor().position(), 6);
  test::typeText(edit(), "!");
  EXPECT_EQ(text(), "Nadpis!\n1. Jan Novák 0");
  QTextCursor at(edit()->document());
  at.setPosition(7);
  EXPECT_TRUE(at.charFormat().fontItalic());
  // and the edits before and after the list can be undone one by one
  edit()->undo();
  EXPECT_EQ(text(), "Nadpis\n1. Jan Novák 0");
}

}  // namespace
}  // namespace zorvely
