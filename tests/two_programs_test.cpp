// Two programs on one race file: a command on the line a window selected
// changes that competitor, or nothing. The other program is a child
// process that runs its command between the listing and ours.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "racelist/race_list.h"
#include "tests/support/child_process.h"
#include "tests/support/race_file.h"
#include "tests/support/records.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::inAnotherProgram;
using test::readFile;
using test::zaznam;

class TwoPrograms : public test::OpenedRaceFile {
 protected:
  void SetUp() override {
    name = openWith(bytesOf({zaznam("J1", "P1", 10), zaznam("J2", "P2", 30), zaznam("J3", "P3", 20),
                             zaznam("J4", "P4", 40)}));
    lines.clear();
    s.Radky([](std::uint64_t) {}, [&](const std::string& line) { lines.push_back(line); });
  }

  // The selection of line k as the window listed it.
  Vyber selected(std::int64_t k) const {
    return {k, lines[static_cast<std::size_t>(k - 1)], s.Vypsano()};
  }

  std::string name;
  std::vector<std::string> lines;
};

// Each command on a selected line, refused after each change by the other
// program that puts someone else at that place.
TEST_F(TwoPrograms, ACommandOnALineThatChangedMeanwhileChangesNothing) {
  const struct {
    const char* name;
    std::function<void(Tseznam&)> other;
  } changes[] = {
      {"deleted in front", [](Tseznam& o) { o.Odebrat(1); }},
      {"deleted the last two",
       [](Tseznam& o) {
         o.Odebrat(4);
         o.Odebrat(3);
       }},
      {"ranked", [](Tseznam& o) { o.Seradit(); }},
      {"corrected", [](Tseznam& o) { o.Prejmenovat(3, "Eva", "Malá"); }},
      {"given points", [](Tseznam& o) { o.Bodovat(3, "99"); }},
      {"replaced by another file",
       [](Tseznam& o) {
         const std::string race = o.soubor();
         test::writeFile(race + ".jiny", bytesOf({zaznam("J1", "P1", 10), zaznam("J2", "P2", 30),
                                                  zaznam("J3", "P3", 20), zaznam("J4", "P4", 40)}));
         o.Otevrit(race + ".jiny");
         o.UlozitJako(race);  // the same lines, but another list
       }},
  };
  const struct {
    const char* name;
    std::function<Vysledek(Tseznam&, const Vyber&)> command;
  } commands[] = {
      {"Opravit", [](Tseznam& s, const Vyber& v) { return s.Prejmenovat(v, "Ota", "Kos"); }},
      {"Vymazat", [](Tseznam& s, const Vyber& v) { return s.Odebrat(v); }},
      {"uložit", [](Tseznam& s, const Vyber& v) { return s.Bodovat(v, "5"); }},
  };
  for (const auto& change : changes) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(change.name) + ", then " + command.name);
      SetUp();
      const Vyber third = selected(3);
      inAnotherProgram(name, change.other);
      const Bytes changed = readFile(name);
      EXPECT_EQ(command.command(s, third), (Vysledek{Zprava::seznamSeZmenil, true}));
      EXPECT_EQ(readFile(name), changed);
      EXPECT_FALSE(s.zmeneno());
    }
  }
}

TEST_F(TwoPrograms, ACommandOnALineThatStillListsAlikeGoesAhead) {
  // The other program added a competitor and gave another one points: the
  // third line is still the same competitor.
  const Vyber third = selected(3);
  inAnotherProgram(name, [](Tseznam& o) {
    o.Pridat("J5", "P5");
    o.Bodovat(1, "11");
  });
  EXPECT_EQ(s.Bodovat(third, "25"), (Vysledek{Zprava::zadna, true}));
  EXPECT_EQ(readFile(name),
            bytesOf({zaznam("J1", "P1", 11), zaznam("J2", "P2", 30), zaznam("J3", "P3", 25),
                     zaznam("J4", "P4", 40), zaznam("J5", "P5", 0)}));
  // Nothing selected is still answered as before.
  EXPECT_EQ(s.Odebrat(Vyber{}), (Vysledek{Zprava::vyberZavodnika, false}));
}

}  // namespace
}  // namespace zorvely
