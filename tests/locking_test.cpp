// The lock every command holds on the race file: between two openings in one
// program, between two programs, and across a rename by another program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "racelist/errors.h"
#include "racelist/race_list.h"
#include "tests/support/child_process.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_error.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::operator+;
using test::readFile;
using test::zaznam;
using namespace std::chrono_literals;

const Bytes kTwo = bytesOf({zaznam("Jan", "Novák", 1), zaznam("Eva", "Malá", 2)});
const Tzaznam kNew = zaznam("Petr", "Žák", 0);

// Expects f to fail because another opening holds the lock.
void expectBusy(const std::string& name, const std::function<void()>& f) {
  const ChybaSouboru e = test::fileErrorOf(f);
  EXPECT_EQ(e.krok(), ChybaSouboru::Krok::zamek);
  EXPECT_EQ(e.what(), "Soubor právě používá jiný program: " + name);
}

TEST(Locking, TwoOpeningsInOneProgramExcludeEachOther) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  test::writeFile(name, kTwo);
  const auto fs = posixFileSystem(50ms);
  const struct {
    Pristup first, second;
    bool excluded;
  } cases[] = {
      {Pristup::zapis, Pristup::zapis, true},
      {Pristup::zapis, Pristup::cteni, true},
      {Pristup::cteni, Pristup::zapis, true},
      {Pristup::cteni, Pristup::cteni, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.first) << " then " << int(c.second));
    auto first = fs->open(name, c.first);
    if (c.excluded) {
      expectBusy(name, [&] { fs->open(name, c.second); });
    } else {
      fs->open(name, c.second)->close();
    }
    first->close();
    fs->open(name, c.second)->close();  // free again once the first is closed
  }
  // "Nový" and "Uložit jako..." empty a file only once they hold its lock.
  auto holder = fs->open(name, Pristup::cteni);
  expectBusy(name, [&] { fs->create(name); });
  EXPECT_EQ(readFile(name), kTwo);
}

TEST(Locking, AnotherProgramsLockMakesACommandWaitThenFailChangingNothing) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  test::writeFile(name, kTwo);
  test::LockHolder other(name, Pristup::cteni);
  const auto fs = posixFileSystem(200ms);
  Tseznam s(*fs);
  s.Otevrit(name);
  expectBusy(name, [&] { s.Pridat("Petr", "Žák"); });
  expectBusy(name, [&] { s.Seradit(); });
  EXPECT_EQ(readFile(name), kTwo);
  EXPECT_FALSE(s.zmeneno());
  // Reading alongside a reader is allowed: the listing, and "Uložit jako..."
  // reading its copy from the file.
  int lines = 0;
  s.Radky([](std::uint64_t) {}, [&](const std::string&) { ++lines; });
  EXPECT_EQ(lines, 2);
  s.UlozitJako(dir / "kopie.dat");
  EXPECT_EQ(readFile(dir / "kopie.dat"), kTwo);
}

// Taking a step back and bringing it back are commands like the others:
// they wait for another program's lock, then fail and leave the file as it
// was, and the step can be taken once the lock is free.
TEST(Locking, UndoAndRedoWaitForAnotherProgramsLockThenFailChangingNothing) {
  const struct {
    const char* name;
    std::function<void(Tseznam&)> step;  // cut in place, rewritten in place, replaced
  } cases[] = {
      {"zapsat", [](Tseznam& s) { s.Pridat("Petr", "Žák"); }},
      {"uložit", [](Tseznam& s) { s.Bodovat(1, "5"); }},
      {"Vymazat", [](Tseznam& s) { s.Odebrat(1); }},
      {"Vyhodnocení", [](Tseznam& s) { s.Seradit(); }},
  };
  const auto fs = posixFileSystem(200ms);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string name = dir / "z.dat";
    test::writeFile(name, kTwo);
    Tseznam s(*fs);
    s.Otevrit(name);
    c.step(s);
    const auto zmena = s.VezmiZmenu();
    ASSERT_TRUE(zmena.has_value());
    const Bytes after = readFile(name);
    ASSERT_NE(after, kTwo);
    {
      test::LockHolder other(name, Pristup::cteni);
      expectBusy(name, [&] { s.Vratit(*zmena); });
      EXPECT_EQ(readFile(name), after);
    }
    s.Vratit(*zmena);
    ASSERT_EQ(readFile(name), kTwo);
    {
      test::LockHolder other(name, Pristup::cteni);
      expectBusy(name, [&] { s.Zopakovat(*zmena); });
      EXPECT_EQ(readFile(name), kTwo);
    }
    s.Zopakovat(*zmena);
    EXPECT_EQ(readFile(name), after);
  }
}

