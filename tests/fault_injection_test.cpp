// Every command is run with its 1st record-level operation failing, then its
// 2nd, and so on until it completes, once with operations failing whole and
// once with writes landing in part; after each run the file, the folder, the
// race list's state and what the caller was told are checked against what a
// failure at that point may leave. Then the power goes off: what was not
// flushed is lost, and the folder must hold exactly what it held before the
// command or what the completed command leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "racelist/errors.h"
#include "racelist/race_list.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/memory_sizes.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::Fault;
using test::operator+;
using test::readFile;
using test::writeFile;
using test::zaznam;

using test::Sizes;

class FaultInjection : public ::testing::TestWithParam<Sizes> {
 protected:
  // Runs prepare() with no faults, then command() failing at each point in
  // turn, for each kind of fault; checkFailure(operation) judges the state
  // after a failure. Returns after the first run in which no fault was hit,
  // for the caller to check the completed command.
  void atEveryFailurePoint(const std::function<void()>& prepare,
                           const std::function<void()>& command,
                           const std::function<void(const std::string& operation)>& checkFailure) {
    // A case of a table stops at its own first failure, not at an earlier
    // case's.
    const auto failures = [] {
      return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    };
    const int failuresBefore = failures();
    for (const Fault fault : {Fault::whole, Fault::shortWrite}) {
      SCOPED_TRACE(fault == Fault::whole ? "whole failures" : "short writes");
      Contents before;
      // After each failure: the names in the folder, and what a power cut
      // then left; judged once the completed command shows its state.
      struct Failed {
        std::string point;
        std::set<std::string> names;
        Contents cut;
      };
      std::vector<Failed> failed;
      for (int n = 1;; ++n) {
        faulty.failAt(0);
        s = Tseznam(faulty, GetParam().pamet);
        prepare();
        faulty.assumeFlushed();
        before = contents();
        // Openings kept on purpose (a ranking's old file, for taking it back).
        const int kept = faulty.openFiles();
        faulty.failAt(n, fault);
        bool threw = false;
        try {
          command();
        } catch (const ChybaSouboru& e) {
          threw = true;
          EXPECT_EQ(e.cislo(), *faulty.failed() == "short write" ? ENOSPC : EIO);
        }
        EXPECT_EQ(faulty.openFiles(), kept) << "an opening outlived the command";
        EXPECT_EQ(threw, faulty.failed().has_value()) << "at operation " << n;
        if (!faulty.failed()) {
          EXPECT_GT(n, 1);
          break;
        }
        const std::string point =
            "failure at operation " + std::to_string(n) + ", " + *faulty.failed();
        SCOPED_TRACE(point);
        checkFailure(*faulty.failed());
        const std::set<std::string> names = folder();
        faulty.powerCut();
        failed.push_back({point, names, contents()});
        if (failures() > failuresBefore) {
          return;
        }
      }
      // Every change is on the disk when the command ends.
      const Contents after = contents();
      faulty.powerCut();
      if (const Contents kept = contents(); kept != after) {
        ADD_FAILURE() << "a power cut after the completed command left " << describe(kept)
                      << " instead of " << describe(after);
        // The caller's checks of the completed command judge the command,
        // not the power cut.
        for (const std::string& name : folder()) {
          std::filesystem::remove(dir / name);
        }
        for (const auto& [name, bytes] : after) {
          writeFile(dir / name, bytes);
        }
      }
      for (const auto& f : failed) {
        SCOPED_TRACE(f.point);
        for (const std::string& name : f.names) {
          EXPECT_TRUE(before.contains(name) || after.contains(name))
              << "a file was left behind: " << name;
        }
        EXPECT_TRUE(f.cut == before || f.cut == after)
            << "a power cut after the failure left " << describe(f.cut)
            << ", neither the folder before the command, " << describe(before) << ", nor after it, "
            << describe(after);
      }
      if (failures() > failuresBefore) {
        return;
      }
    }
  }

  std::string path(const char* name) const { return dir / name; }

