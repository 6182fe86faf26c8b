// Failures that come from the operating system itself, not from injection.
#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>

#include "racelist/errors.h"
#include "racelist/race_list.h"
#include "tests/support/child_process.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_error.h"
#include "tests/support/mounted.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace zorvely {
namespace {

using test::asUnprivileged;
using test::Bytes;
using test::bytesOf;
using test::operator+;
using test::zaznam;

using test::fileErrorOf;
using test::namesIn;

TEST(OsFailure, MissingFileAndFolder) {
  test::TempDir dir;
  struct Case {
    std::string name;
    int cislo;
    std::string text;
  } cases[] = {
      {dir / "chybi.dat", ENOENT, "Soubor nenalezen: " + (dir / "chybi.dat")},
      {dir.path(), EISDIR, "Je to složka, ne soubor: " + dir.path()},
      {dir / "chybi/zavod.dat", ENOENT, "Soubor nenalezen: " + (dir / "chybi/zavod.dat")},
  };
  for (const Case& c : cases) {
    Tseznam s;
    s.Otevrit(c.name);
    const ChybaSouboru e = fileErrorOf([&] { s.Pridat("Jan", "Novák"); });
    EXPECT_EQ(e.cislo(), c.cislo) << c.name;
    EXPECT_EQ(e.what(), c.text);
    EXPECT_EQ(e.soubor(), c.name);
  }
}

TEST(OsFailure, FullDisk) {
  // /dev/full opens, counts no records and refuses every write.
  Tseznam s;
  s.Otevrit("/dev/full");
  const ChybaSouboru e = fileErrorOf([&] { s.Pridat("Jan", "Novák"); });
  EXPECT_EQ(e.cislo(), ENOSPC);
  EXPECT_STREQ(e.what(), "Disk je plný: /dev/full");
  EXPECT_FALSE(s.zmeneno());
}

TEST(OsFailure, ReadingPastTheEnd) {
  // Another program truncated the file between counting and reading: here the
  // file is cut while the list is being read.
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  test::writeFile(name, bytesOf({zaznam("A", "", 1), zaznam("B", "", 2)}));
  Tseznam s;
  s.Otevrit(name);
  std::vector<std::string> lines;
  const ChybaSouboru e = fileErrorOf([&] {
    s.Radky([&](std::uint64_t) { ::truncate(name.c_str(), 50); },
            [&](const std::string& line) { lines.push_back(line); });
  });
  EXPECT_EQ(e.cislo(), ChybaSouboru::kZaKoncem);
  EXPECT_EQ(e.what(), "Čtení za koncem souboru: " + name);
  EXPECT_EQ(lines, std::vector<std::string>{"1. A  1"});
}

const std::vector<Tzaznam> kUnranked = {zaznam("Jan", "Novák", 1), zaznam("Eva", "Malá", 9),
                                        zaznam("Petr", "Žák", 5)};

TEST(OsFailure, AFolderThatTakesNoNewFileLeavesTheFileAsItWas) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  const Bytes before = bytesOf(kUnranked);
  test::writeFile(name, before);
  // The file may be written, its folder takes no new file.
  ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), ::geteuid() == 0 ? 0755 : 0555), 0);
  const int exitCode = asUnprivileged([&] {
    Tseznam s;
    s.Otevrit(name);
    int refused = 0;
    for (const auto& command : {std::function<void()>([&] { s.Seradit(); }),
                                std::function<void()>([&] { s.Odebrat(1); })}) {
      const ChybaSouboru e = fileErrorOf(command);
      refused += e.cislo() == EACCES &&
                 e.what() ==
                     "Ve složce souboru nelze vytvořit nový soubor (přístup odepřen), "
                     "soubor zůstal beze změny: " +
                         name;
    }
    return refused == 2 && !s.zmeneno();
  });
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(exitCode, 0) << "ranking or deletion was not refused with the Czech error";
  EXPECT_EQ(test::readFile(name), before);
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"z.dat"});
}

