// Taking a command back and bringing it back again: the file's exact bytes
// before and after, and nothing changed where another program has written
// since.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "racelist/race_list.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/memory_sizes.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::readFile;
using test::zaznam;
using test::operator+;

// Ten competitors with points out of order and ties, and 5 stray bytes: a
// ranking at these sizes sorts several runs and merges them.
const Bytes kStray{1, 2, 3, 4, 5};
const Bytes kTen = bytesOf({zaznam("J1", "P1", 3), zaznam("J2", "P2", 9), zaznam("J3", "P3", 1),
                            zaznam("J4", "P4", 9), zaznam("J5", "P5", -2), zaznam("J6", "P6", 4),
                            zaznam("J7", "P7", 12), zaznam("J8", "P8", 4), zaznam("J9", "P9", 0),
                            zaznam("J10", "P10", 7)});
const Pamet kSmall{.zaznamuVDavce = 2, .zaznamuVBehu = 3, .behuNaSliti = 2};

struct Command {
  const char* name;
  Bytes before;
  std::function<void(Tseznam&)> run;
};

const Command kCommands[] = {
    {"zapsat", kTen, [](Tseznam& s) { s.Pridat("Eva", "Malá"); }},
    {"zapsat over stray bytes", kTen + kStray, [](Tseznam& s) { s.Pridat("Eva", "Malá"); }},
    {"Opravit", kTen, [](Tseznam& s) { s.Prejmenovat(4, "Eva", "Malá"); }},
    {"uložit", kTen, [](Tseznam& s) { s.Bodovat(7, "-40"); }},
    {"Vymazat the first", kTen + kStray, [](Tseznam& s) { s.Odebrat(1); }},
    {"Vymazat in the middle", kTen, [](Tseznam& s) { s.Odebrat(6); }},
    {"Vymazat the last, a cut", kTen + kStray, [](Tseznam& s) { s.Odebrat(10); }},
    {"Vyhodnocení", kTen + kStray, [](Tseznam& s) { s.Seradit(); }},
};

TEST(Undo, EachCommandTakenBackAndBroughtBackByteForByte) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string name = dir / "z.dat";
    test::writeFile(name, c.before);
    Tseznam s(posixFileSystem(), kSmall);
    s.Otevrit(name);
    c.run(s);
    const Bytes after = readFile(name);
    ASSERT_NE(after, c.before);
    const auto zmena = s.VezmiZmenu();
    ASSERT_TRUE(zmena.has_value());
    EXPECT_FALSE(s.VezmiZmenu().has_value()) << "a change is handed over once";
    // twice over: the second round starts from a file the undo wrote
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(s.Vratit(*zmena), (Vysledek{Zprava::zadna, true}));
      EXPECT_EQ(readFile(name), c.before);
      EXPECT_EQ(s.Zopakovat(*zmena), (Vysledek{Zprava::zadna, true}));
      EXPECT_EQ(readFile(name), after);
    }
  }
}

TEST(Undo, AChainOfCommandsTakenBackNewestFirst) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  test::writeFile(name, kTen + kStray);
  Tseznam s(posixFileSystem(), kSmall);
  s.Otevrit(name);
  std::vector<Bytes> states{readFile(name)};
  std::vector<Zmena> zmeny;
  for (const Command& c : kCommands) {
    c.run(s);
    zmeny.push_back(*s.VezmiZmenu());
    states.push_back(readFile(name));
  }
  for (std::size_t i = zmeny.size(); i-- > 0;) {
    s.Vratit(zmeny[i]);
    EXPECT_EQ(readFile(name), states[i]) << kCommands[i].name;
  }
  for (std::size_t i = 0; i < zmeny.size(); ++i) {
    s.Zopakovat(zmeny[i]);
    EXPECT_EQ(readFile(name), states[i + 1]) << kCommands[i].name;
  }
}

