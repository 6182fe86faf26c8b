// The status line says what a command did when nothing else on the screen
// says it, until the next command starts, and tells a screen reader.
#include <fcntl.h>

#include <QMenu>
#include <QProgressDialog>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextDocumentFragment>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "tests/ui/screen_reader.h"
#include "tests/ui/window_fixture.h"

namespace zorvely {
namespace {

using test::bytesOf;
using test::zaznam;

QStatusBar* statusBarOf(QWidget& window) {
  return window.findChild<QStatusBar*>(QStringLiteral("statusbar"));
}

class StatusLine : public test::Windows {
 protected:
  StatusLine() : trash_(std::string(std::getenv("XDG_DATA_HOME")) + "/Trash") {
    emptyTheTrash();  // tests in one process share it
  }
  ~StatusLine() override {
    if (!dataHome_.empty()) {
      qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome_));
    }
  }

  // A command and what the line says after it.
  struct Step {
    const char* command;
    std::function<void()> act;
    QString said;
  };

  QString status() { return statusBarOf(uvod)->currentMessage(); }
  void enter(const QString& jmeno, const QString& prijmeni) {
    type("Edit1", jmeno);
    type("Edit2", prijmeni);
    click("zapsat");
  }
  // A trash that cannot be made: its folder's place is taken by a file.
  void breakTheTrash() {
    dataHome_ = std::getenv("XDG_DATA_HOME");
    test::writeFile(path("not-a-folder"), {});
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path("not-a-folder")));
  }
  void emptyTheTrash() const { std::filesystem::remove_all(trash_); }
  bool inTrash(const std::string& name) const {
    return std::filesystem::exists(trash_ + "/files/" + name);
  }

 private:
  std::string trash_;
  std::string dataHome_;
};

TEST_F(StatusLine, IsThereForScreenReadersAndEmptyAtStart) {
  QStatusBar* bar = statusBarOf(uvod);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(uvod.statusBar(), bar);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->accessibleName(), "Stavový řádek");
  EXPECT_EQ(status(), "");
}

// One race worked through, each command followed by what the line says.
TEST_F(StatusLine, SaysWhatEachCommandDid) {
  newFileWith({{"Jan", "Novák"}, {"Eva", "Malá"}});
  const Step steps[] = {
      {"zapsat", [&] { enter("Petr", "Kos"); }, "Zapsán závodník Petr Kos."},
      {"zapsat without a name", [&] { enter("", ""); }, "Zapsán závodník bez jména."},
      // the points as the file keeps them, not as typed
      {"uložit",
       [&] {
         select(1);
         type("Edit5", "$C");
         click("bodiky");
       },
       "Uloženy body: Eva Malá, 12."},
      // the name after the correction
      {"Opravit",
       [&] {
         select(1);
         type("Edit3", "Jana");
         type("Edit4", "Malá");
         click("opravit");
       },
       "Opraveno: Jana Malá."},
      {"Vymazat",
       [&] {
         select(2);
         click("vymazat");
       },
       "Vymazán závodník Petr Kos."},
      {"Vyhodnocení", [&] { menu("poradi"); }, "Seznam je seřazen podle bodů."},
      {"Vyhodnocení of a list in order", [&] { menu("poradi"); }, "Seznam je seřazen podle bodů."},
      {"Zpět", [&] { menu("zpet"); }, "Vráceno: Vyhodnocení."},
      {"Zpět again", [&] { menu("zpet"); }, "Vráceno: Vymazat Petr Kos."},
      {"Znovu", [&] { menu("znovu"); }, "Znovu provedeno: Vymazat Petr Kos."},
  };
  test::Modals modals;  // none of them shows a box
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    step.act();
    EXPECT_EQ(status(), step.said);
  }
  EXPECT_TRUE(modals.done());
}