// Zpět and Znovu of a ranking or a deletion, and Zpět of a zapsat over stray
// bytes, put a new file at the name like the commands: they refuse alike.
TEST(OsFailure, AFolderThatTakesNoNewFileRefusesTheStepsThatNeedOne) {
  const Bytes stray{1, 2, 3, 4};
  const struct {
    const char* name;
    Bytes start;
    std::function<void(Tseznam&)> command;
    bool znovu;
  } cases[] = {
      {"Zpět of Vyhodnocení", bytesOf(kUnranked), [](Tseznam& s) { s.Seradit(); }, false},
      {"Znovu of Vyhodnocení", bytesOf(kUnranked), [](Tseznam& s) { s.Seradit(); }, true},
      {"Zpět of Vymazat", bytesOf(kUnranked), [](Tseznam& s) { s.Odebrat(1); }, false},
      {"Znovu of Vymazat", bytesOf(kUnranked), [](Tseznam& s) { s.Odebrat(1); }, true},
      {"Zpět of zapsat over stray bytes", bytesOf(kUnranked) + stray,
       [](Tseznam& s) { s.Pridat("Eva", "Malá"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string name = dir / "z.dat";
    test::writeFile(name, c.start);
    ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
    Tseznam s;
    s.Otevrit(name);
    c.command(s);
    const std::optional<Zmena> zmena = s.VezmiZmenu();
    ASSERT_TRUE(zmena);
    if (c.znovu) {
      s.Vratit(*zmena);
    }
    const Bytes before = test::readFile(name);
    // The file may be written, its folder takes no new file.
    ASSERT_EQ(::chmod(dir.path().c_str(), ::geteuid() == 0 ? 0755 : 0555), 0);
    const int exitCode = asUnprivileged([&] {
      const ChybaSouboru e = fileErrorOf([&] { c.znovu ? s.Zopakovat(*zmena) : s.Vratit(*zmena); });
      return e.cislo() == EACCES &&
             e.what() ==
                 "Ve složce souboru nelze vytvořit nový soubor (přístup odepřen), "
                 "soubor zůstal beze změny: " +
                     name;
    });
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(exitCode, 0) << "the step was not refused with the Czech error";
    EXPECT_EQ(test::readFile(name), before);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"z.dat"});
  }
}

TEST(OsFailure, ThroughASymbolicLinkTheTargetIsReplacedAndTheLinkStays) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "data");
  test::writeFile(dir / "data/z.dat", bytesOf(kUnranked));
  ASSERT_EQ(::symlink("data/z.dat", (dir / "odkaz.dat").c_str()), 0);
  Tseznam s;
  s.Otevrit(dir / "odkaz.dat");
  s.Seradit();
  s.Odebrat(1);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "odkaz.dat"));
  EXPECT_EQ(std::filesystem::read_symlink(dir / "odkaz.dat"), "data/z.dat");
  EXPECT_EQ(test::readFile(dir / "data/z.dat"), bytesOf({kUnranked[2], kUnranked[0]}));
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"data", "odkaz.dat"}));
  EXPECT_EQ(namesIn(dir / "data"), std::set<std::string>{"z.dat"});
}

