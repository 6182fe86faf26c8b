// Every command is run with its 1st record-level operation failing, then its
// 2nd, and so on until it completes; after each run the file, the race list's
// state and what the caller was told are checked against what a failure at
// that point may leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "racelist/errors.h"
#include "racelist/race_list.h"
#include "tests/faulty_file_system.h"
#include "tests/temp_dir.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::operator+;
using test::readFile;
using test::writeFile;
using test::zaznam;

// Run with runs of 2 and 3 records too, so that the commands that go through
// consecutive records fail between and inside their runs in small files.
class FaultInjection : public ::testing::TestWithParam<std::size_t> {
 protected:
  // Runs prepare() with no faults, then command() failing at each point in
  // turn; checkFailure(operation) judges the state after a failure. Returns
  // after the first run in which no fault was hit, for the caller to check the
  // completed command.
  void atEveryFailurePoint(const std::function<void()>& prepare,
                           const std::function<void()>& command,
                           const std::function<void(const std::string& operation)>& checkFailure) {
    for (int n = 1;; ++n) {
      faulty.failAt(0);
      s = Tseznam(faulty, GetParam());
      prepare();
      faulty.failAt(n);
      bool threw = false;
      try {
        command();
      } catch (const ChybaSouboru& e) {
        threw = true;
        EXPECT_EQ(e.cislo(), EIO);
      }
      EXPECT_EQ(faulty.openFiles(), 0) << "an opening outlived the command";
      EXPECT_EQ(threw, faulty.failed().has_value()) << "at operation " << n;
      if (!faulty.failed()) {
        EXPECT_GT(n, 1);
        return;
      }
      SCOPED_TRACE("failure at operation " + std::to_string(n) + ", " + *faulty.failed());
      checkFailure(*faulty.failed());
      if (::testing::Test::HasFailure()) {
        return;
      }
    }
  }

  std::string path(const char* name) const { return dir / name; }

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
        EXPECT_EQ(counted, op != "open" && op != "count");
        EXPECT_TRUE(std::equal(lines.begin(), lines.end(), all.begin()));
        if (op == "close") {
          EXPECT_EQ(lines, all);
        }
        EXPECT_EQ(readFile(path("z.dat")), kFour);
      });
  EXPECT_EQ(lines, all);
}

TEST_P(FaultInjection, Zalozit) {
  atEveryFailurePoint(
      [&] {
        writeFile(path("z.dat"), kFour);
        writeFile(path("novy.dat"), kFour);
        s.Otevrit(path("z.dat"));
        s.Pridat("X", "Y");
      },
      [&] { s.Zalozit(); },
      [&](const std::string& op) {
        EXPECT_EQ(s.soubor(), "novy.dat");
        EXPECT_TRUE(s.zmeneno());
        EXPECT_EQ(readFile(path("novy.dat")), op == "create" ? kFour : Bytes{});
      });
  EXPECT_FALSE(s.zmeneno());
  EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
}

TEST_P(FaultInjection, UlozitJako) {
  const Bytes old = bytesOf({kC});
  atEveryFailurePoint(
      [&] {
        writeFile(path("z.dat"), kFour);
        writeFile(path("kopie.dat"), old);
        s.Otevrit(path("z.dat"));
        s.Pridat("Eva", "Malá");
      },
      [&] { s.UlozitJako(path("kopie.dat")); },
      [&](const std::string& op) {
        EXPECT_EQ(s.soubor(), path("kopie.dat"));
        EXPECT_TRUE(s.zmeneno());
        const Bytes source = readFile(path("z.dat"));
        EXPECT_EQ(source, kFour + bytesOf({zaznam("Eva", "Malá", 0)}));
        const Bytes copy = readFile(path("kopie.dat"));
        if (op == "create") {
          EXPECT_EQ(copy, old);
        } else {
          // the records copied before the failure, and nothing else
          EXPECT_EQ(copy.size() % kDelkaZaznamu, 0u);
          EXPECT_TRUE(copy.size() <= source.size() &&
                      std::equal(copy.begin(), copy.end(), source.begin()));
        }
      });
  EXPECT_EQ(readFile(path("kopie.dat")), readFile(path("z.dat")));
}

// The edits of one record: a failure leaves the file as it was, or complete
// when only the closing failed, after which zmeneno is as zmenenoAfterWrite says.
void checkAllOrNothing(const std::string& op, const Bytes& file, const Bytes& before,
                       const Bytes& after, bool zmeneno, bool zmenenoAfterWrite) {
  EXPECT_EQ(file, op == "close" ? after : before);
  EXPECT_EQ(zmeneno, op == "close" && zmenenoAfterWrite);
}