TEST(Locking, SavingAsWhileTheSourceIsBusyLeavesTheChosenFileWhole) {
  // Two programs each saving over the other's file wait for each other:
  // one gives up, and no file has been emptied meanwhile.
  test::TempDir dir;
  const Bytes chosen = bytesOf({kNew});
  test::writeFile(dir / "x.dat", kTwo);
  test::writeFile(dir / "y.dat", chosen);
  test::LockHolder other(dir / "x.dat", Pristup::zapis);
  const auto fs = posixFileSystem(200ms);
  Tseznam s(*fs);
  s.Otevrit(dir / "x.dat");
  expectBusy(dir / "x.dat", [&] { s.UlozitJako(dir / "y.dat"); });
  EXPECT_EQ(readFile(dir / "y.dat"), chosen);
  EXPECT_EQ(readFile(dir / "x.dat"), kTwo);
}

TEST(Locking, NovyLeavesANovyDatInUseByAnotherProgramAsItWas) {
  // "Nový" locks novy.dat before it asks about it, moves it to the trash or
  // empties it: another program listing it keeps its list.
  const struct {
    const char* name;
    std::optional<Uvolneni> answer;  // none: nothing asked
  } cases[] = {
      {"without asking", std::nullopt},
      {"emptied", Uvolneni::prepsat},
      {"moved to the trash", Uvolneni::presunut},
  };
  const auto fs = posixFileSystem(200ms);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::CurrentDir here(dir.path());
    const std::string name = Tseznam::kNovySoubor;
    test::writeFile(name, kTwo);
    test::LockHolder other(dir / name, Pristup::cteni);
    bool asked = false;
    Uvolnit uvolnit;
    if (c.answer) {
      uvolnit = [&](const std::string& soubor, std::uint64_t) {
        asked = true;
        if (*c.answer == Uvolneni::presunut) {
          std::filesystem::rename(soubor, dir / "kos.dat");
        }
        return *c.answer;
      };
    }
    Tseznam s(*fs);
    s.Otevrit("zavod.dat");
    expectBusy(name, [&] { s.Zalozit(uvolnit); });
    EXPECT_FALSE(asked) << "offered while another program works in it";
    EXPECT_EQ(s.soubor(), "zavod.dat") << "a failed Nový changed the working file";
    ASSERT_TRUE(test::exists(dir / name));
    EXPECT_EQ(readFile(dir / name), kTwo);
  }
}

TEST(Locking, LockErrorsOtherThanAConflictMeanAFileSystemWithoutLocks) {
  // Network and FUSE file systems answer a lock with errors of their own:
  // the commands work there as on a disk without locks, and the race list
  // says that two programs are not kept apart. Without the exclusive lock a
  // new file beside the race file may be another program's that is being
  // written, not a leftover, so it stays.
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  const std::string newFile = name + ".zorvely-Ab3xYz";
  for (const int error : {ENOSYS, EIO, EACCES, ENOLCK, EINVAL, EOPNOTSUPP}) {
    SCOPED_TRACE(error);
    test::writeFile(name, kTwo);
    test::writeFile(newFile, kTwo);
    Zamykani zamykani;
    zamykani.zamkni = [error](int, struct flock*) {
      errno = error;
      return -1;
    };
    const auto fs = posixFileSystem(zamykani);
    Tseznam s(*fs);
    s.Otevrit(name);
    int lines = 0;
    s.Radky([](std::uint64_t) {}, [&](const std::string&) { ++lines; });
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(s.BezZamku());
    s.Pridat("Petr", "Žák");
    s.Seradit();
    EXPECT_EQ(readFile(name), bytesOf({zaznam("Eva", "Malá", 2), zaznam("Jan", "Novák", 1), kNew}));
    EXPECT_TRUE(test::exists(newFile)) << "another program's new file removed without a lock";
  }
  // A conflict is one: the command waits, then gives up.
  test::writeFile(name, kTwo);
  Zamykani busy;
  busy.cekani = 50ms;
  busy.zamkni = [](int, struct flock*) {
    errno = EAGAIN;
    return -1;
  };
  const auto fs = posixFileSystem(busy);
  Tseznam s(*fs);
  s.Otevrit(name);
  expectBusy(name, [&] { s.Pridat("Petr", "Žák"); });
  EXPECT_EQ(readFile(name), kTwo);
  // Where locks work, nothing is said.
  Tseznam local;
  local.Otevrit(name);
  local.Pridat("Petr", "Žák");
  EXPECT_FALSE(local.BezZamku());
}

