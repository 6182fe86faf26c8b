// A child process runs a command on a large race file and is killed with
// SIGKILL at random moments, as a desktop's "force quit" would. Every time
// the file must hold exactly its old bytes or exactly the command's result,
// and nothing but our own leftover may lie beside it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "racelist/race_list.h"
#include "tests/support/child_process.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/memory_sizes.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::operator+;
using Clock = std::chrono::steady_clock;

// Records in reverse order of points, with ties, so that ranking moves
// nearly every record; more of them than one sort run holds.
std::vector<Tzaznam> reversed(int n) {
  std::vector<Tzaznam> records;
  for (int i = 0; i < n; ++i) {
    records.push_back(test::zaznam("J" + std::to_string(i), "P" + std::to_string(i), i / 3));
  }
  return records;
}

// The outcome of one run of the command in a child.
struct ChildRun {
  bool finished;             // the command completed before the kill
  Clock::duration duration;  // from the command's start to the kill or its end
};

// Runs command in a child on the file `name` and kills it `after` the
// command starts (never, when after is negative).
ChildRun runInChild(const std::string& name, const std::function<void(Tseznam&)>& command,
                    Clock::duration after) {
  // The child says when the command starts and when it has completed.
  test::ChildProcess child([&](const test::ToParent& parent) {
    Tseznam s;
    s.Otevrit(name);
    parent.say();
    command(s);
    parent.say();
    return 0;
  });
  EXPECT_TRUE(child.heard()) << "the child did not start the command";
  const auto start = Clock::now();
  if (after >= Clock::duration::zero()) {
    std::this_thread::sleep_for(after);
    child.kill();
  }
  const int exitCode = child.wait();
  const auto duration = Clock::now() - start;
  const bool finished = child.heard();
  if (after < Clock::duration::zero()) {
    EXPECT_EQ(exitCode, 0) << "the command failed";
  }
  return {finished, duration};
}

struct Command {
  const char* name;
  std::function<void(Tseznam&)> run;
  std::function<std::vector<Tzaznam>(std::vector<Tzaznam>)> result;
};

// "Uložit jako..." copies this file over the race file.
std::string sourceOf(const std::string& name) {
  return name + ".zdroj";
}

class Kill : public ::testing::TestWithParam<Command> {};

void PrintTo(const Command& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(Kill, LeavesTheFileBeforeOrAfterTheCommand) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  const std::vector<Tzaznam> records = reversed(100000);
  const Bytes before = test::bytesOf(records);
  const Bytes after = test::bytesOf(GetParam().result(records));
  test::writeFile(sourceOf(name), after);

  // How long the command takes here, so that the kills land within it.
  test::writeFile(name, before);
  const ChildRun whole = runInChild(name, GetParam().run, Clock::duration(-1));
  ASSERT_TRUE(whole.finished);
  ASSERT_EQ(test::readFile(name), after);

  std::mt19937 random(20261216);
  std::uniform_int_distribution<Clock::rep> moment(0, whole.duration.count() * 11 / 10);
  int during = 0;
  int attempts = 0;
  std::size_t mostLeftovers = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (during < 50 && attempts < 500 && Clock::now() < deadline) {
    ++attempts;
    test::writeFile(name, before);
    const ChildRun run = runInChild(name, GetParam().run, Clock::duration(moment(random)));
    during += !run.finished;
    const Bytes file = test::readFile(name);
    ASSERT_TRUE(file == before || file == after)
        << "attempt " << attempts << ": " << file.size() << " bytes, neither before nor after";
    // A kill may leave our new file beside the race file, under a name that
    // says whose it is; nothing else. The next command that holds the
    // file's exclusive lock removes it, so they do not pile up.
    std::size_t leftovers = 0;
    for (const std::string& leftover : test::namesIn(dir.path())) {
      if (leftover != "z.dat" && leftover != "z.dat.zdroj") {
        ASSERT_EQ(leftover.rfind("z.dat.zorvely-", 0), 0u) << leftover;
        ++leftovers;
      }
    }
    mostLeftovers = std::max(mostLeftovers, leftovers);
  }
  EXPECT_LE(mostLeftovers, 2u) << "leftovers piled up";
  // A listing leaves them (a command that writes may be making one); a
  // command that writes removes them.
  Tseznam s;
  s.Otevrit(name);
  s.Radky([](std::uint64_t) {}, [](const std::string&) {});
  s.Pridat("Jan", "Novák");
  EXPECT_EQ(test::namesIn(dir.path()), (std::set<std::string>{"z.dat", "z.dat.zdroj"}))
      << "a leftover outlived a command that writes";
  std::cout << GetParam().name << ": " << during << " of " << attempts
            << " kills during the command, which takes "
            << std::chrono::duration_cast<std::chrono::milliseconds>(whole.duration).count()
            << " ms\n";
  EXPECT_GE(during, 50) << "kills that landed during the command, of " << attempts;
}

