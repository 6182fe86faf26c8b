// No race lost by a click: a race file that "Nový" empties or "Uložit
// jako..." replaces goes to the desktop's trash first (the tests' own, in
// their temporary home), or the organiser is asked; a file that is no race
// file is warned about and not rewritten.
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "racelist/damaged_records.h"
#include "racelist/record.h"
#include "tests/support/mounted.h"
#include "tests/ui/window_fixture.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::readFile;
using test::zaznam;
using test::operator+;

class NoRaceLost : public test::Windows {
 protected:
  NoRaceLost() : trash_(std::string(std::getenv("XDG_DATA_HOME")) + "/Trash") {
    std::filesystem::remove_all(trash_);  // tests in one process share it
  }
  ~NoRaceLost() override {
    if (!dataHome_.empty())
      qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome_));
  }

  // The file put into the trash under that name, and its trash info.
  Bytes trashed(const std::string& name) const { return readFile(trash_ + "/files/" + name); }
  std::string trashInfo(const std::string& name) const {
    std::ifstream in(trash_ + "/info/" + name + ".trashinfo");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool trashIsEmpty() const {
    return !std::filesystem::exists(trash_ + "/files") ||
           std::filesystem::is_empty(trash_ + "/files");
  }
  // A trash that cannot be made: its folder's place is taken by a file.
  void breakTheTrash() {
    dataHome_ = std::getenv("XDG_DATA_HOME");
    test::writeFile(path("not-a-folder"), {});
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path("not-a-folder")));
  }

  // "Nový" (with `file` novy.dat or a link of that name), or "Uložit
  // jako..." of a new race holding Jan onto `file`; nothing may be asked.
  struct Command {
    const char* name;
    const char* file;
    Bytes after;  // what `file` holds then
  };
  void runWithoutAQuestion(const Command& c) {
    const bool ulozit = std::string(c.name) == "uloz";
    if (ulozit) {
      newFileWith({{"Jan", "Novák"}});
    }
    test::Modals modals;
    if (ulozit) {
      modals.file(c.file);
    }
    menu(c.name);
    EXPECT_TRUE(modals.done());
  }
  const Command novy{"novy", "novy.dat", Bytes{}};
  Command ulozJanaDo(const char* file) const {
    return {"uloz", file, bytesOf({zaznam("Jan", "Novák", 0)})};
  }

  const Bytes jan = bytesOf({zaznam("Jan", "Novák", 5)});
  // A note of the organiser's, shorter than one record.
  const Bytes note = [] {
    const std::string text = "Start v 9:00, dvě kola\n";
    return Bytes(text.begin(), text.end());
  }();
  const Bytes evaPetr = bytesOf({zaznam("Eva", "Malá", 9), zaznam("Petr", "Kos", 2)});

  std::string trash_;

 private:
  std::string dataHome_;
};

