// Several programs at once on one race file, each doing random appends,
// corrections, points, deletions, rankings and listings and logging what it
// did. Afterwards the file must be what some order of the logged commands
// makes: every competitor appended or renamed in present once unless a
// logged deletion or correction took it away, no blank or mixed record,
// whole records only.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "racelist/errors.h"
#include "racelist/race_list.h"
#include "tests/support/child_process.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace zorvely {
namespace {

constexpr int kPrograms = 4;
constexpr int kCommands = 150;

// One program's run: every command that changed the file, one per line:
// "A tag" appended, "R tag" a competitor renamed to tag, "D" one deleted,
// "B points" points set, "S" ranked; a listing whose lines are not all whole
// competitors is written as "! line".
void runProgram(int program, const std::string& name, const std::string& log) {
  std::ofstream out(log);
  std::mt19937 random(static_cast<unsigned>(1000 + program));
  Tseznam s;
  s.Otevrit(name);
  std::uint64_t listed = 0;
  for (int i = 0; i < kCommands; ++i) {
    const std::string tag = "p" + std::to_string(program) + "n" + std::to_string(i);
    // Like an organiser with a list that another program may have changed
    // since: sometimes a number past the end.
    const auto k = static_cast<std::int64_t>(random() % (listed + 2));
    try {
      switch (random() % 10) {
        case 0:
        case 1:
        case 2:
          s.Pridat(tag, tag);
          out << "A " << tag << '\n';
          break;
        case 3:
          if (s.Prejmenovat(k, tag, tag).zprava == Zprava::zadna) {
            out << "R " << tag << '\n';
          }
          break;
        case 4: {
          const int points = program * 100000 + i;
          if (s.Bodovat(k, std::to_string(points)).zprava == Zprava::zadna) {
            out << "B " << points << '\n';
          }
          break;
        }
        case 5:
          if (s.Odebrat(k).zprava == Zprava::zadna) {
            out << "D\n";
          }
          break;
        case 6:
          s.Seradit();
          out << "S\n";
          break;
        default:
          listed = 0;
          s.Radky([](std::uint64_t) {},
                  [&](const std::string& line) {
                    ++listed;
                    std::istringstream words(line);
                    std::string number, jmeno, prijmeni;
                    words >> number >> jmeno >> prijmeni;
                    if (jmeno.empty() || jmeno != prijmeni) {
                      out << "! " << line << '\n';
                    }
                  });
      }
    } catch (const ChybaSouboru& e) {
      // Another program held the file too long: the command did nothing.
      if (e.krok() != ChybaSouboru::Krok::zamek) {
        out << "! " << e.what() << '\n';
      }
    }
    out.flush();
  }
}

TEST(Stress, ProgramsWorkingOnOneFileLoseNobody) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  test::writeFile(name, {});
  std::vector<std::unique_ptr<test::ChildProcess>> programs;
  for (int p = 0; p < kPrograms; ++p) {
    programs.push_back(std::make_unique<test::ChildProcess>([&](const test::ToParent&) {
      runProgram(p, name, dir / ("log" + std::to_string(p)));
      return 0;
    }));
  }
  for (const auto& program : programs) {
    ASSERT_EQ(program->wait(), 0);
  }

  std::set<std::string> tags;  // every name that was given to a competitor
  std::set<std::int32_t> points = {0};
  std::map<char, int> done;
  for (int p = 0; p < kPrograms; ++p) {
    std::ifstream in(dir / ("log" + std::to_string(p)));
    for (std::string line; std::getline(in, line);) {
      ASSERT_NE(line[0], '!') << "program " << p << ": " << line;
      ++done[line[0]];
      if (line[0] == 'A' || line[0] == 'R') {
        tags.insert(line.substr(2));
      } else if (line[0] == 'B') {
        points.insert(std::stoi(line.substr(2)));
      }
    }
  }
  const test::Bytes file = test::readFile(name);
  ASSERT_EQ(file.size() % kDelkaZaznamu, 0u);
  std::set<std::string> present;
  for (const auto& bytes : test::recordsOf(file)) {
    const Tzaznam z = Tzaznam::zBajtu(bytes);
    const std::string jmeno = z.jmeno.text();
    EXPECT_EQ(jmeno, z.prijmeni.text()) << "a record made of two competitors";
    EXPECT_TRUE(tags.count(jmeno)) << "a competitor nobody entered: '" << jmeno << "'";
    EXPECT_TRUE(present.insert(jmeno).second) << "a competitor twice: " << jmeno;
    EXPECT_TRUE(points.count(z.body)) << "points nobody gave: " << z.body;
  }
  // Each append adds one competitor, each deletion takes one away, a
  // correction replaces one.
  EXPECT_EQ(static_cast<int>(present.size()), done['A'] - done['D'])
      << done['A'] << " appended, " << done['D'] << " deleted, " << done['R'] << " renamed, "
      << done['S'] << " rankings";
}

}  // namespace
}  // namespace zorvely