TEST(OsFailure, ALinkPointedElsewhereDuringACommandGetsNothing) {
  // The race file is a link to a.dat; while a ranking or deletion works,
  // someone points the link at b.dat. The result belongs to a.dat, which
  // was locked and read, and must not land on b.dat.
  test::TempDir dir;
  const Bytes a = bytesOf(kUnranked);
  const Bytes b = bytesOf({zaznam("Bára", "Horká", 10)});
  const std::function<void(Tseznam&)> commands[] = {[](Tseznam& s) { s.Seradit(); },
                                                    [](Tseznam& s) { s.Odebrat(1); }};
  for (const auto& command : commands) {
    test::writeFile(dir / "a.dat", a);
    test::writeFile(dir / "b.dat", b);
    std::filesystem::remove(dir / "zavod.dat");
    std::filesystem::create_symlink("a.dat", dir / "zavod.dat");
    test::FaultyFileSystem fs;
    fs.beforeEach([&](const std::string& operation) {
      if (operation == "replacement") {
        std::filesystem::remove(dir / "zavod.dat");
        std::filesystem::create_symlink("b.dat", dir / "zavod.dat");
      }
    });
    Tseznam s(fs);
    s.Otevrit(dir / "zavod.dat");
    command(s);
    EXPECT_EQ(test::readFile(dir / "b.dat"), b);
    EXPECT_NE(test::readFile(dir / "a.dat"), a);  // ranked, or one fewer
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"a.dat", "b.dat", "zavod.dat"}));
  }
}

// "Nový" and "Uložit jako..." replace the file they locked and read only
// once a second name of that very file is kept. Someone points the race
// file's link at b.dat just before the window follows it and keeps a
// second name of b.dat: a.dat must not be replaced with no name left to
// its records, and b.dat stays as it was.
TEST(OsFailure, ALinkPointedElsewhereBeforeTheTrashLosesNoFile) {
  test::TempDir dir;
  test::CurrentDir here(dir.path());
  const Bytes a = bytesOf(kUnranked);
  const Bytes b = bytesOf({zaznam("Bára", "Horká", 10)});
  const struct {
    const char* command;
    const char* link;
    std::function<bool(Tseznam&, const Uvolnit&)> run;
  } cases[] = {
      {"Nový", "novy.dat", [](Tseznam& s, const Uvolnit& u) { return s.Zalozit(u); }},
      {"Uložit jako...", "zavod.dat",
       [&](Tseznam& s, const Uvolnit& u) {
         s.Otevrit(dir / "zdroj.dat");
         return s.UlozitJako(dir / "zavod.dat", u);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::filesystem::remove_all(dir / "kos");
    std::filesystem::create_directory(dir / "kos");
    test::writeFile(dir / "a.dat", a);
    test::writeFile(dir / "b.dat", b);
    test::writeFile(dir / "zdroj.dat", bytesOf({kUnranked[0]}));
    std::filesystem::create_symlink("a.dat", dir / c.link);
    const Uvolnit uvolnit = [&](const std::string& soubor, std::uint64_t) {
      std::filesystem::remove(soubor);
      std::filesystem::create_symlink("b.dat", soubor);
      // What the window does: the file the link leads to gets a second name.
      std::filesystem::create_hard_link(std::filesystem::canonical(soubor), dir / "kos/b.dat");
      return Uvolneni::ulozen;
    };
    Tseznam s;
    try {
      c.run(s, uvolnit);
    } catch (const ChybaSouboru&) {
      // refusing is fine; losing a.dat is not
    }
    EXPECT_EQ(test::readFile(dir / "b.dat"), b);
    EXPECT_EQ(test::readFile(dir / "a.dat"), a) << "a.dat was replaced, and no name keeps it";
    std::filesystem::remove(dir / c.link);
  }
}

TEST(OsFailure, AFileSwappedInDuringACommandIsNotReplaced) {
  // While a ranking or deletion works, another program puts a file of its
  // own at the race file's name (as a ranking of its own would). The result
  // belongs to the file that was locked and read and must not replace the
  // other one.
  test::TempDir dir;
  const std::string name = dir / "zavod.dat";
  const Bytes theirs = bytesOf({zaznam("Bára", "Horká", 10)});
  const std::function<void(Tseznam&)> commands[] = {[](Tseznam& s) { s.Seradit(); },
                                                    [](Tseznam& s) { s.Odebrat(1); }};
  for (const auto& command : commands) {
    test::writeFile(name, bytesOf(kUnranked));
    test::FaultyFileSystem fs;
    fs.beforeEach([&](const std::string& operation) {
      if (operation == "rename") {
        test::writeFile(dir / "jejich.dat", theirs);
        std::filesystem::rename(dir / "jejich.dat", name);
      }
    });
    Tseznam s(fs);
    s.Otevrit(name);
    const ChybaSouboru e = fileErrorOf([&] { command(s); });
    EXPECT_EQ(e.krok(), ChybaSouboru::Krok::nahrazeni);
    EXPECT_EQ(e.what(),
              "Soubor nelze nahradit novým (soubor je používán), zůstal beze změny: " + name);
    EXPECT_EQ(test::readFile(name), theirs);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"zavod.dat"});
  }
}