  // The files in the test's folder with their bytes.
  using Contents = std::map<std::string, Bytes>;
  Contents contents() const {
    Contents files;
    for (const std::string& name : folder()) {
      files[name] = readFile(dir / name);
    }
    return files;
  }
  // Names, sizes and the records as listed: enough to tell a command's
  // states apart in a message.
  static std::string describe(const Contents& files) {
    std::ostringstream text;
    for (const auto& [name, bytes] : files) {
      text << "[" << name << ": " << bytes.size() << " bytes";
      std::uint64_t k = 0;
      for (const auto& record : test::recordsOf(bytes)) {
        ++k;
        text << (k == 1 ? ": " : ", ") << radkaVypisu(k, Tzaznam::zBajtu(record));
      }
      text << "]";
    }
    return text.str();
  }

  // The names in the test's folder.
  std::set<std::string> folder() const { return test::namesIn(dir.path()); }

  test::TempDir dir;
  test::CurrentDir here{dir.path()};
  test::FaultyFileSystem faulty;
  Tseznam s{faulty};
};

const Tzaznam kA = zaznam("Adam", "Malý", 3);
const Tzaznam kB = zaznam("Běla", "Černá", 9);
const Tzaznam kC = zaznam("Cyril", "Dvořák", 1);
const Tzaznam kD = zaznam("Dana", "Elišková", 9);
const Bytes kFour = bytesOf({kA, kB, kC, kD});

TEST_P(FaultInjection, Radky) {
  const std::vector<std::string> all = {"1. Adam Malý 3", "2. Běla Černá 9", "3. Cyril Dvořák 1",
                                        "4. Dana Elišková 9"};
  bool counted;
  std::vector<std::string> lines;
  atEveryFailurePoint(
      [&] {
        writeFile(path("z.dat"), kFour);
        s.Otevrit(path("z.dat"));
        counted = false;
        lines.clear();
      },
      [&] {
        s.Radky([&](std::uint64_t) { counted = true; },
                [&](const std::string& line) { lines.push_back(line); });
      },
      [&](const std::string& op) {
        EXPECT_EQ(counted, op != "open" && op != "size");
        EXPECT_TRUE(std::equal(lines.begin(), lines.end(), all.begin()));
        if (op == "close") {
          EXPECT_EQ(lines, all);
        }
        EXPECT_EQ(readFile(path("z.dat")), kFour);
      });
  EXPECT_EQ(lines, all);
}

// "Nový" empties novy.dat, or makes it, whose name a power cut then loses
// until its folder is flushed.
TEST_P(FaultInjection, Zalozit) {
  for (const std::optional<Bytes>& old : {std::optional<Bytes>(kFour), std::optional<Bytes>()}) {
    SCOPED_TRACE(old ? "novy.dat emptied" : "novy.dat made");
    atEveryFailurePoint(
        [&] {
          writeFile(path("z.dat"), kFour);
          std::filesystem::remove(path("novy.dat"));
          if (old) {
            writeFile(path("novy.dat"), *old);
          }
          s.Otevrit(path("z.dat"));
          s.Pridat("X", "Y");
        },
        [&] { s.Zalozit(); },
        [&](const std::string& op) {
          // The window goes on with the race it shows, changes and all.
          EXPECT_EQ(s.soubor(), path("z.dat"));
          EXPECT_TRUE(s.zmeneno());
          if (op != "create") {
            EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
          } else if (old) {
            EXPECT_EQ(readFile(path("novy.dat")), *old);
          } else {
            EXPECT_FALSE(test::exists(path("novy.dat")));
          }
        });
    EXPECT_FALSE(s.zmeneno());
    EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
  }
}