// A name that ends with an abbreviation ends the sentence with its own full
// stop; a line break in a name (from another program) is a space, as in the
// list.
TEST_F(StatusLine, ANameEndsTheSentenceOnOneLineWithOneFullStop) {
  test::writeFile(path("zavod.dat"), bytesOf({zaznam("Jan\nPetr", "Novák", 5)}));
  uvod.otevriSoubor(qpath("zavod.dat"));
  const Step steps[] = {
      {"zapsat", [&] { enter("Petr", "Kos ml."); }, "Zapsán závodník Petr Kos ml."},
      {"Zpět", [&] { menu("zpet"); }, "Vráceno: zapsat Petr Kos ml."},
      {"Znovu", [&] { menu("znovu"); }, "Znovu provedeno: zapsat Petr Kos ml."},
      {"Opravit",
       [&] {
         select(1);
         type("Edit3", "Eva");
         type("Edit4", "Malá st.");
         click("opravit");
       },
       "Opraveno: Eva Malá st."},
      {"Vymazat",
       [&] {
         select(1);
         click("vymazat");
       },
       "Vymazán závodník Eva Malá st."},
      {"uložit, a line break in the name",
       [&] {
         select(0);
         type("Edit5", "7");
         click("bodiky");
       },
       "Uloženy body: Jan Petr Novák, 7."},
  };
  test::Modals modals;  // none of them shows a box
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    step.act();
    EXPECT_EQ(status(), step.said);
    EXPECT_EQ(statusBarOf(uvod)->accessibleName(), step.said);
  }
  EXPECT_TRUE(modals.done());
}

// A command that ends with a box leaves the line empty: the text of the
// command before must not read as this one's result, neither after the box
// nor beside it while it is up (the line is cleared as the command starts).
TEST_F(StatusLine, ACommandThatEndsWithABoxLeavesTheLineEmpty) {
  newFileWith({{"Jan", "Novák"}});
  struct Refused {
    const char* command;
    std::function<void()> act;
    QString box;
  };
  const Refused refused[] = {
      {"uložit with no competitor selected", [&] { click("bodiky"); }, "vyber závodníka"},
      {"Vymazat with no competitor selected", [&] { click("vymazat"); }, "vyber závodníka"},
      {"uložit with points that are no number",
       [&] {
         select(0);
         type("Edit5", "abc");
         click("bodiky");
       },
       "'abc' není platné celé číslo"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.command);
    enter("Eva", "Malá");
    ASSERT_EQ(status(), "Zapsán závodník Eva Malá.");
    QStatusBar* bar = statusBarOf(uvod);
    ASSERT_EQ(bar->accessibleDescription(), "Zapsán závodník Eva Malá.");
    QString box, besideTheBox = QStringLiteral("(no box)"), heardBesideTheBox = besideTheBox;
    test::Modals modals;
    modals.dialog<QMessageBox>([&](QMessageBox* b) {
      box = b->text();
      besideTheBox = status();
      heardBesideTheBox = bar->accessibleDescription();
      b->accept();
    });
    r.act();
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(box, r.box);
    EXPECT_EQ(besideTheBox, "");
    EXPECT_EQ(status(), "");
    // nor for a screen reader, which reads the bar's description, nor in
    // its tooltip
    EXPECT_EQ(heardBesideTheBox, QString());
    EXPECT_EQ(bar->accessibleDescription(), QString());
    EXPECT_EQ(bar->toolTip(), QString());
  }
}