// "Uložit jako..." and "Nový" put their file into an empty place where no
// file is at the name, or where the window has just moved the one there to
// the trash. Another program's file that appears there meanwhile is neither
// emptied nor replaced: the command fails, and that file stays.
TEST(OsFailure, AFileThatAppearsAtAnEmptyNameIsNeitherEmptiedNorReplaced) {
  test::TempDir dir;
  const test::CurrentDir here(dir.path());
  const Bytes theirs = bytesOf({zaznam("Bára", "Horká", 10)});
  const struct {
    const char* name;
    std::string target;               // as the command names it
    bool there;                       // a file is there before, which the window moves to the trash
    std::set<std::string> appearsAt;  // the operations before which the other file appears
    std::function<void(Tseznam&, const Uvolnit&)> command;
    std::set<std::string> left;  // the folder's names afterwards
  } cases[] = {
      {"Uložit jako to a new name",
       dir / "kopie.dat",
       false,
       {"rename"},
       [&](Tseznam& s, const Uvolnit& u) { s.UlozitJako(dir / "kopie.dat", u); },
       {"kopie.dat", "kos", "zdroj.dat"}},
      {"Uložit jako over a file moved to the trash",
       dir / "kopie.dat",
       true,
       {"rename"},
       [&](Tseznam& s, const Uvolnit& u) { s.UlozitJako(dir / "kopie.dat", u); },
       {"kopie.dat", "kos", "zdroj.dat"}},
      {"Nový without a novy.dat",
       Tseznam::kNovySoubor,
       false,
       {"create", "replacement"},
       [](Tseznam& s, const Uvolnit& u) { s.Zalozit(u); },
       {"kos", "novy.dat", "zdroj.dat"}},
      {"Nový over a novy.dat moved to the trash",
       Tseznam::kNovySoubor,
       true,
       {"create", "replacement"},
       [](Tseznam& s, const Uvolnit& u) { s.Zalozit(u); },
       {"kos", "novy.dat", "zdroj.dat"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir / std::filesystem::path(c.target).filename().string();
    std::filesystem::remove_all(dir / "kos");
    std::filesystem::create_directory(dir / "kos");
    for (const char* each : {"kopie.dat", "novy.dat"}) {
      std::filesystem::remove(dir / each);  // the rows before
    }
    test::writeFile(dir / "zdroj.dat", bytesOf(kUnranked));
    if (c.there) {
      test::writeFile(target, bytesOf({kUnranked[0]}));
    }
    const Uvolnit toTheTrash = [&](const std::string& soubor, std::uint64_t) {
      std::filesystem::rename(soubor,
                              dir / ("kos/" + std::filesystem::path(soubor).filename().string()));
      return Uvolneni::presunut;
    };
    test::FaultyFileSystem fs;
    fs.beforeEach([&](const std::string& operation) {
      if (c.appearsAt.count(operation) != 0) {
        test::writeFile(dir / "jejich.dat", theirs);
        std::filesystem::rename(dir / "jejich.dat", target);
      }
    });
    Tseznam s(fs);
    s.Otevrit(dir / "zdroj.dat");
    const ChybaSouboru e = fileErrorOf([&] { c.command(s, toTheTrash); });
    EXPECT_EQ(e.krok(), ChybaSouboru::Krok::nahrazeni);
    EXPECT_EQ(e.what(),
              "Soubor nelze nahradit novým (soubor je používán), zůstal beze změny: " + c.target);
    EXPECT_EQ(test::readFile(target), theirs);
    EXPECT_EQ(s.soubor(), dir / "zdroj.dat");
    EXPECT_EQ(namesIn(dir.path()), c.left);
  }
}

TEST(OsFailure, ThroughALinkScratchFilesGoBesideTheTarget) {
  // The link lies in a folder that takes no new file; the race file lies in
  // one that does. Ranking in several runs needs scratch files: beside the
  // race file, not the link.
  test::TempDir dir;
  std::filesystem::create_directory(dir / "data");
  std::filesystem::create_directory(dir / "odkazy");
  test::writeFile(dir / "data/z.dat", bytesOf(kUnranked));
  ASSERT_EQ(::symlink((dir / "data/z.dat").c_str(), (dir / "odkazy/z.dat").c_str()), 0);
  ASSERT_EQ(::chmod((dir / "data").c_str(), 0777), 0);
  ASSERT_EQ(::chmod((dir / "data/z.dat").c_str(), 0666), 0);
  // the user's own race file, which a new file may replace
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((dir / "data/z.dat").c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod((dir / "odkazy").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const int exitCode = asUnprivileged([&] {
    Tseznam s(posixFileSystem(), Pamet{.zaznamuVDavce = 1, .zaznamuVBehu = 2, .behuNaSliti = 2});
    s.Otevrit(dir / "odkazy/z.dat");
    try {
      s.Seradit();
    } catch (const ChybaSouboru&) {
      return false;
    }
    return true;
  });
  ::chmod((dir / "odkazy").c_str(), 0700);
  EXPECT_EQ(exitCode, 0) << "ranking through the link failed";
  EXPECT_EQ(test::readFile(dir / "data/z.dat"),
            bytesOf({kUnranked[1], kUnranked[2], kUnranked[0]}));
}

TEST(OsFailure, AnotherUsersFileIsNotReplacedAndSaysSo) {
  // A new file would belong to the user who ranks, and the owner would lose
  // the file (in a shared folder with the sticky bit, like /tmp, it could
  // not even be renamed over).
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  const Bytes before = bytesOf(kUnranked);
  test::writeFile(name, before);
  ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs a file owned by another user";
  }
  const std::string source = dir / "zdroj.dat";
  test::writeFile(source, bytesOf({kUnranked[0]}));
  ASSERT_EQ(::chmod(source.c_str(), 0666), 0);
  const struct {
    const char* command;
    std::function<void(Tseznam&)> run;
  } cases[] = {
      {"Vyhodnocení",
       [&](Tseznam& s) {
         s.Otevrit(name);
         s.Seradit();
       }},
      {"Uložit jako... onto it",
       [&](Tseznam& s) {
         s.Otevrit(source);
         s.UlozitJako(name);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const int exitCode = asUnprivileged([&] {
      Tseznam s;
      const ChybaSouboru e = fileErrorOf([&] { c.run(s); });
      return e.krok() == ChybaSouboru::Krok::vlastnik &&
             e.what() ==
                 "Soubor patří jinému uživateli a nový soubor by patřil vám, proto zůstal "
                 "beze změny: " +
                     name;
    });
    EXPECT_EQ(exitCode, 0) << "not refused with the Czech error";
    EXPECT_EQ(test::readFile(name), before);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"z.dat", "zdroj.dat"}));
  }
  ::chmod(dir.path().c_str(), 0700);
}

TEST(OsFailure, ReplacingKeepsThePermissionBits) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  test::writeFile(name, bytesOf(kUnranked));
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  Tseznam s;
  s.Otevrit(name);
  s.Seradit();
  struct stat st;
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_uid, ::geteuid());
}