// With the window to ask, "Nový" puts a new empty novy.dat into the empty
// place: a failure leaves no novy.dat or the empty one, and a power cut
// after the command keeps it.
TEST_P(FaultInjection, ZalozitIntoAnEmptyPlace) {
  bool asked = false;
  atEveryFailurePoint(
      [&] {
        writeFile(path("z.dat"), kFour);
        std::filesystem::remove(path("novy.dat"));
        s.Otevrit(path("z.dat"));
        s.Pridat("X", "Y");
      },
      [&] {
        s.Zalozit([&](const std::string&, std::uint64_t) {
          asked = true;
          return Uvolneni::prepsat;
        });
      },
      [&](const std::string&) {
        EXPECT_EQ(s.soubor(), path("z.dat"));
        EXPECT_TRUE(s.zmeneno());
        if (test::exists(path("novy.dat"))) {
          EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
        }
      });
  EXPECT_FALSE(asked) << "asked about a file that is not there";
  EXPECT_EQ(s.soubor(), "novy.dat");
  EXPECT_FALSE(s.zmeneno());
  EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
}

// A novy.dat with competitors that the organiser lets empty, or of which a
// second name is kept (in the trash): wherever that fails, the window goes
// on with the race it shows, and novy.dat holds its competitors or nothing;
// a second name keeps them.
TEST_P(FaultInjection, ZalozitOverTheOfferedFile) {
  for (const Uvolneni u : {Uvolneni::prepsat, Uvolneni::ulozen}) {
    SCOPED_TRACE(u == Uvolneni::prepsat ? "emptied" : "kept as a second name");
    test::TempDir trash;
    const std::string kept = trash / "novy.dat";
    atEveryFailurePoint(
        [&] {
          writeFile(path("z.dat"), kFour);
          writeFile(path("novy.dat"), kFour);
          std::filesystem::remove(kept);
          s.Otevrit(path("z.dat"));
          s.Pridat("X", "Y");
        },
        [&] {
          s.Zalozit([&](const std::string& soubor, std::uint64_t) {
            if (u == Uvolneni::ulozen) {
              std::filesystem::create_hard_link(soubor, kept);
            }
            return u;
          });
        },
        [&](const std::string&) {
          EXPECT_EQ(s.soubor(), path("z.dat"));
          EXPECT_TRUE(s.zmeneno());
          const Bytes now = readFile(path("novy.dat"));
          EXPECT_TRUE(now == kFour || now == Bytes{}) << ::testing::PrintToString(now);
          if (test::exists(kept)) {
            EXPECT_EQ(readFile(kept), kFour);
          }
        });
    EXPECT_EQ(s.soubor(), "novy.dat");
    EXPECT_FALSE(s.zmeneno());
    EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
    if (u == Uvolneni::ulozen) {
      EXPECT_EQ(readFile(kept), kFour);
    }
  }
}