// Where "Nový" and "Uložit jako..." put a race file with competitors, said
// without a box.
TEST_F(StatusLine, NamesTheRaceFilesACommandLeftInTheTrash) {
  struct Case {
    const char* command;
    std::function<void(test::Modals&)> act;
    std::vector<std::string> trashed;
    QString said;
  };
  const Case cases[] = {
      {"Nový over novy.dat",
       [&](test::Modals&) { menu("novy"); },
       {"novy.dat"},
       "Závod „novy.dat“ je v koši pod svým jménem; obnovíte ho ve správci souborů."},
      {"Uložit jako... over zavod.dat",
       [&](test::Modals& modals) {
         modals.file("zavod.dat");
         menu("uloz");
       },
       {"zavod.dat"},
       "Závod „zavod.dat“ je v koši pod svým jménem; obnovíte ho ve správci souborů."},
      // the save prompt's save step replaces zavod.dat, then Nový empties
      // novy.dat
      {"Nový saving the changes over zavod.dat",
       [&](test::Modals& modals) {
         enter("Petr", "Kos");
         modals.box(Qt::Key_Return).file("zavod.dat");  // "Uložit změny?" Ano
         menu("novy");
       },
       {"zavod.dat", "novy.dat"},
       "Závody „zavod.dat“ a „novy.dat“ jsou v koši pod svými jmény; obnovíte je ve správci "
       "souborů."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    emptyTheTrash();
    test::writeFile(path("novy.dat"), bytesOf({zaznam("Jan", "Novák", 5)}));
    test::writeFile(path("zavod.dat"), bytesOf({zaznam("Eva", "Malá", 9)}));
    uvod.otevriSoubor(qpath("novy.dat"));
    test::Modals modals;
    c.act(modals);
    ASSERT_TRUE(modals.done());
    for (const std::string& name : c.trashed) {
      EXPECT_TRUE(inTrash(name)) << name;
    }
    EXPECT_EQ(status(), c.said);
  }
}

// A file name too long for the line is shortened in its middle, so that
// the line still says where the race is and how to get it back; a screen
// reader and the line's tooltip have the whole name.
TEST_F(StatusLine, ALongFileNameGivesWayToTheRestOfTheNote) {
  const std::string name = "Krajský přebor v orientačním běhu 2024 – sprint.dat";
  test::writeFile(path(name.c_str()), bytesOf({zaznam("Jan", "Novák", 5)}));
  test::writeFile(path("novy.dat"), bytesOf({zaznam("Eva", "Malá", 9)}));
  uvod.otevriSoubor(qpath("novy.dat"));
  test::Modals modals;
  modals.file(QString::fromStdString(name));
  menu("uloz");
  ASSERT_TRUE(modals.done());
  ASSERT_TRUE(inTrash(name));
  QStatusBar* bar = statusBarOf(uvod);
  const QString whole = "Závod „" + QString::fromStdString(name) +
                        "“ je v koši pod svým jménem; obnovíte ho ve správci souborů.";
  EXPECT_NE(status(), whole);
  EXPECT_TRUE(status().startsWith("Závod „Krajský")) << status().toStdString();
  EXPECT_TRUE(status().endsWith(".dat“ je v koši pod svým jménem; obnovíte ho ve správci souborů."))
      << status().toStdString();
  EXPECT_LE(bar->fontMetrics().horizontalAdvance(status()), bar->contentsRect().width());
  EXPECT_EQ(bar->accessibleName(), whole);
  // the tooltip, as the text it shows
  EXPECT_EQ(QTextDocumentFragment::fromHtml(bar->toolTip()).toPlainText(), whole);
}

TEST_F(StatusLine, TheTrashNoteStaysUntilTheNextCommand) {
  test::writeFile(path("novy.dat"), bytesOf({zaznam("Jan", "Novák", 5)}));
  menu("novy");
  const QString note =
      "Závod „novy.dat“ je v koši pod svým jménem; obnovíte ho ve správci souborů.";
  ASSERT_EQ(status(), note);
  // the mouse crossing the menus sends the window their (empty) status tips
  find<QAction>("poradi")->showStatusText(find<QMenu>("pravy1"));
  QStatusTipEvent tip(QString{});
  QApplication::sendEvent(find<QListView>("ListBox1"), &tip);
  EXPECT_EQ(status(), note);
  // a refused command clears it
  test::Modals modals;
  modals.box(Qt::Key_Return);
  click("vymazat");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(status(), "");
}

// A race file the trash cannot take is emptied where it is, on the
// organiser's word: nothing is in the trash to speak of.
TEST_F(StatusLine, NoTrashNoteWhenTheFileWasNotMoved) {
  test::writeFile(path("novy.dat"), bytesOf({zaznam("Jan", "Novák", 5)}));
  breakTheTrash();
  test::Modals modals;
  modals.box(Qt::Key_A);  // "Opravdu ho vyprázdnit?" Ano
  menu("novy");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(test::readFile(path("novy.dat")), test::Bytes{});
  EXPECT_EQ(status(), "");
}

// A window whose file system refuses reading locks while `busy`: the
// listing after a change waits for "another program", and the organiser
// gives up.
class StatusAfterARefusedListing : public ::testing::Test {
 protected:
  StatusAfterARefusedListing()
      : okno(nullptr, [this] {
          Zamykani z;
          z.zamkni = [this](int fd, struct flock* zamek) {
            if (zamek->l_type == F_RDLCK && busy) {
              errno = EAGAIN;
              return -1;
            }
            return ::fcntl(fd, F_OFD_SETLK, zamek);
          };
          return z;
        }()) {
    test::writeFile(dir / "z.dat", bytesOf({zaznam("Jan", "Novák", 5)}));
    okno.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&okno));
    okno.otevriSoubor(QString::fromStdString(dir / "z.dat"));
  }

  bool busy = false;
  test::TempDir dir;
  test::CurrentDir here{dir.path()};
  Tuvod okno;
};