TEST_F(NoRaceLost, NovyPutsANovyDatWithCompetitorsIntoTheTrash) {
  const Bytes before = evaPetr + Bytes{1, 2, 3};  // stray bytes go along
  test::writeFile(path("novy.dat"), before);
  test::Modals modals;  // and nothing is asked
  menu("novy");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
  EXPECT_EQ(caption(), "Zorvely - novy.dat");
  EXPECT_EQ(trashed("novy.dat"), before);
  const std::string info = trashInfo("novy.dat");
  EXPECT_NE(info.find("[Trash Info]\nPath=" + std::filesystem::canonical(dir.path()).string() +
                      "/novy.dat\n"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("DeletionDate="), std::string::npos) << info;
}

TEST_F(NoRaceLost, NovyOverAnEmptyOrMissingNovyDatAsksNothing) {
  test::Modals modals;
  menu("novy");  // missing
  menu("novy");  // empty
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
  EXPECT_TRUE(trashIsEmpty());
}

// A file too short to hold one competitor is still not emptied unasked: it
// may be a note of the organiser's, chosen in the save dialog by mistake.
TEST_F(NoRaceLost, AFileShorterThanOneRecordIsKeptToo) {
  for (const Command& c : {novy, ulozJanaDo("poznamky.txt")}) {
    SCOPED_TRACE(c.name);
    test::writeFile(path(c.file), note);
    runWithoutAQuestion(c);
    EXPECT_EQ(readFile(path(c.file)), c.after);
    EXPECT_EQ(trashed(c.file), note);
  }
}

TEST_F(NoRaceLost, WhereTheTrashFailsTheOrganiserIsAsked) {
  test::writeFile(path("novy.dat"), evaPetr + jan);
  breakTheTrash();
  // Escape, Enter (Ne is the default) and closing the box keep the file
  for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), 0}) {
    test::Modals modals;
    modals.box(key);
    menu("novy");
    ASSERT_TRUE(modals.done()) << key;
    const test::Box& box = modals.boxes().at(0);
    EXPECT_EQ(box.text, "Soubor „novy.dat“ obsahuje 3 závodníky. Opravdu ho vyprázdnit?");
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, (QStringList{"Ano", "Ne"}));
    EXPECT_EQ(box.defaultButton, "Ne");
    EXPECT_EQ(readFile(path("novy.dat")), evaPetr + jan);
    EXPECT_EQ(caption(), "Zorvely");  // "Nový" was abandoned
  }
  // nothing was put anywhere else meanwhile
  EXPECT_FALSE(test::exists(path("files")));
  EXPECT_FALSE(test::exists(path("info")));
  test::Modals modals;
  modals.box(Qt::Key_A);  // Ano
  menu("novy");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
  EXPECT_EQ(caption(), "Zorvely - novy.dat");
}

// The file system's own trash takes the race file (the home's trash lies on
// another), but the desktop could not restore it from there: the file stays
// and the organiser is asked.
TEST_F(NoRaceLost, ATrashTheDesktopCannotRestoreFromIsNoTrash) {
  for (const char* kind : {"tmpfs", "full"}) {
    SCOPED_TRACE(kind);
    const std::string at = path(kind);
    const test::Mounted mounted(kind, at);
    if (!mounted.skip().empty()) {
      GTEST_SKIP() << mounted.skip();
    }
    const test::CurrentDir there(at);
    test::writeFile(at + "/novy.dat", evaPetr);
    const std::string trash = at + "/.Trash-" + std::to_string(::getuid());
    std::filesystem::create_directories(trash + "/files");
    std::filesystem::create_directories(trash + "/info");
    std::filesystem::permissions(trash, std::filesystem::perms::owner_all);
    if (std::string(kind) == "full") {
      // Not a block left: the trash info cannot be written.
      std::system(("dd if=/dev/zero of=" + at +
                   "/filler bs=1k >/dev/null 2>&1; dd if=/dev/zero of=" + at +
                   "/filler2 bs=1 >/dev/null 2>&1")
                      .c_str());
    }
    test::Modals modals;
    modals.box(Qt::Key_Escape);  // Ne: the organiser keeps it
    menu("novy");
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(modals.boxes().at(0).text,
              "Soubor „novy.dat“ obsahuje 2 závodníky. Opravdu ho vyprázdnit?");
    EXPECT_EQ(readFile(at + "/novy.dat"), evaPetr);
    EXPECT_TRUE(std::filesystem::is_empty(trash + "/files"));
    EXPECT_TRUE(std::filesystem::is_empty(trash + "/info"));
  }
}

TEST_F(NoRaceLost, SaveAsPutsAnotherRaceFileIntoTheTrashFirst) {
  newFileWith({{"Jan", "Novák"}});
  test::writeFile(path("zavod.dat"), evaPetr);
  test::Modals modals;
  modals.file("zavod.dat");
  menu("uloz");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(readFile(path("zavod.dat")), bytesOf({zaznam("Jan", "Novák", 0)}));
  EXPECT_EQ(trashed("zavod.dat"), evaPetr);
  EXPECT_EQ(uvod.seznam().soubor(), path("zavod.dat"));
}