const Command kCommands[] = {
    {"Seradit", [](Tseznam& s) { s.Seradit(); },
     [](std::vector<Tzaznam> r) {
       std::stable_sort(r.begin(), r.end(),
                        [](const Tzaznam& a, const Tzaznam& b) { return a.body > b.body; });
       return r;
     }},
    {"OdebratFirst", [](Tseznam& s) { s.Odebrat(1); },
     [](std::vector<Tzaznam> r) {
       r.erase(r.begin());
       return r;
     }},
    // over a race file with competitors, which it replaces whole or not at all
    {"UlozitJako",
     [](Tseznam& s) {
       const std::string target = s.soubor();
       s.Otevrit(sourceOf(target));
       s.UlozitJako(target);
     },
     [](std::vector<Tzaznam> r) {
       std::reverse(r.begin(), r.end());
       return r;
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, Kill, ::testing::ValuesIn(kCommands), test::nameOf<Command>);

TEST(Leftovers, TheNextCommandThatWritesRemovesThemAndNothingElse) {
  // A killed command's new file is the race file's name, ".zorvely-" and six
  // characters. Names that merely look alike belong to the user, or are
  // another race file's new file that a live program is writing.
  const struct Case {
    std::string race;
    std::set<std::string> leftovers;
    std::set<std::string> kept;
  } cases[] = {
      {"z.dat",
       {"z.dat.zorvely-Ab3xYz", "z.dat.zorvely-000000"},
       {"z.dat.zorvely-notes", "z.dat.zorvely-Ab3xYz7", "y.dat.zorvely-Ab3xYz",
        "az.dat.zorvely-Ab3xYz", "z.dat.bak"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.race.size());
    test::TempDir dir;
    const std::string name = dir / c.race;
    test::writeFile(name, test::bytesOf({test::zaznam("Jan", "Novák", 1)}));
    std::set<std::string> kept = c.kept;
    kept.insert(c.race);
    std::set<std::string> all = kept;
    all.insert(c.leftovers.begin(), c.leftovers.end());
    for (const std::string& other : all) {
      if (other != c.race) {
        test::writeFile(dir / other, test::Bytes(48, 1));
      }
    }
    Tseznam s;
    s.Otevrit(name);
    // A listing holds no exclusive lock: a command that writes may be
    // making its new file meanwhile.
    s.Radky([](std::uint64_t) {}, [](const std::string&) {});
    EXPECT_EQ(test::namesIn(dir.path()), all) << "removed by a listing";
    s.Pridat("Eva", "Malá");
    EXPECT_EQ(test::namesIn(dir.path()), kept);
  }
}

// Whether every multi-byte character is whole.
bool wholeUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if ((lead & 0xC0) == 0x80 || i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

TEST(Leftovers, RaceFilesWhoseLongNamesBeginAlikeKeepEachOthersNewFiles) {
  // Names too long to take ".zorvely-" and six characters whole, alike in
  // their first 200 bytes, with a two-byte letter near where they are cut:
  // at some of these places it straddles the cut.
  for (std::size_t before = 186; before <= 196; ++before) {
    SCOPED_TRACE("the letter at byte " + std::to_string(before));
    const std::string common = std::string(before, 'd') + "ř" + std::string(20, 'e');
    const std::string a = common + "a.dat";
    const std::string b = common + "b.dat";
    test::TempDir dir;
    for (const std::string& race : {a, b}) {
      test::writeFile(dir / race, test::bytesOf({test::zaznam("Jan", "Novák", 1),
                                                 test::zaznam("Eva", "Malá", 9)}));
    }
    // What a's new files are called, seen while a ranking makes one.
    std::string prefix;
    test::FaultyFileSystem fs;
    fs.beforeEach([&](const std::string& operation) {
      if (operation == "rename") {
        for (const std::string& name : test::namesIn(dir.path())) {
          if (name != a && name != b) {
            prefix = name.substr(0, name.size() - 6);
          }
        }
      }
    });
    Tseznam ranking(fs);
    ranking.Otevrit(dir / a);
    ranking.Seradit();
    ASSERT_FALSE(prefix.empty());
    EXPECT_TRUE(wholeUtf8(prefix)) << "a letter cut in two";
    EXPECT_LE(prefix.size() + 6, 255u);

    const std::string leftover = prefix + "Ab3xYz";
    test::writeFile(dir / leftover, test::Bytes(48, 1));
    Tseznam other;
    other.Otevrit(dir / b);
    other.Pridat("Ota", "Kos");
    EXPECT_TRUE(test::exists(dir / leftover)) << "b's command took a's new file for its own";
    Tseznam own;
    own.Otevrit(dir / a);
    own.Pridat("Ota", "Kos");
    EXPECT_FALSE(test::exists(dir / leftover)) << "a's own leftover stayed";
  }
}

// Taking back and bringing back a command, killed right after each step it
// asks of the file in turn: all or nothing, like the command.
TEST(KillAtEachStep, ZpetAndZnovuLeaveTheFileBeforeOrAfter) {
  const Bytes five = test::bytesOf(reversed(5));
  const Bytes stray{1, 2, 3, 4, 5};  // an incomplete record, which zapsat covers
  const auto zapsat = [](Tseznam& s) { s.Pridat("Eva", "Malá"); };
  const struct {
    const char* name;
    Bytes start;
    std::function<void(Tseznam&)> command;
    bool redo;
  } cases[] = {
      {"Zpět of zapsat over stray bytes", five + stray, zapsat, false},
      {"Znovu of zapsat over stray bytes", five + stray, zapsat, true},
      {"Zpět of zapsat", five, zapsat, false},
      {"Znovu of zapsat", five, zapsat, true},
      {"Zpět of uložit", five, [](Tseznam& s) { s.Bodovat(2, "9"); }, false},
      {"Zpět of Vymazat the last", five + stray, [](Tseznam& s) { s.Odebrat(5); }, false},
      {"Znovu of Vymazat the last", five + stray, [](Tseznam& s) { s.Odebrat(5); }, true},
      {"Zpět of Vymazat in the middle", five + stray, [](Tseznam& s) { s.Odebrat(2); }, false},
      {"Zpět of Vyhodnocení", five + stray, [](Tseznam& s) { s.Seradit(); }, false},
      {"Znovu of Vyhodnocení", five + stray, [](Tseznam& s) { s.Seradit(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 1;; ++n) {
      SCOPED_TRACE("killed before step " + std::to_string(n));
      test::TempDir dir;
      const std::string name = dir / "z.dat";
      test::writeFile(name, c.start);
      const Bytes& before = c.start;
      test::FaultyFileSystem faulty;
      Tseznam s(faulty);
      s.Otevrit(name);
      c.command(s);
      const Bytes commanded = test::readFile(name);
      const std::optional<Zmena> zmena = s.VezmiZmenu();
      ASSERT_TRUE(zmena);
      if (c.redo) {
        s.Vratit(*zmena);
      }
      const Bytes from = c.redo ? before : commanded;
      const Bytes to = c.redo ? commanded : before;
      test::ChildProcess child([&](const test::ToParent&) {
        int steps = 0;
        faulty.beforeEach([&](const std::string&) {
          if (++steps == n) {
            ::raise(SIGKILL);
          }
        });
        c.redo ? s.Zopakovat(*zmena) : s.Vratit(*zmena);
        return 0;
      });
      const int exitCode = child.wait();
      const Bytes file = test::readFile(name);
      EXPECT_TRUE(file == from || file == to)
          << "the file holds " << file.size() << " bytes, neither " << from.size() << " nor "
          << to.size();
      if (exitCode == 0) {
        EXPECT_EQ(file, to);
        break;
      }
      ASSERT_EQ(exitCode, 128 + SIGKILL);
    }
  }
}

}  // namespace
}  // namespace zorvely