// The points are written, but the error box says the list could not follow:
// "Uloženy body" beside it would read as all being well.
TEST_F(StatusAfterARefusedListing, TheErrorStandsAlone) {
  auto* list = okno.findChild<QListView*>(QStringLiteral("ListBox1"));
  list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect);
  okno.findChild<QLineEdit*>(QStringLiteral("Edit5"))->setText("7");
  busy = true;
  test::Modals modals;
  modals.dialog<QProgressDialog>([](QProgressDialog* d) { d->cancel(); }).box(Qt::Key_Return);
  QTest::mouseClick(okno.findChild<QPushButton*>(QStringLiteral("bodiky")), Qt::LeftButton);
  ASSERT_TRUE(modals.done());
  ASSERT_TRUE(modals.boxes().at(0).text.startsWith("Změna je uložena"));
  EXPECT_EQ(test::readFile(dir / "z.dat"), bytesOf({zaznam("Jan", "Novák", 7)}));
  EXPECT_EQ(statusBarOf(okno)->currentMessage(), "");
}

// What assistive technology hears: each new text as the name of the status
// bar, in a NameChanged event on the status bar.
class Announcements : public StatusLine {
 protected:
  // The names the status bar was given in NameChanged events, in order.
  QStringList namesAnnounced() {
    QStringList names;
    for (const test::ScreenReader::Heard& h : reader_.heard()) {
      if (h.object == statusBarOf(uvod) && h.type == QAccessible::NameChanged) {
        names << h.name;
      }
    }
    return names;
  }

 private:
  test::ScreenReader reader_;
};

TEST_F(Announcements, EachNewTextIsAnnouncedOnTheStatusBar) {
  newFileWith({{"Jan", "Novák"}});
  select(0);
  type("Edit5", "3");
  click("bodiky");
  // a command that ends with a box: the line is emptied, and the status bar
  // has its own name again
  test::Modals modals;
  modals.box(Qt::Key_Return);
  type("Edit5", "x");
  click("bodiky");
  ASSERT_TRUE(modals.done());
  enter("Eva", "Malá");
  const QStringList expected{"Zapsán závodník Jan Novák.", "Stavový řádek",
                             "Uloženy body: Jan Novák, 3.", "Stavový řádek",
                             "Zapsán závodník Eva Malá."};
  EXPECT_EQ(namesAnnounced(), expected);
  EXPECT_EQ(statusBarOf(uvod)->accessibleName(), "Zapsán závodník Eva Malá.");
}

}  // namespace
}  // namespace zorvely