// A file made where none was ("Nový", "Uložit jako..." to a new name) gets
// the permission bits that the umask leaves any new file, not the private
// ones of the new file it is written in before it takes the name.
TEST(OsFailure, ANewFileGetsThePermissionBitsTheUmaskLeaves) {
  test::TempDir dir;
  const std::string zdroj = dir / "z.dat";
  test::writeFile(zdroj, bytesOf(kUnranked));
  const test::CurrentDir here(dir.path());
  struct Umask {
    const mode_t previous = ::umask(0);
    ~Umask() { ::umask(previous); }
  } restore;
  for (const mode_t mask : {mode_t{022}, mode_t{007}}) {
    SCOPED_TRACE(mask);
    ::umask(mask);
    std::filesystem::remove(dir / "kopie.dat");
    std::filesystem::remove(dir / "novy.dat");
    Tseznam s;
    s.Otevrit(zdroj);
    ASSERT_TRUE(s.UlozitJako(dir / "kopie.dat"));
    ASSERT_TRUE(s.Zalozit([](const std::string&, std::uint64_t) { return Uvolneni::prepsat; }));
    for (const std::string& name : {dir / "kopie.dat", dir / "novy.dat"}) {
      struct stat st;
      ASSERT_EQ(::stat(name.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << name;
    }
  }
}

TEST(OsFailure, ReplacingKeepsOwnerGroupAndSpecialBits) {
  // Root ranking a user's race file: a new file would be root's, and the
  // user would lose their own list. The set-id and sticky bits are set after
  // the owner, whose change clears them.
  const struct {
    bool anotherUser;
    mode_t mode;
  } cases[] = {{true, 0640},   {true, 02750},  {false, 02750},
               {false, 04750}, {false, 02640}, {false, 01640}};
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  const std::function<void(Tseznam&)> commands[] = {[](Tseznam& s) { s.Seradit(); },
                                                    [](Tseznam& s) { s.Odebrat(1); }};
  for (const auto& c : cases) {
    if (c.anotherUser && ::geteuid() != 0) {
      continue;  // only root can give the file to another user
    }
    for (const auto& command : commands) {
      SCOPED_TRACE(std::to_string(c.mode) + (c.anotherUser ? ", another user's" : ""));
      test::writeFile(name, bytesOf(kUnranked));
      if (c.anotherUser) {
        ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
      }
      ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
      struct stat before;
      ASSERT_EQ(::stat(name.c_str(), &before), 0);
      Tseznam s;
      s.Otevrit(name);
      command(s);
      struct stat after;
      ASSERT_EQ(::stat(name.c_str(), &after), 0);
      ASSERT_NE(after.st_ino, before.st_ino) << "not replaced";
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      EXPECT_EQ(after.st_mode & 07777, c.mode);
    }
  }
}

TEST(OsFailure, AHardLinkKeepsTheOldListUnlessTheLastCompetitorIsCut) {
  // Ranking and deletion put a new file in the name's place: another name of
  // the old file still shows the old list. Deleting the last competitor cuts
  // the file itself, which every name shows.
  const Bytes stray{1, 2, 3, 4};
  const struct Case {
    const char* name;
    Bytes before;
    std::function<void(Tseznam&)> command;
    Bytes after;
    bool sameFile;
  } cases[] = {
      {"Seradit", bytesOf(kUnranked), [](Tseznam& s) { s.Seradit(); },
       bytesOf({kUnranked[1], kUnranked[2], kUnranked[0]}), false},
      {"Odebrat first", bytesOf(kUnranked), [](Tseznam& s) { s.Odebrat(1); },
       bytesOf({kUnranked[1], kUnranked[2]}), false},
      {"Odebrat middle", bytesOf(kUnranked), [](Tseznam& s) { s.Odebrat(2); },
       bytesOf({kUnranked[0], kUnranked[2]}), false},
      {"Odebrat last", bytesOf(kUnranked), [](Tseznam& s) { s.Odebrat(3); },
       bytesOf({kUnranked[0], kUnranked[1]}), true},
      {"Odebrat last before stray bytes", bytesOf(kUnranked) + stray,
       [](Tseznam& s) { s.Odebrat(3); }, bytesOf({kUnranked[0], kUnranked[1]}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string name = dir / "z.dat";
    const std::string other = dir / "b.dat";
    test::writeFile(name, c.before);
    ASSERT_EQ(::link(name.c_str(), other.c_str()), 0);
    struct stat before;
    ASSERT_EQ(::stat(name.c_str(), &before), 0);
    Tseznam s;
    s.Otevrit(name);
    c.command(s);
    struct stat named, linked;
    ASSERT_EQ(::stat(name.c_str(), &named), 0);
    ASSERT_EQ(::stat(other.c_str(), &linked), 0);
    EXPECT_EQ(test::readFile(name), c.after);
    EXPECT_EQ(linked.st_ino, before.st_ino);
    if (c.sameFile) {
      EXPECT_EQ(named.st_ino, before.st_ino) << "a new file, not one cut";
      EXPECT_EQ(test::readFile(other), c.after);
    } else {
      EXPECT_NE(named.st_ino, before.st_ino) << "written in place";
      EXPECT_EQ(named.st_nlink, 1u);
      EXPECT_EQ(test::readFile(other), c.before);
    }
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"b.dat", "z.dat"}));
  }
}

TEST(OsFailure, ReplacingKeepsTheAclAndExtendedAttributes) {
  // A second user given access by an ACL keeps it after a ranking or a
  // deletion, and so does anything a desktop noted in the file's attributes.
  // The set-group-id bit, set after the ACL, leaves its mask as it was.
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  const auto aclText = [&] {
    acl_t now = ::acl_get_file(name.c_str(), ACL_TYPE_ACCESS);
    EXPECT_NE(now, nullptr);
    char* text = ::acl_to_any_text(now, nullptr, ',', TEXT_NUMERIC_IDS);
    std::string out = text;
    ::acl_free(text);
    ::acl_free(now);
    return out;
  };
  const std::function<void(Tseznam&)> commands[] = {[](Tseznam& s) { s.Seradit(); },
                                                    [](Tseznam& s) { s.Odebrat(1); }};
  for (const mode_t mode : {0660, 02660}) {
    for (const auto& command : commands) {
      SCOPED_TRACE(mode);
      test::writeFile(name, bytesOf(kUnranked));
      acl_t acl = ::acl_from_text("u::rw-,u:65534:rw-,g::r--,m::rw-,o::---");
      ASSERT_NE(acl, nullptr);
      const int set = ::acl_set_file(name.c_str(), ACL_TYPE_ACCESS, acl);
      ::acl_free(acl);
      if (set != 0) {
        GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
      }
      ASSERT_EQ(::chmod(name.c_str(), mode), 0);
      if (::setxattr(name.c_str(), "user.zorvely.test", "x", 1, 0) != 0) {
        GTEST_SKIP() << "no extended attributes on this file system: " << std::strerror(errno);
      }
      const std::string before = aclText();
      ASSERT_NE(before.find("user:65534:rw-"), std::string::npos) << before;
      Tseznam s;
      s.Otevrit(name);
      command(s);
      EXPECT_EQ(aclText(), before);
      struct stat st;
      ASSERT_EQ(::stat(name.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode);
      char value[8] = {};
      EXPECT_EQ(::getxattr(name.c_str(), "user.zorvely.test", value, sizeof value), 1);
      EXPECT_EQ(value[0], 'x');
    }
  }
}

TEST(OsFailure, AFullFileSystemLeavesTheFileAsItWas) {
  test::TempDir dir;
  const test::Mounted tmpfs("tmpfs", dir.path(), "size=256k");
  if (!tmpfs.skip().empty()) {
    GTEST_SKIP() << tmpfs.skip();
  }

  // 150 KiB of competitors: a second copy does not fit.
  std::vector<Tzaznam> records;
  for (int i = 0; i < 3200; ++i) {
    records.push_back(zaznam("J" + std::to_string(i), "", i));
  }
  const std::string name = dir / "z.dat";
  const Bytes before = bytesOf(records);
  test::writeFile(name, before);
  Tseznam s;
  s.Otevrit(name);
  for (const auto& command : {std::function<void()>([&] { s.Seradit(); }),
                              std::function<void()>([&] { s.Odebrat(1); })}) {
    const ChybaSouboru e = fileErrorOf(command);
    EXPECT_EQ(e.cislo(), ENOSPC);
    EXPECT_EQ(e.what(), "Disk je plný: " + name);
    EXPECT_EQ(test::readFile(name), before);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"z.dat"});
    EXPECT_FALSE(s.zmeneno());
  }
}