TEST_F(NoRaceLost, SaveAsOverTheWorkingFileItselfChangesNothing) {
  newFileWith({{"Jan", "Novák"}});
  const Bytes before = readFile(path("novy.dat"));
  test::Modals modals;
  modals.file("novy.dat");
  menu("uloz");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(readFile(path("novy.dat")), before);
  EXPECT_TRUE(trashIsEmpty());
}

TEST_F(NoRaceLost, TheSavePromptsSaveStepTrashesToo) {
  newFileWith({{"Jan", "Novák"}});
  test::writeFile(path("zavod.dat"), evaPetr);
  test::Modals modals;
  modals.box(Qt::Key_Return).file("zavod.dat");  // "Uložit změny?" Ano, then a name
  menu("novy");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(readFile(path("zavod.dat")), bytesOf({zaznam("Jan", "Novák", 0)}));
  EXPECT_EQ(trashed("zavod.dat"), evaPetr);
  EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
}

TEST_F(NoRaceLost, SaveAsWhereTheTrashFailsAndTheOrganiserKeepsTheFile) {
  newFileWith({{"Jan", "Novák"}});
  breakTheTrash();
  struct Case {
    Bytes bytes;
    QString question;
  };
  for (const Case& c :
       {Case{evaPetr, "Soubor „zavod.dat“ obsahuje 2 závodníky. Opravdu ho přepsat?"},
        Case{note,
             "Soubor „zavod.dat“ neobsahuje žádného závodníka, ale není prázdný. Opravdu "
             "ho přepsat?"}}) {
    test::writeFile(path("zavod.dat"), c.bytes);
    test::Modals modals;
    modals.file("zavod.dat").box(Qt::Key_Escape);
    menu("uloz");
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(modals.boxes().at(0).text, c.question);
    EXPECT_EQ(readFile(path("zavod.dat")), c.bytes);
    EXPECT_EQ(uvod.seznam().soubor(), "novy.dat");
    EXPECT_EQ(caption(), "Zorvely - novy.dat");  // still the file the commands change
  }
}

// A name that is a symbolic link: the race file it leads to goes to the
// trash, and the link stays, leading to the new file.
TEST_F(NoRaceLost, ThroughASymbolicLinkTheFileItLeadsToGoesToTheTrash) {
  for (const Command& c : {novy, ulozJanaDo("odkaz.dat")}) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directory(path("d"));
    test::writeFile(path("d/zavod.dat"), evaPetr);
    std::filesystem::create_symlink(path("d/zavod.dat"), path(c.file));
    runWithoutAQuestion(c);
    EXPECT_TRUE(std::filesystem::is_symlink(path(c.file)));
    EXPECT_EQ(readFile(path("d/zavod.dat")), c.after);
    EXPECT_EQ(trashed("zavod.dat"), evaPetr);
    EXPECT_EQ(uvod.seznam().soubor(), c.file == novy.file ? std::string("novy.dat") : path(c.file));
    std::filesystem::remove(path(c.file));
    std::filesystem::remove_all(path("d"));
    std::filesystem::remove_all(trash_);
  }
}