// The copy is written beside the chosen file and renamed into place: the
// chosen file holds its old records or the whole copy, and the window keeps
// its working file until the copy is whole. A file with competitors is
// offered for the trash only once the copy is on the disk.
TEST_P(FaultInjection, UlozitJako) {
  const Bytes old = bytesOf({kC});
  const Bytes source = kFour + bytesOf({zaznam("Eva", "Malá", 0)});
  const struct {
    const char* name;
    bool chosenExists;
    Uvolneni uvolneni;  // what becomes of the chosen file's competitors
  } cases[] = {
      {"replaced where it is", true, Uvolneni::prepsat},
      {"moved to the trash", true, Uvolneni::presunut},
      {"kept as a second name in the trash", true, Uvolneni::ulozen},
      {"a new name", false, Uvolneni::prepsat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir trash;
    bool offered = false;
    const Uvolnit uvolnit = [&](const std::string& jmeno, std::uint64_t zavodniku) {
      EXPECT_EQ(jmeno, path("kopie.dat"));
      EXPECT_EQ(zavodniku, 1u);
      offered = true;
      if (c.uvolneni == Uvolneni::presunut) {
        std::filesystem::rename(jmeno, trash / "kopie.dat");
      } else if (c.uvolneni == Uvolneni::ulozen) {
        std::filesystem::create_hard_link(jmeno, trash / "kopie.dat");
      }
      return c.uvolneni;
    };
    const Bytes oldCopy = c.chosenExists ? old : Bytes{};
    atEveryFailurePoint(
        [&] {
          writeFile(path("z.dat"), kFour);
          std::filesystem::remove(trash / "kopie.dat");
          std::filesystem::remove(path("kopie.dat"));
          if (c.chosenExists) {
            writeFile(path("kopie.dat"), old);
          }
          s.Otevrit(path("z.dat"));
          s.Pridat("Eva", "Malá");
          offered = false;
        },
        [&] { EXPECT_TRUE(s.UlozitJako(path("kopie.dat"), uvolnit)); },
        [&](const std::string& op) {
          EXPECT_EQ(s.soubor(), path("z.dat"));
          EXPECT_TRUE(s.zmeneno());
          EXPECT_EQ(readFile(path("z.dat")), source);
          if (!test::exists(path("kopie.dat"))) {
            // moved to the trash, and the copy not yet in its place
            EXPECT_TRUE(!c.chosenExists || (offered && c.uvolneni == Uvolneni::presunut));
            EXPECT_NE(op, "syncFolder");
          } else {
            const Bytes copy = readFile(path("kopie.dat"));
            EXPECT_TRUE(copy == oldCopy || copy == source) << ::testing::PrintToString(copy);
            if (op == "syncFolder") {
              EXPECT_EQ(copy, source);
            }
          }
          if (offered && c.uvolneni == Uvolneni::presunut && !test::exists(path("kopie.dat"))) {
            // the window puts a file it trashed back when the command fails
            EXPECT_EQ(readFile(trash / "kopie.dat"), old);
            std::filesystem::rename(trash / "kopie.dat", path("kopie.dat"));
          }
        });
    EXPECT_EQ(s.soubor(), path("kopie.dat"));
    EXPECT_EQ(readFile(path("kopie.dat")), source);
    EXPECT_EQ(offered, c.chosenExists);
    if (c.uvolneni != Uvolneni::prepsat) {
      EXPECT_EQ(readFile(trash / "kopie.dat"), old);
    }
  }
}

// The edits of one record: a failure leaves the file as it was, a write that
// landed in part included, or holding the change when only flushing it to
// the disk or the closing failed; a failing flush is reported, so zmeneno
// stays.
TEST_P(FaultInjection, EditsOfOneRecordAreAllOrNothing) {
  const Bytes stray{1, 2, 3};
  const struct {
    const char* name;
    std::function<void(Tseznam&)> command;
    Bytes before, after;
    bool zmenenoWhenClosingFails;  // zmeneno is set before the closing
  } cases[] = {
      {"Pridat", [](Tseznam& s) { s.Pridat("Eva", "Malá"); }, kFour,
       kFour + bytesOf({zaznam("Eva", "Malá", 0)}), false},
      // the new record covers the bytes of an incomplete one, which a
      // failure puts back
      {"Pridat after stray bytes", [](Tseznam& s) { s.Pridat("Eva", "Malá"); }, kFour + stray,
       kFour + bytesOf({zaznam("Eva", "Malá", 0)}), false},
      {"Prejmenovat", [](Tseznam& s) { s.Prejmenovat(2, "Eva", "Malá"); }, kFour,
       bytesOf({kA, zaznam("Eva", "Malá", 9), kC, kD}), true},
      {"Bodovat", [](Tseznam& s) { s.Bodovat(3, "-12"); }, kFour,
       bytesOf({kA, kB, zaznam("Cyril", "Dvořák", -12), kD}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    atEveryFailurePoint(
        [&] {
          writeFile(path("z.dat"), c.before);
          s.Otevrit(path("z.dat"));
        },
        [&] { c.command(s); },
        [&](const std::string& op) {
          const bool written = op == "sync" || op == "close";
          EXPECT_EQ(readFile(path("z.dat")), written ? c.after : c.before);
          EXPECT_EQ(s.zmeneno(), op == "close" && c.zmenenoWhenClosingFails);
        });
    EXPECT_EQ(readFile(path("z.dat")), c.after);
    EXPECT_TRUE(s.zmeneno());
  }
}

// A command that rewrites the file leaves it as it was or complete, whatever
// step fails; zmeneno changes only with success.
void checkBeforeOrAfter(const Bytes& file, const Bytes& before, const Bytes& after, bool zmeneno) {
  EXPECT_TRUE(file == before || file == after) << ::testing::PrintToString(file);
  EXPECT_FALSE(zmeneno);
}

TEST_P(FaultInjection, Odebrat) {
  const Bytes stray{1, 2, 3};
  const Bytes before = kFour + stray;
  for (const auto& [k, after] :
       {std::pair{2, bytesOf({kA, kC, kD})},  // through a new file
        std::pair{1, bytesOf({kB, kC, kD})}, std::pair{4, bytesOf({kA, kB, kC})}}) {  // a plain cut
    SCOPED_TRACE("competitor " + std::to_string(k));
    atEveryFailurePoint(
        [&] {
          writeFile(path("z.dat"), before);
          s.Otevrit(path("z.dat"));
        },
        [&] { s.Odebrat(k); },
        [&](const std::string&) {
          checkBeforeOrAfter(readFile(path("z.dat")), before, after, s.zmeneno());
        });
    EXPECT_EQ(readFile(path("z.dat")), after);
    EXPECT_TRUE(s.zmeneno());
  }
}

TEST_P(FaultInjection, Seradit) {
  std::vector<Tzaznam> records = {kC,
                                  kA,
                                  kB,
                                  kD,
                                  zaznam("Ema", "", 4),
                                  zaznam("Filip", "", 12),
                                  zaznam("Gita", "", -1),
                                  zaznam("Hana", "", 4)};
  const Bytes stray{7, 7};
  const Bytes before = bytesOf(records) + stray;
  std::stable_sort(records.begin(), records.end(),
                   [](const Tzaznam& a, const Tzaznam& b) { return a.body > b.body; });
  const Bytes after = bytesOf(records) + stray;
  // Where another name (a hard link) leads to the file, the ranking's step
  // keeps a copy instead; that name's file never changes.
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "with a hard link" : "one name");
    std::filesystem::remove(path("stary.dat"));
    atEveryFailurePoint(
        [&] {
          std::filesystem::remove(path("stary.dat"));
          writeFile(path("z.dat"), before);
          if (linked) {
            std::filesystem::create_hard_link(path("z.dat"), path("stary.dat"));
          }
          s.Otevrit(path("z.dat"));
        },
        [&] {
          s.Seradit();
          // The old file, kept open for taking the ranking back, goes with
          // the change.
          s.VezmiZmenu();
        },
        [&](const std::string&) {
          checkBeforeOrAfter(readFile(path("z.dat")), before, after, s.zmeneno());
          if (linked) {
            EXPECT_EQ(readFile(path("stary.dat")), before);
          }
        });
    EXPECT_EQ(readFile(path("z.dat")), after);
    if (linked) {
      EXPECT_EQ(readFile(path("stary.dat")), before);
    }
  }
}

// Taking a command back, and bringing it back, is all or nothing like the
// command itself: the file holds its state before or after, and is flushed.
TEST_P(FaultInjection, UndoAndRedo) {
  const Bytes stray{7, 7};
  const std::vector<Tzaznam> records = {
      kC, kA, kB, kD, zaznam("Ema", "", 4), zaznam("Filip", "", 12), zaznam("Gita", "", -1)};
  const struct {
    const char* name;
    Bytes start;
    std::function<void(Tseznam&)> run;
  } cases[] = {
      {"zapsat over stray bytes", bytesOf(records) + stray,
       [](Tseznam& s) { s.Pridat("Eva", "Malá"); }},
      {"uložit", bytesOf(records), [](Tseznam& s) { s.Bodovat(3, "-12"); }},
      {"Vymazat in the middle", bytesOf(records) + stray, [](Tseznam& s) { s.Odebrat(3); }},
      {"Vymazat the last", bytesOf(records) + stray, [](Tseznam& s) { s.Odebrat(7); }},
      {"Vyhodnocení", bytesOf(records) + stray, [](Tseznam& s) { s.Seradit(); }},
      // The step keeps a copy of the old file, which lives on as stary.dat.
      {"Vyhodnocení of a file with a hard link", bytesOf(records) + stray,
       [this](Tseznam& s) {
         std::filesystem::remove(path("stary.dat"));
         std::filesystem::create_hard_link(path("z.dat"), path("stary.dat"));
         s.Seradit();
       }},
  };
  for (const auto& c : cases) {
    for (const bool redo : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (redo ? ", brought back" : ", taken back"));
      std::optional<Zmena> zmena;
      Bytes commanded;
      atEveryFailurePoint(
          [&] {
            writeFile(path("z.dat"), c.start);
            s.Otevrit(path("z.dat"));
            c.run(s);
            commanded = readFile(path("z.dat"));
            zmena = s.VezmiZmenu();
            if (redo) {
              s.Vratit(*zmena);
            }
          },
          [&] { redo ? s.Zopakovat(*zmena) : s.Vratit(*zmena); },
          [&](const std::string&) {
            const Bytes file = readFile(path("z.dat"));
            EXPECT_TRUE(file == c.start || file == commanded) << ::testing::PrintToString(file);
          });
      EXPECT_EQ(readFile(path("z.dat")), redo ? commanded : c.start);
      zmena.reset();
    }
  }
}