TEST_P(FaultInjection, Pridat) {
  const Bytes after = kFour + bytesOf({zaznam("Eva", "Malá", 0)});
  atEveryFailurePoint([&] { writeFile(path("z.dat"), kFour), s.Otevrit(path("z.dat")); },
                      [&] { s.Pridat("Eva", "Malá"); },
                      [&](const std::string& op) {
                        checkAllOrNothing(op, readFile(path("z.dat")), kFour, after, s.zmeneno(),
                                          false);
                      });
  EXPECT_EQ(readFile(path("z.dat")), after);
  EXPECT_TRUE(s.zmeneno());
}

TEST_P(FaultInjection, Prejmenovat) {
  const Bytes after = bytesOf({kA, zaznam("Eva", "Malá", 9), kC, kD});
  atEveryFailurePoint([&] { writeFile(path("z.dat"), kFour), s.Otevrit(path("z.dat")); },
                      [&] { s.Prejmenovat(2, "Eva", "Malá"); },
                      [&](const std::string& op) {
                        // zmeneno is set before the closing
                        checkAllOrNothing(op, readFile(path("z.dat")), kFour, after, s.zmeneno(),
                                          true);
                      });
  EXPECT_EQ(readFile(path("z.dat")), after);
}

TEST_P(FaultInjection, Bodovat) {
  const Bytes after = bytesOf({kA, kB, zaznam("Cyril", "Dvořák", -12), kD});
  atEveryFailurePoint([&] { writeFile(path("z.dat"), kFour), s.Otevrit(path("z.dat")); },
                      [&] { s.Bodovat(3, "-12"); },
                      [&](const std::string& op) {
                        checkAllOrNothing(op, readFile(path("z.dat")), kFour, after, s.zmeneno(),
                                          false);
                      });
  EXPECT_EQ(readFile(path("z.dat")), after);
}

TEST_P(FaultInjection, Odebrat) {
  const Bytes stray{1, 2, 3};
  const Bytes before = kFour + stray;
  // Deleting competitor 2: the file may stand at its old length with records
  // 3..m moved one place forward (record m then standing twice), or complete.
  std::vector<Bytes> allowed = {before};
  std::vector<Tzaznam> moving = {kA, kB, kC, kD};
  for (std::size_t m = 2; m < 4; ++m) {
    moving[m - 1] = moving[m];
    allowed.push_back(bytesOf(moving) + stray);
  }
  const Bytes after = bytesOf({kA, kC, kD});
  atEveryFailurePoint([&] { writeFile(path("z.dat"), before), s.Otevrit(path("z.dat")); },
                      [&] { s.Odebrat(2); },
                      [&](const std::string& op) {
                        const Bytes file = readFile(path("z.dat"));
                        if (op == "close") {
                          EXPECT_EQ(file, after);
                        } else {
                          EXPECT_NE(std::find(allowed.begin(), allowed.end(), file), allowed.end())
                              << ::testing::PrintToString(file);
                        }
                        EXPECT_FALSE(s.zmeneno());
                      });
  EXPECT_EQ(readFile(path("z.dat")), after);
  EXPECT_TRUE(s.zmeneno());
}

// Every state the pair by pair exchange sort passes through: the file after
// each pair is written back.
std::vector<Bytes> exchangeStates(std::vector<Tzaznam> records, const Bytes& stray) {
  std::vector<Bytes> states = {bytesOf(records) + stray};
  for (bool exchanged = records.size() >= 2; exchanged;) {
    exchanged = false;
    for (std::size_t p = 0; p + 1 < records.size(); ++p) {
      if (records[p].body < records[p + 1].body) {
        std::swap(records[p], records[p + 1]);
        exchanged = true;
      }
      states.push_back(bytesOf(records) + stray);
    }
  }
  return states;
}

TEST_P(FaultInjection, SeraditLeavesOnlyStatesOfTheExchangeSort) {
  const std::vector<Tzaznam> records = {
      kC, kA, kB, kD, zaznam("Ema", "", 4), zaznam("Filip", "", 12)};
  const Bytes stray{7, 7};
  const std::vector<Bytes> allowed = exchangeStates(records, stray);
  atEveryFailurePoint(
      [&] { writeFile(path("z.dat"), bytesOf(records) + stray), s.Otevrit(path("z.dat")); },
      [&] { s.Seradit(); },
      [&](const std::string&) {
        const Bytes file = readFile(path("z.dat"));
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), file), allowed.end());
        EXPECT_FALSE(s.zmeneno());
      });
  EXPECT_EQ(readFile(path("z.dat")), allowed.back());
  EXPECT_EQ(readFile(path("z.dat")),
            bytesOf({zaznam("Filip", "", 12), kB, kD, zaznam("Ema", "", 4), kA, kC}) + stray);
}

INSTANTIATE_TEST_SUITE_P(Runs, FaultInjection,
                         ::testing::Values(std::size_t{2}, std::size_t{3},
                                           Tseznam::kZaznamuVDavce));

}  // namespace
}  // namespace zorvely