// A read-only mount refuses the file's opening for writing, before any new
// file is tried: the organiser hears why, and nothing changes.
TEST(OsFailure, AReadOnlyMountSaysSoAndLeavesTheFileAsItWas) {
  test::TempDir dir;
  const test::Mounted tmpfs("tmpfs", dir.path(), "size=64k");
  if (!tmpfs.skip().empty()) {
    GTEST_SKIP() << tmpfs.skip();
  }
  const std::string name = dir / "z.dat";
  const Bytes before = bytesOf(kUnranked);
  test::writeFile(name, before);
  ASSERT_EQ(::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);

  Tseznam s;
  s.Otevrit(name);
  for (const auto& command :
       {std::function<void()>([&] { s.Seradit(); }), std::function<void()>([&] { s.Odebrat(1); }),
        std::function<void()>([&] { s.Bodovat(1, "4"); })}) {
    const ChybaSouboru e = fileErrorOf(command);
    EXPECT_EQ(e.cislo(), EROFS);
    EXPECT_EQ(e.what(), "Soubor je na disku jen pro čtení: " + name);
    EXPECT_EQ(test::readFile(name), before);
    EXPECT_FALSE(s.zmeneno());
  }
}

TEST(OsFailure, ReadOnlyFileCannotBeOpenedAtAll) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  const Bytes before = bytesOf({zaznam("Jan", "Novák", 1)});
  test::writeFile(name, before);
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);

  const int exitCode = asUnprivileged([&] {
    Tseznam s;
    s.Otevrit(name);
    const ChybaSouboru listing =
        fileErrorOf([&] { s.Radky([](std::uint64_t) {}, [](const std::string&) {}); });
    const ChybaSouboru append = fileErrorOf([&] { s.Pridat("Eva", "Malá"); });
    return listing.cislo() == EACCES &&
           std::strncmp(listing.what(), "Přístup odepřen: ", 18) == 0 && append.cislo() == EACCES;
  });
  EXPECT_EQ(exitCode, 0) << "a read-only file was opened, or not with EACCES";
  EXPECT_EQ(test::readFile(name), before);
}

TEST(OsFailure, AFileSizeLimitIsReportedNotFatal) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  const Bytes before = bytesOf({zaznam("Jan", "Novák", 1), zaznam("Eva", "Malá", 2)});
  test::writeFile(name, before);
  // In a child: the limit and the signal's disposition are the process's.
  test::ChildProcess child([&](const test::ToParent&) {
    ignorujLimitVelikosti();
    const rlimit limit{100, 100};  // two records and 4 bytes of a third
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Tseznam s;
    s.Otevrit(name);
    const ChybaSouboru e = fileErrorOf([&] { s.Pridat("Petr", "Žák"); });
    return e.cislo() == EFBIG && e.what() == "Soubor je příliš velký: " + name ? 0 : 1;
  });
  EXPECT_EQ(child.wait(), 0) << "1: another error; 128 + SIGXFSZ: the limit ended the program";
  EXPECT_EQ(test::readFile(name), before)
      << "the part of the record that fitted was not taken back";
}

}  // namespace
}  // namespace zorvely