// A command or a step that failed and put back the bytes it had written has
// changed nothing: the history goes on, and the step before it still goes
// back (or the step itself, tried again), rather than being refused as if
// another program had written the file meanwhile.
TEST_P(FaultInjection, AFailurePutBackKeepsTheHistory) {
  enum class Then { zpet, zpetAgain, znovuAgain };
  const std::function<void(Tseznam&)> zapsat = [](Tseznam& s) { s.Pridat("Ota", "Kos"); };
  const std::function<void(Tseznam&)> ulozit = [](Tseznam& s) { s.Bodovat(1, "5"); };
  const struct {
    const char* name;
    std::function<void(Tseznam&)> step;
    Then then;
    std::function<void(Tseznam&)> command;  // fails; unused for the steps themselves
  } cases[] = {
      {"zapsat after uložit", ulozit, Then::zpet, zapsat},
      {"uložit after zapsat", zapsat, Then::zpet, [](Tseznam& s) { s.Bodovat(2, "7"); }},
      {"Opravit after uložit", ulozit, Then::zpet,
       [](Tseznam& s) { s.Prejmenovat(3, "Eva", "Malá"); }},
      {"Zpět of zapsat", zapsat, Then::zpetAgain, {}},
      {"Zpět of uložit", ulozit, Then::zpetAgain, {}},
      {"Znovu of zapsat", zapsat, Then::znovuAgain, {}},
      {"Znovu of uložit", ulozit, Then::znovuAgain, {}},
  };
  for (const auto& c : cases) {
    for (const Fault fault : {Fault::whole, Fault::shortWrite}) {
      SCOPED_TRACE(std::string(c.name) + (fault == Fault::whole ? ", whole" : ", short writes"));
      int putBack = 0;
      for (int n = 1;; ++n) {
        SCOPED_TRACE("failure at operation " + std::to_string(n));
        faulty.failAt(0);
        s = Tseznam(faulty, GetParam().pamet);
        writeFile(path("z.dat"), kFour);
        s.Otevrit(path("z.dat"));
        c.step(s);
        const Bytes stepped = readFile(path("z.dat"));
        const std::optional<Zmena> krok = s.VezmiZmenu();
        ASSERT_TRUE(krok);
        if (c.then == Then::znovuAgain) {
          s.Vratit(*krok);
        }
        const Bytes before = readFile(path("z.dat"));
        // The file's times tell another program's write from ours; they move
        // in steps of the kernel's clock tick (up to 10 ms), so the failing
        // write lands a tick later.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        faulty.failAt(n, fault);
        try {
          switch (c.then) {
            case Then::zpet:
              c.command(s);
              break;
            case Then::zpetAgain:
              s.Vratit(*krok);
              break;
            case Then::znovuAgain:
              s.Zopakovat(*krok);
              break;
          }
        } catch (const ChybaSouboru&) {
        }
        if (!faulty.failed()) {
          break;
        }
        faulty.failAt(0);
        if (readFile(path("z.dat")) != before) {
          continue;  // the failure left the change in the file
        }
        ++putBack;
        if (c.then == Then::znovuAgain) {
          EXPECT_NO_THROW(s.Zopakovat(*krok));
          EXPECT_EQ(readFile(path("z.dat")), stepped);
        } else {
          EXPECT_NO_THROW(s.Vratit(*krok));
          EXPECT_EQ(readFile(path("z.dat")), kFour);
        }
      }
      EXPECT_GT(putBack, 0) << "no failure put the file back";
    }
  }
}