// Names from an old Windows stick, in Latin-2 rather than UTF-8: the file
// under those very bytes goes to the trash, its info leading back to them,
// as with any other name; their text shows only as near as Qt reads it.
TEST_F(NoRaceLost, ANameNotInUtf8GoesToTheTrashUnderItsOwnBytes) {
  struct Case {
    const char* what;
    std::string folder;   // the current folder, relative to dir
    std::string trashed;  // the name in the trash
  };
  for (const Case& c : {Case{"the current folder", "z\xe1vody", "novy.dat"},
                        Case{"a link's file", "", "z\xe1vod.dat"}}) {
    SCOPED_TRACE(c.what);
    const std::string at = c.folder.empty() ? dir.path() : path(c.folder.c_str());
    std::filesystem::create_directories(at);
    const test::CurrentDir there(at);
    std::string race = at + "/novy.dat";
    if (c.folder.empty()) {
      race = at + "/" + c.trashed;
      std::filesystem::create_symlink(c.trashed, at + "/novy.dat");
    }
    test::writeFile(race, evaPetr);
    test::Modals modals;  // nothing is asked
    menu("novy");
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(readFile(race), Bytes{});
    EXPECT_EQ(trashed(c.trashed), evaPetr);
    EXPECT_NE(trashInfo(c.trashed).find(
                  "\nPath=" +
                  QByteArray::fromStdString(std::filesystem::canonical(race).string())
                      .toPercentEncoding("/")
                      .toStdString() +
                  "\n"),
              std::string::npos)
        << trashInfo(c.trashed);
    std::filesystem::remove(at + "/novy.dat");
    std::filesystem::remove(race);
    std::filesystem::remove_all(trash_);
  }
}

// A text file opened by mistake: its "records" have name lengths far above 20.
TEST_F(NoRaceLost, ATextFileIsWarnedAboutRefusedAndRepairable) {
  const std::string text =
      "Milý pane řediteli,\nposílám Vám výsledky závodu, jak jsme se domluvili na poslední "
      "schůzi výboru.\n";
  const Bytes before(text.begin(), text.end());
  ASSERT_GE(before.size(), 2 * kDelkaZaznamu);
  test::writeFile(path("dopis.txt"), before);

  test::Modals modals;
  modals.file("dopis.txt").box(Qt::Key_Return);
  menu("otevri");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(modals.boxes().at(0).text,
            QString::fromStdString(varovaniPoskozeny(path("dopis.txt"), 1)));
  EXPECT_EQ(modals.boxes().at(0).icon, QMessageBox::Warning);
  EXPECT_EQ(rowCount(), 2);  // listed all the same

  // Nothing but the repair writes into it: it stays byte for byte.
  const QString refusal =
      QString::fromStdString(ChybaPoskozenehoZaznamu(path("dopis.txt"), 1).what());
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"Vyhodnocení", [&] { menu("poradi"); }},
      {"Vymazat",
       [&] {
         select(1);
         click("vymazat");
       }},
      {"uložit",
       [&] {
         select(1);
         type("Edit5", "3");
         click("bodiky");
       }},
      {"zapsat",
       [&] {
         type("Edit1", "Ota");
         click("zapsat");
       }},
  };
  for (const auto& [name, command] : commands) {
    test::Modals refused;
    refused.box(Qt::Key_Return);
    command();
    ASSERT_TRUE(refused.done()) << name;
    EXPECT_EQ(refused.boxes().at(0).text, refusal) << name;
    EXPECT_EQ(refused.boxes().at(0).icon, QMessageBox::Critical) << name;
    EXPECT_EQ(readFile(path("dopis.txt")), before) << name;
  }

  // "Opravit" repairs one record at a time; the ranking then names the next
  for (int row : {0, 1}) {
    select(row);
    type("Edit3", row == 0 ? "Jan" : "Eva");
    type("Edit4", row == 0 ? "Novák" : "Malá");
    click("opravit");
    if (row == 0) {
      test::Modals next;
      next.box(Qt::Key_Return);
      menu("poradi");
      ASSERT_TRUE(next.done());
      EXPECT_EQ(next.boxes().at(0).text,
                QString::fromStdString(ChybaPoskozenehoZaznamu(path("dopis.txt"), 2).what()));
    }
  }
  // repaired, it is a race file like any other
  for (const auto& [row, points] : {std::pair{1, "3"}, std::pair{0, "1"}}) {
    select(row);
    type("Edit5", points);
    click("bodiky");
  }
  test::Modals none;
  menu("poradi");
  ASSERT_TRUE(none.done());
  ASSERT_EQ(rowCount(), 2);
  EXPECT_EQ(rows(), (QStringList{"1. Eva Malá 3", "2. Jan Novák 1"}));
}

}  // namespace
}  // namespace zorvely