// Zpět of a zapsat that covered stray bytes puts a new file at the name, as
// a ranking does: another name of the file (a hard link) still shows the
// list with the competitor. Without stray bytes the record is cut from the
// file itself, which every name shows.
TEST(Undo, AHardLinkKeepsTheListWhereZpetOfZapsatPutsANewFile) {
  const struct {
    const char* name;
    Bytes before;
    bool newFile;
  } cases[] = {
      {"over stray bytes", kTen + kStray, true},
      {"one cut", kTen, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string name = dir / "z.dat";
    const std::string other = dir / "b.dat";
    test::writeFile(name, c.before);
    ASSERT_EQ(::link(name.c_str(), other.c_str()), 0);
    Tseznam s(posixFileSystem(), kSmall);
    s.Otevrit(name);
    s.Pridat("Eva", "Malá");
    const Bytes entered = readFile(name);
    ASSERT_EQ(readFile(other), entered);
    struct stat before;
    ASSERT_EQ(::stat(other.c_str(), &before), 0);
    s.Vratit(*s.VezmiZmenu());
    EXPECT_EQ(readFile(name), c.before);
    struct stat named, linked;
    ASSERT_EQ(::stat(name.c_str(), &named), 0);
    ASSERT_EQ(::stat(other.c_str(), &linked), 0);
    EXPECT_EQ(linked.st_ino, before.st_ino);
    if (c.newFile) {
      EXPECT_NE(named.st_ino, before.st_ino) << "written in place";
      EXPECT_EQ(readFile(other), entered);
    } else {
      EXPECT_EQ(named.st_ino, before.st_ino) << "a new file, not one cut";
      EXPECT_EQ(readFile(other), c.before);
    }
    EXPECT_EQ(test::namesIn(dir.path()), (std::set<std::string>{"b.dat", "z.dat"}));
  }
}

TEST(Undo, RefusedWhereAnotherProgramWroteSinceOrTheFileIsAnother) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  const std::function<void(Tseznam&)> others[] = {
      [](Tseznam& o) { o.Bodovat(2, "1"); },
      [](Tseznam& o) { o.Seradit(); },
      [](Tseznam& o) { o.Pridat("Ota", "Kos"); },
  };
  for (const Command& c : kCommands) {
    for (const auto& other : others) {
      SCOPED_TRACE(c.name);
      test::writeFile(name, c.before);
      Tseznam s(posixFileSystem(), kSmall);
      s.Otevrit(name);
      c.run(s);
      const auto zmena = s.VezmiZmenu();
      const Bytes after = readFile(name);
      // The file's times tell another program's write from ours; they move in
      // steps of the kernel's clock tick (up to 10 ms), so it writes a tick later.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      Tseznam o;  // another program on the same file
      o.Otevrit(name);
      other(o);
      const Bytes changed = readFile(name);
      if (changed == after) {
        continue;  // a ranking of a ranked list changes nothing
      }
      EXPECT_THROW(s.Vratit(*zmena), ChybaHistorie);
      EXPECT_EQ(readFile(name), changed);
      EXPECT_THROW(s.Zopakovat(*zmena), ChybaHistorie);
      EXPECT_EQ(readFile(name), changed);
    }
  }
  // A change of the file before "Otevřít" belongs to no history now.
  test::writeFile(name, kTen);
  Tseznam s;
  s.Otevrit(name);
  s.Bodovat(1, "5");
  const auto zmena = s.VezmiZmenu();
  s.Otevrit(name);
  EXPECT_THROW(s.Vratit(*zmena), ChybaHistorie);
  // After another program's write, this list's own later changes are its
  // own again; the earlier ones stay refused.
  test::writeFile(name, kTen);
  s.Otevrit(name);
  s.Bodovat(1, "5");
  const auto before = s.VezmiZmenu();
  // The file's times tell another program's write from ours; they move in
  // steps of the kernel's clock tick (up to 10 ms), so it writes a tick later.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Tseznam o;
  o.Otevrit(name);
  o.Bodovat(3, "8");
  const Bytes changed = readFile(name);
  s.Bodovat(2, "6");
  const auto since = s.VezmiZmenu();
  s.Vratit(*since);
  EXPECT_EQ(readFile(name), changed);
  EXPECT_THROW(s.Vratit(*before), ChybaHistorie);
  EXPECT_EQ(readFile(name), changed);
}

// Where the file's times cannot tell another program's write from ours (it
// wrote within the same tick of the file system's clock), a step still
// checks the record it takes back or brings back, and refuses where another
// program rewrote it meanwhile.
TEST(Undo, RefusedWhereAnotherProgramRewroteTheRecordWithinOneClockTick) {
  const auto ulozit = [](Tseznam& s) { s.Bodovat(7, "-40"); };
  const struct {
    const char* name;
    std::function<void(Tseznam&)> run;
    bool zpet;  // the rewrite comes before Zpět; otherwise after Zpět, before Znovu
    std::function<void(Tseznam&)> other;
  } cases[] = {
      {"uložit, Zpět", ulozit, true, [](Tseznam& o) { o.Bodovat(7, "1"); }},
      {"uložit, Znovu", ulozit, false, [](Tseznam& o) { o.Bodovat(7, "1"); }},
      {"zapsat, Zpět", [](Tseznam& s) { s.Pridat("Eva", "Malá"); }, true,
       [](Tseznam& o) { o.Prejmenovat(11, "Ota", "Kos"); }},
      {"Vymazat in the middle, Znovu", [](Tseznam& s) { s.Odebrat(6); }, false,
       [](Tseznam& o) { o.Prejmenovat(6, "Ota", "Kos"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string name = dir / "z.dat";
    test::writeFile(name, kTen);
    test::FaultyFileSystem fs;
    fs.freezeTimes();
    Tseznam s(fs, kSmall);
    s.Otevrit(name);
    c.run(s);
    const auto zmena = s.VezmiZmenu();
    ASSERT_TRUE(zmena.has_value());
    if (!c.zpet) {
      s.Vratit(*zmena);
    }
    Tseznam o;  // another program on the same file
    o.Otevrit(name);
    c.other(o);
    const Bytes changed = readFile(name);
    if (c.zpet) {
      EXPECT_THROW(s.Vratit(*zmena), ChybaHistorie);
    } else {
      EXPECT_THROW(s.Zopakovat(*zmena), ChybaHistorie);
    }
    EXPECT_EQ(readFile(name), changed);
  }
}

}  // namespace
}  // namespace zorvely