// Zpět and Znovu through a new file have made their change once it bears
// the race file's name, whatever then befalls the file it replaced: only a
// failing flush of the name itself leaves that in doubt. Otherwise the
// history moves with the file (krokZapsan), so that the step can be taken
// the other way, rather than being refused as if another program had
// written the file.
TEST_P(FaultInjection, AStepThatTookTheNameIsDoneWhateverBefallsTheOldFile) {
  const Bytes stray{7, 7};
  const struct {
    const char* name;
    std::function<void(Tseznam&)> run;
    bool redo;
  } cases[] = {
      {"Zpět of Vymazat", [](Tseznam& s) { s.Odebrat(2); }, false},
      {"Znovu of Vymazat", [](Tseznam& s) { s.Odebrat(2); }, true},
      {"Zpět of Vyhodnocení", [](Tseznam& s) { s.Seradit(); }, false},
      {"Znovu of Vyhodnocení", [](Tseznam& s) { s.Seradit(); }, true},
      {"Zpět of zapsat over stray bytes", [](Tseznam& s) { s.Pridat("Eva", "Malá"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int taken = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("failure at operation " + std::to_string(n));
      faulty.failAt(0);
      s = Tseznam(faulty, GetParam().pamet);
      writeFile(path("z.dat"), kFour + stray);
      s.Otevrit(path("z.dat"));
      c.run(s);
      const Bytes commanded = readFile(path("z.dat"));
      const std::optional<Zmena> zmena = s.VezmiZmenu();
      ASSERT_TRUE(zmena);
      if (c.redo) {
        s.Vratit(*zmena);
      }
      const Bytes from = c.redo ? kFour + stray : commanded;
      const Bytes to = c.redo ? commanded : kFour + stray;
      faulty.failAt(n);
      try {
        c.redo ? s.Zopakovat(*zmena) : s.Vratit(*zmena);
      } catch (const ChybaSouboru&) {
      }
      if (!faulty.failed()) {
        break;
      }
      faulty.failAt(0);
      if (readFile(path("z.dat")) != to || *faulty.failed() == "syncFolder") {
        continue;
      }
      ++taken;
      EXPECT_TRUE(s.krokZapsan()) << "the step is in the file, failed at " << *faulty.failed();
      EXPECT_NO_THROW(c.redo ? s.Vratit(*zmena) : s.Zopakovat(*zmena));
      EXPECT_EQ(readFile(path("z.dat")), from);
    }
    EXPECT_GT(taken, 0) << "no failure came after the new file took the name";
  }
}

const Sizes kSizes[] = {
    {"batch2run3merge2", {.zaznamuVDavce = 2, .zaznamuVBehu = 3, .behuNaSliti = 2}},
    {"batch3run4merge3", {.zaznamuVDavce = 3, .zaznamuVBehu = 4, .behuNaSliti = 3}},
    {"default", {}},
};

INSTANTIATE_TEST_SUITE_P(Sizes, FaultInjection, ::testing::ValuesIn(kSizes), test::nameOf<Sizes>);

}  // namespace
}  // namespace zorvely