TEST(Locking, AWindowWaitsAsLongAsTheUserWants) {
  // With someone to ask, the wait has no bound of its own: it lasts until
  // the other program is done, or until the user cancels, which changes
  // nothing.
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  test::writeFile(name, kTwo);
  std::chrono::milliseconds longest{0};
  Zamykani patient;
  patient.cekani = 50ms;
  patient.cekej = [&](std::chrono::milliseconds cekano) {
    longest = std::max(longest, cekano);
    return true;
  };
  {
    test::LockHolder other(name, Pristup::cteni, [] { ::usleep(400'000); });
    const auto fs = posixFileSystem(patient);
    Tseznam s(*fs);
    s.Otevrit(name);
    s.Pridat("Petr", "Žák");
    EXPECT_GE(longest, 200ms);
    EXPECT_EQ(readFile(name), kTwo + bytesOf({kNew}));
  }
  test::writeFile(name, kTwo);
  Zamykani cancelling;
  cancelling.cekej = [](std::chrono::milliseconds cekano) { return cekano < 100ms; };
  test::LockHolder other(name, Pristup::cteni);
  const auto fs = posixFileSystem(cancelling);
  Tseznam s(*fs);
  s.Otevrit(name);
  const ChybaSouboru e = test::fileErrorOf([&] { s.Seradit(); });
  EXPECT_EQ(e.krok(), ChybaSouboru::Krok::zamek);
  EXPECT_EQ(e.what(), "Čekání na jiný program bylo zrušeno, nic se nezměnilo: " + name);
  EXPECT_EQ(readFile(name), kTwo);
}

TEST(Locking, ReadersTakingTurnsDoNotShutOutAWriter) {
  // Two windows listing a large file over and over, their listings
  // overlapping: a command that writes still gets its turn.
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  test::writeFile(name, bytesOf(std::vector<Tzaznam>(20000, zaznam("Jan", "Novák", 1))));
  const auto listEndlessly = [&](const test::ToParent&) {
    Tseznam s;
    s.Otevrit(name);
    for (;;) {
      try {
        s.Radky([](std::uint64_t) {}, [](const std::string&) {});
      } catch (const ChybaSouboru&) {
      }
    }
    return 0;
  };
  // Killed when the test is done with them.
  test::ChildProcess reader1(listEndlessly);
  test::ChildProcess reader2(listEndlessly);
  std::this_thread::sleep_for(100ms);
  Tseznam s;
  s.Otevrit(name);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NO_THROW(s.Pridat("Petr", "Žák")) << "attempt " << i;
  }
  EXPECT_EQ(readFile(name).size(), 20003 * kDelkaZaznamu);
}

// A command that puts a new file at the name (Vyhodnocení, Vymazat, Zpět and
// Znovu of them) holds that file too until it ends: another program that
// opens the name meanwhile waits rather than writing into it unseen, and
// taking the step back then never takes that program's change with it.
TEST(Locking, ANewFileAtTheNameIsTheCommandsUntilItEnds) {
  enum class Krok { prikaz, zpet, znovu };  // the step watched
  const struct {
    const char* name;
    std::function<void(Tseznam&)> command;
    Krok krok;
  } cases[] = {
      {"Vyhodnocení", [](Tseznam& s) { s.Seradit(); }, Krok::prikaz},
      {"Vymazat in front", [](Tseznam& s) { s.Odebrat(1); }, Krok::prikaz},
      {"Zpět of Vyhodnocení", [](Tseznam& s) { s.Seradit(); }, Krok::zpet},
      {"Zpět of Vymazat in front", [](Tseznam& s) { s.Odebrat(1); }, Krok::zpet},
      {"Znovu of Vyhodnocení", [](Tseznam& s) { s.Seradit(); }, Krok::znovu},
      {"Znovu of Vymazat in front", [](Tseznam& s) { s.Odebrat(1); }, Krok::znovu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string name = dir / "z.dat";
    test::writeFile(name, kTwo);
    test::FaultyFileSystem fs;
    Tseznam s(fs);
    s.Otevrit(name);
    // Once the new file has the name, as the step notes how it left the
    // file, another program lists the file and enters a competitor; each
    // waits briefly, then gives up (1: the listing gave up, 2: the entry).
    int other = -1;
    const auto meanwhile = [&](const std::string& operation) {
      if (operation == "stav" && other < 0) {
        test::ChildProcess another([&](const test::ToParent&) {
          const auto posix = posixFileSystem(200ms);
          Tseznam o(*posix);
          o.Otevrit(name);
          int gaveUp = 0;
          try {
            o.Radky([](std::uint64_t) {}, [](const std::string&) {});
          } catch (const ChybaSouboru&) {
            gaveUp |= 1;
          }
          try {
            o.Pridat("Petr", "Žák");
          } catch (const ChybaSouboru&) {
            gaveUp |= 2;
          }
          return gaveUp;
        });
        other = another.wait();
      }
    };
    if (c.krok == Krok::prikaz) {
      fs.beforeEach(meanwhile);
    }
    c.command(s);
    const std::optional<Zmena> zmena = s.VezmiZmenu();
    ASSERT_TRUE(zmena);
    if (c.krok != Krok::prikaz) {
      if (c.krok == Krok::znovu) {
        s.Vratit(*zmena);
      }
      fs.beforeEach(meanwhile);
      c.krok == Krok::zpet ? s.Vratit(*zmena) : s.Zopakovat(*zmena);
    }
    fs.beforeEach({});
    ASSERT_GE(other, 0) << "no new file took the name";
    EXPECT_TRUE(other & 1) << "the other program listed the new file before the step ended";
    EXPECT_TRUE(other & 2) << "the other program wrote into the new file before the step ended";
    // The step taken back: the other program's competitor, if it was
    // entered, stays.
    try {
      c.krok == Krok::zpet ? s.Zopakovat(*zmena) : s.Vratit(*zmena);
    } catch (const ChybaHistorie&) {
    }
    const auto records = test::recordsOf(readFile(name));
    const bool kept = std::find(records.begin(), records.end(), kNew.bajty()) != records.end();
    EXPECT_EQ(kept, (other & 2) == 0)
        << "entered " << ((other & 2) == 0) << ", in the file " << kept;
  }
}

TEST(Locking, ACommandWaitsForAnotherProgramToFinish) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  test::writeFile(name, kTwo);
  test::LockHolder other(name, Pristup::zapis, [] { std::this_thread::sleep_for(200ms); });
  Tseznam s;  // waits up to the program's own few seconds
  s.Otevrit(name);
  s.Pridat("Petr", "Žák");
  EXPECT_EQ(readFile(name), kTwo + bytesOf({kNew}));
}

TEST(Locking, AfterWaitingACommandWorksInTheFileNowBearingTheName) {
  // The other program ranks: it writes a new file and renames it over the
  // name while holding the lock on the old one, on which we wait.
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  test::writeFile(name, kTwo);
  ASSERT_EQ(::link(name.c_str(), (dir / "stary.dat").c_str()), 0);  // keeps the old file in view
  const Bytes ranked = bytesOf({zaznam("Eva", "Malá", 2), zaznam("Jan", "Novák", 1)});
  test::LockHolder other(name, Pristup::zapis, [&] {
    std::this_thread::sleep_for(200ms);
    test::writeFile(dir / "novy.tmp", ranked);
    ::rename((dir / "novy.tmp").c_str(), name.c_str());
  });
  Tseznam s;
  s.Otevrit(name);
  s.Pridat("Petr", "Žák");
  EXPECT_EQ(readFile(name), ranked + bytesOf({kNew}));
  EXPECT_EQ(readFile(dir / "stary.dat"), kTwo) << "written into the file that lost the name";
}

TEST(Locking, ARankingKeptForZpetLeavesTheOldFilesOtherNameToOtherPrograms) {
  // After a ranking the old file lives on under its other name (a hard
  // link), and another program may work there while this one keeps the
  // ranking's step; taking the ranking back still brings back the order
  // this list had.
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  const std::string other = dir / "stary.dat";
  test::writeFile(name, kTwo);
  ASSERT_EQ(::link(name.c_str(), other.c_str()), 0);
  Tseznam s;
  s.Otevrit(name);
  s.Seradit();
  const std::optional<Zmena> ranking = s.VezmiZmenu();
  ASSERT_TRUE(ranking);

  test::ChildProcess another([&](const test::ToParent&) {
    const auto fs = posixFileSystem(50ms);
    Tseznam o(*fs);
    o.Otevrit(other);
    try {
      o.Pridat("Petr", "Žák");
    } catch (const ChybaSouboru&) {
      return 1;
    }
    return 0;
  });
  EXPECT_EQ(another.wait(), 0) << "the old file stayed locked for the ranking's step";
  EXPECT_EQ(readFile(other), kTwo + bytesOf({kNew}));

  s.Vratit(*ranking);
  EXPECT_EQ(readFile(name), kTwo) << "taking the ranking back brought another program's change";
}

TEST(Locking, ARankingKeptForZpetDoesNotHoldUpAProgramThatOpenedTheOldFile) {
  // Another program opened the race file just before this one ranked it:
  // once the ranked list has the name, the old file it waits on is no
  // longer the race file, however long the ranking's step is kept, and it
  // goes on in the file that bears the name.
  const Bytes ranked = bytesOf({zaznam("Eva", "Malá", 2), zaznam("Jan", "Novák", 1)});
  const struct {
    const char* name;
    std::function<void(Tseznam&)> command;
    Bytes after;  // the file once the other program is done
  } cases[] = {
      {"zapsat", [](Tseznam& o) { o.Pridat("Petr", "Žák"); }, ranked + bytesOf({kNew})},
      {"the listing", [](Tseznam& o) { o.Radky([](std::uint64_t) {}, [](const std::string&) {}); },
       ranked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string name = dir / "z.dat";
    test::writeFile(name, kTwo);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    test::ChildProcess another([&](const test::ToParent& parent) {
      // The file is open; it is locked only once this program has ranked.
      bool opened = true;
      Zamykani z;
      z.cekani = 1s;
      z.zamkni = [&](int fd, struct flock* zamek) {
        if (std::exchange(opened, false)) {
          parent.say();
          char word;
          if (::read(go[0], &word, 1) != 1) {
            return -1;
          }
        }
        return ::fcntl(fd, F_OFD_SETLK, zamek);
      };
      const auto fs = posixFileSystem(z);
      Tseznam o(*fs);
      o.Otevrit(name);
      try {
        c.command(o);
      } catch (const ChybaSouboru&) {
        return 1;
      }
      return 0;
    });
    ::close(go[0]);
    ASSERT_TRUE(another.heard());
    Tseznam s;
    s.Otevrit(name);
    s.Seradit();
    const std::optional<Zmena> ranking = s.VezmiZmenu();
    ASSERT_TRUE(ranking);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    EXPECT_EQ(another.wait(), 0) << "held up by the old file, locked for the ranking's step";
    EXPECT_EQ(readFile(name), c.after);
  }
}

}  // namespace
}  // namespace zorvely
