/*
 * Runs the commands of Tseznam on real files in a temporary folder and compares the bytes on disk,
 * the returned Vysledek and the zmeneno flag. A test typically writes a race file with openWith,
 * runs a command on the shared s and reads the result back with file(). Edits reach the disk at
 * once, so no saving step stands between the two. The sample records carry filler in their unused
 * bytes, which shows whether a command keeps a record whole or rebuilds it. Failures of files and
 * of point texts arrive as exceptions, not as a Vysledek.
 */
#include "racelist/race_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "racelist/errors.h"
#include "tests/support/file_error.h"
#include "tests/support/race_file.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::operator+;
using test::readFile;
using test::writeFile;
using test::zaznam;

// Drops both the count and the returned Zprava, so an empty result can mean an empty race or no
// working file. An error on opening passes through to the caller.
std::vector<std::string> listing(Tseznam& s) {
  std::vector<std::string> lines;
  s.Radky([](std::uint64_t) {}, [&](const std::string& line) { lines.push_back(line); });
  return lines;
}

// A record whose meaningless bytes are not zero, as another program or an
// older version of a name may leave them.
Tzaznam untidy(std::string_view jmeno, std::string_view prijmeni, std::int32_t body) {
  Tzaznam z = zaznam(jmeno, prijmeni, body);
  // Only the bytes past the used length are filled: "Jan" uses 3 of 20, so 17 become 0x5A. The
  // surname gets another value, so that bytes mixed up between the two fields would show.
  std::fill(z.jmeno.znaky.begin() + static_cast<std::ptrdiff_t>(z.jmeno.pouzito()),
            z.jmeno.znaky.end(), 0x5A);
  std::fill(z.prijmeni.znaky.begin() + static_cast<std::ptrdiff_t>(z.prijmeni.pouzito()),
            z.prijmeni.znaky.end(), 0xA5);
  z.mezera = {0xDE, 0xAD};
  return z;
}

// In the race file's folder, where "Nový" makes novy.dat.
class RaceList : public test::OpenedRaceFile {
 protected:
  // The folder belongs to the base class, so it exists before this member is built and outlives
  // it. The current folder is therefore restored before the temporary one goes away.
  test::CurrentDir here{dir.path()};
};

const Tzaznam kJan = untidy("Jan", "Novák", 10);
const Tzaznam kEva = untidy("Eva", "Šťastná", 7);
const Tzaznam kPetr = untidy("Petr", "Žák", 5);

TEST_F(RaceList, WithoutAWorkingFileTheEditsAnswerSouborNeexistuje) {
  EXPECT_EQ(s.soubor(), "");
  EXPECT_FALSE(s.zmeneno());
  bool called = false;
  EXPECT_EQ(s.Radky([&](auto) { called = true; }, [&](auto&) { called = true; }),
            Zprava::souborNeexistuje);
  EXPECT_FALSE(called);
  // One expected result serves all four edits: without a working file they report it by a message
  // and do not throw, even for the valid-looking number 1.
  const Vysledek neexistuje{Zprava::souborNeexistuje, false};
  EXPECT_EQ(s.Pridat("Jan", "Novák"), neexistuje);
  EXPECT_EQ(s.Prejmenovat(1, "Jan", "Novák"), neexistuje);
  EXPECT_EQ(s.Odebrat(1), neexistuje);
  EXPECT_EQ(s.Bodovat(1, "5"), neexistuje);
  EXPECT_FALSE(s.zmeneno());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_EQ(textZpravy(Zprava::souborNeexistuje), "Soubor neexistuje");
  EXPECT_EQ(textZpravy(Zprava::vyberZavodnika), "vyber závodníka");
}

TEST_F(RaceList, RankingWithoutAWorkingFileFailsAtItsOpening) {
  // Unlike the edits above, ranking has no message for a missing working file; the caller must be
  // ready for an exception.
  EXPECT_EQ(test::fileErrorOf([&] { s.Seradit(); }).cislo(), ENOENT);
  EXPECT_FALSE(s.zmeneno());
}

TEST_F(RaceList, ZalozitMakesOrEmptiesNovyDatInTheCurrentFolder) {
  const std::string race = openWith(bytesOf({kJan}));
  s.Pridat("Eva", "Malá");
  // Makes sure the flag was set, so that finding it cleared after Zalozit proves something.
  ASSERT_TRUE(s.zmeneno());
  s.Zalozit();
  EXPECT_EQ(s.soubor(), "novy.dat");
  EXPECT_FALSE(s.zmeneno());
  EXPECT_EQ(readFile(dir / "novy.dat"), Bytes{});
  s.Pridat("Jan", "Novák");
  s.Zalozit();  // a second time empties it again
  EXPECT_EQ(readFile(dir / "novy.dat"), Bytes{});
  // The added record is in the old race file although nothing saved it: Zalozit changes the
  // working file and leaves the former one with its edits.
  EXPECT_EQ(readFile(race), bytesOf({kJan}) + bytesOf({zaznam("Eva", "Malá", 0)}));
}

TEST_F(RaceList, ListingReadsWholeRecordsOnly) {
  // A record takes 48 bytes. Two records and 4 stray bytes make 100 bytes and list two lines; 47
  // bytes hold no whole record and list none.
  struct Case {
    Bytes bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {{}, {}},
      {bytesOf({kJan, kEva}) + Bytes{1, 2, 3, 4}, {"1. Jan Novák 10", "2. Eva Šťastná 7"}},
      {Bytes(47, 9), {}},
  };
  for (const Case& c : cases) {
    openWith(c.bytes);
    // Starts at a value no case expects, so a count of 0 must come from the callback and not from
    // a call that never happened.
    std::uint64_t counted = 99;
    std::vector<std::string> lines;
    EXPECT_EQ(s.Radky([&](std::uint64_t n) { counted = n; },
                      [&](const std::string& line) { lines.push_back(line); }),
              Zprava::zadna);
    EXPECT_EQ(counted, c.lines.size());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(file(), c.bytes);
  }
}

TEST_F(RaceList, OtevritWithoutANameKeepsTheWorkingFile) {
  const std::string race = openWith(bytesOf({kJan}));
  s.Pridat("Eva", "Malá");
  // Opening without a name keeps the file but still clears zmeneno, which the Pridat before it had
  // set.
  s.Otevrit(std::nullopt);
  EXPECT_EQ(s.soubor(), race);
  EXPECT_FALSE(s.zmeneno());

  Tseznam fresh;
  fresh.Otevrit(std::nullopt);
  EXPECT_EQ(fresh.soubor(), "");
  EXPECT_EQ(listing(fresh), std::vector<std::string>{});
}

TEST_F(RaceList, OtevritOfAMissingNameIsReportedByTheListing) {
  // Otevrit only takes the name; the file is first opened by the listing, and so the error appears
  // there.
  s.Otevrit("chybi.dat");
  EXPECT_EQ(s.soubor(), "chybi.dat");
  EXPECT_FALSE(s.zmeneno());
  const ChybaSouboru e = test::fileErrorOf([&] { listing(s); });
  EXPECT_STREQ(e.what(), "Soubor nenalezen: chybi.dat");
  EXPECT_EQ(e.soubor(), "chybi.dat");
  EXPECT_FALSE(test::exists(dir / "chybi.dat"));
}

TEST_F(RaceList, PridatAppendsAWholeRecordAfterTheLastWholeOne) {
  // Pridat gives a new competitor 0 points. In the second case the file grows from 100 to 144
  // bytes, not 148, because the append starts at the last whole record. In the third the first
  // name is cut after 20 characters, just before " Xaver".
  struct Case {
    Bytes before;
    std::string jmeno;
    Bytes after;
  } cases[] = {
      {{}, "Jan", bytesOf({zaznam("Jan", "Novák", 0)})},
      // 4 stray bytes: the new record goes at offset 96 and covers them
      {bytesOf({kJan, kEva}) + Bytes{1, 2, 3, 4}, "Jan",
       bytesOf({kJan, kEva, zaznam("Jan", "Novák", 0)})},
      {{}, "Bartoloměj Maxmilián Xaver", bytesOf({zaznam("Bartoloměj Maxmilián", "Novák", 0)})},
  };
  for (const Case& c : cases) {
    openWith(c.before);
    EXPECT_EQ(s.Pridat(c.jmeno, "Novák"), (Vysledek{Zprava::zadna, true}));
    EXPECT_EQ(file(), c.after);
    EXPECT_TRUE(s.zmeneno());
  }
  openWith({});
  s.Pridat("Jan", "Novák");
  EXPECT_EQ(listing(s), std::vector<std::string>{"1. Jan Novák 0"});
}

TEST_F(RaceList, InvalidCompetitorNumbers) {
  const Bytes before = bytesOf({kJan, kEva});
  // The message is the same for all three commands, but the flag is not: true from Prejmenovat and
  // Bodovat, false from Odebrat.
  const Vysledek vyberVypsat{Zprava::vyberZavodnika, true};
  const Vysledek vyber{Zprava::vyberZavodnika, false};
  // With two records, 3 is the first number past the end. The 64-bit extremes would overflow if
  // they were turned into a file offset before the range check.
  for (std::int64_t k :
       {std::int64_t{0}, std::int64_t{-1}, std::int64_t{3}, INT64_MIN, INT64_MAX}) {
    openWith(before);
    EXPECT_EQ(s.Prejmenovat(k, "X", "Y"), vyberVypsat) << k;
    EXPECT_EQ(s.Odebrat(k), vyber) << k;
    EXPECT_EQ(s.Bodovat(k, "5"), vyberVypsat) << k;
    // The number is checked before the text, so a bad text gives the selection message here and no
    // ChybaPrevodu.
    EXPECT_EQ(s.Bodovat(k, "not a number"), vyberVypsat) << k;
    EXPECT_EQ(file(), before);
    EXPECT_FALSE(s.zmeneno());
  }
}

TEST_F(RaceList, EditsOfAMissingFileReportTheOpeningEvenWithoutASelection) {
  s.Otevrit(dir / "smazany.dat");
  // Number 0 is invalid too, yet the error of the file wins: opening comes before the check of the
  // number. Callers depend on this order of file, number, text.
  EXPECT_THROW(s.Prejmenovat(0, "X", "Y"), ChybaSouboru);
  EXPECT_THROW(s.Odebrat(0), ChybaSouboru);
  EXPECT_THROW(s.Bodovat(0, "5"), ChybaSouboru);
  EXPECT_THROW(s.Pridat("X", "Y"), ChybaSouboru);
  EXPECT_FALSE(test::exists(dir / "smazany.dat"));
}

TEST_F(RaceList, PrejmenovatReplacesOnlyTheNames) {
  openWith(bytesOf({kJan, kEva, kPetr}));
  EXPECT_EQ(s.Prejmenovat(1, "Jana", "Nováková"), (Vysledek{Zprava::zadna, true}));
  // Starting from the untidy record keeps its gap bytes in the expected result, while nastav
  // zeroes the filler behind the new names. Prejmenovat must do both.
  Tzaznam renamed = kJan;  // points and gap stay
  renamed.jmeno.nastav("Jana");
  renamed.prijmeni.nastav("Nováková");
  EXPECT_EQ(file(), bytesOf({renamed, kEva, kPetr}));
  EXPECT_TRUE(s.zmeneno());
  EXPECT_EQ(listing(s)[0], "1. Jana Nováková 10");
}

TEST_F(RaceList, OdebratClosesTheGap) {
  const Bytes stray{1, 2, 3, 4};
  // Removing any record also drops the stray bytes: 100 bytes with k = 2 become 48. Removing the
  // only record leaves an empty file, not a missing one.
  struct Case {
    Bytes before;
    std::int64_t k;
    Bytes after;
  } cases[] = {
      {bytesOf({kJan, kEva, kPetr}), 1, bytesOf({kEva, kPetr})},
      {bytesOf({kJan, kEva, kPetr}), 2, bytesOf({kJan, kPetr})},
      {bytesOf({kJan, kEva, kPetr}), 3, bytesOf({kJan, kEva})},
      {bytesOf({kJan}), 1, {}},
      {bytesOf({kJan, kEva}) + stray, 2, bytesOf({kJan})},
      {bytesOf({kJan, kEva}) + stray, 1, bytesOf({kEva})},
  };
  for (const Case& c : cases) {
    openWith(c.before);
    EXPECT_EQ(s.Odebrat(c.k), (Vysledek{Zprava::zadna, true}));
    EXPECT_EQ(file(), c.after) << "k = " << c.k;
    EXPECT_TRUE(s.zmeneno());
  }
}

TEST_F(RaceList, BodovatSetsOnlyThePoints) {
  struct Case {
    const char* text;
    std::int32_t body;
  } cases[] = {{"-3", -3}, {" 7", 7}, {"0x1f", 31}, {"$FFFFFFFF", -1}, {"-2147483648", INT32_MIN}};
  for (const Case& c : cases) {
    openWith(bytesOf({kJan, kEva, kPetr}));
    EXPECT_EQ(s.Bodovat(2, c.text), (Vysledek{Zprava::zadna, true}));
    // Copied from the untidy record, so a command that rebuilt the names or the gap instead of
    // changing the points alone would fail the comparison.
    Tzaznam scored = kEva;
    scored.body = c.body;
    EXPECT_EQ(file(), bytesOf({kJan, scored, kPetr})) << c.text;
    EXPECT_TRUE(s.zmeneno());
  }
}

TEST_F(RaceList, BodovatWithABadTextWritesNothing) {
  for (const char* text : {"7 ", "- 7", "abc", "+", "0x", "", "2147483648"}) {
    openWith(bytesOf({kJan, kEva}));
    try {
      s.Bodovat(1, text);
      FAIL() << "no error for '" << text << "'";
    } catch (const ChybaPrevodu& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' není platné celé číslo");
    }
    // The text must be converted before anything is written; otherwise a rejected text could leave
    // a half-made edit.
    EXPECT_EQ(file(), bytesOf({kJan, kEva})) << text;
    EXPECT_FALSE(s.zmeneno());
  }
}

// Reduces a file to its points, so that a failed ranking prints a short list instead of raw bytes.
std::vector<std::int32_t> pointsIn(const Bytes& bytes) {
  std::vector<std::int32_t> body;
  for (const auto& r : test::recordsOf(bytes)) {
    body.push_back(Tzaznam::zBajtu(r).body);
  }
  return body;
}

TEST_F(RaceList, SeraditRanksByPointsKeepingTiesInOrder) {
  // B and C share 10 points and differ only in name, which makes a swapped tie visible: A5 B10 C10
  // D3 must become B C A D.
  const Tzaznam a = untidy("A", "", 5), b = untidy("B", "", 10), c = untidy("C", "", 10),
                d = untidy("D", "", 3);
  // The pair INT32_MIN and INT32_MAX catches a comparison made by subtraction, which would
  // overflow and could order them the wrong way round.
  struct Case {
    Bytes before;
    Bytes after;
  } cases[] = {
      {bytesOf({a, b, c, d}), bytesOf({b, c, a, d})},
      {bytesOf({zaznam("", "", 0), zaznam("", "", -2), zaznam("", "", 4)}),
       bytesOf({zaznam("", "", 4), zaznam("", "", 0), zaznam("", "", -2)})},
      {bytesOf({zaznam("", "", INT32_MIN), zaznam("", "", INT32_MAX)}),
       bytesOf({zaznam("", "", INT32_MAX), zaznam("", "", INT32_MIN)})},
      {bytesOf({b, c}), bytesOf({b, c})},
      {bytesOf({a}), bytesOf({a})},
      {{}, {}},
      // stray bytes stay where they were
      {bytesOf({d, a}) + Bytes{7, 7}, bytesOf({a, d}) + Bytes{7, 7}},
  };
  for (const Case& k : cases) {
    openWith(k.before);
    EXPECT_EQ(s.Seradit(), (Vysledek{Zprava::zadna, true}));
    EXPECT_EQ(file(), k.after) << ::testing::PrintToString(pointsIn(k.before));
    EXPECT_TRUE(s.zmeneno());
  }
}

TEST_F(RaceList, SeraditLeavesAListAlreadyInOrderUntouched) {
  // Nothing to write, so nothing is written: another program, a backup or
  // a second name of the file sees no change, and no new file appears.
  const Tzaznam a = untidy("A", "", 5), b = untidy("B", "", 10), c = untidy("C", "", 10),
                d = untidy("D", "", 3);
  std::vector<Tzaznam> many;
  for (int i = 0; i < 9; ++i) {
    // Integer division makes pairs of ties: 100, 100, 99, 99 and so on down to 96 for the ninth
    // record. The list is already in order.
    many.push_back(untidy("J" + std::to_string(i), "", 100 - i / 2));
  }
  const struct Case {
    const char* name;
    Bytes bytes;
    Pamet pamet;
  } cases[] = {
      {"one run", bytesOf({b, c, a, d}), {}},
      {"one run and stray bytes", bytesOf({b, c, a, d}) + Bytes{7, 7}, {}},
      {"several runs", bytesOf(many),
       Pamet{.zaznamuVDavce = 1, .zaznamuVBehu = 2, .behuNaSliti = 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string name = openWith(k.bytes);
    // An old modification time, which any write would move to now.
    const timespec old[2] = {{1'600'000'000, 123'456'789}, {1'600'000'000, 123'456'789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), old, 0), 0);
    struct stat before;
    // Taken after utimensat, because setting the times itself moves the change time.
    ASSERT_EQ(::stat(name.c_str(), &before), 0);
    // A list of its own is needed to pass in the memory sizes of the case.
    Tseznam ranking(posixFileSystem(), k.pamet);
    ranking.Otevrit(name);
    EXPECT_EQ(ranking.Seradit(), (Vysledek{Zprava::zadna, true}));
    struct stat after;
    ASSERT_EQ(::stat(name.c_str(), &after), 0);
    // The same device and inode show that the file was not replaced by a new one of the same name.
    EXPECT_EQ(after.st_dev, before.st_dev);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // The change time cannot be set through utimensat, so it also catches a write that put the
    // modification time back afterwards.
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(file(), k.bytes);
    // A temporary file left behind in the folder would appear here as a second name.
    EXPECT_EQ(test::namesIn(dir.path()), std::set<std::string>{"z.dat"});
  }
}

TEST_F(RaceList, UlozitJakoCopiesTheRecordsToTheNewWorkingFile) {
  openWith(bytesOf({kJan, kEva}) + Bytes{1, 2, 3});
  const std::string first = s.soubor();
  s.Pridat("Petr", "Žák");  // zmeneno must survive the copy as it is
  s.UlozitJako(dir / "kopie.dat");
  EXPECT_EQ(s.soubor(), dir / "kopie.dat");
  EXPECT_TRUE(s.zmeneno());
  // The 3 stray bytes are gone already before the copy, since Pridat wrote its record over them.
  const Bytes copied = bytesOf({kJan, kEva, zaznam("Petr", "Žák", 0)});
  EXPECT_EQ(readFile(dir / "kopie.dat"), copied);

  s.Odebrat(1);  // later commands change only the new file
  EXPECT_EQ(readFile(first), copied);
  EXPECT_EQ(readFile(dir / "kopie.dat"), bytesOf({kEva, zaznam("Petr", "Žák", 0)}));
}

TEST_F(RaceList, UlozitJakoOverwritesAnotherExistingFile) {
  writeFile(dir / "stary.dat", bytesOf({kPetr, kPetr, kPetr}));
  openWith(bytesOf({kJan}));
  // The old file is longer, 144 bytes against 48, so its surplus records must be cut off. Called
  // without a callback, UlozitJako replaces the file without asking.
  s.UlozitJako(dir / "stary.dat");
  EXPECT_EQ(readFile(dir / "stary.dat"), bytesOf({kJan}));
}

// Every byte is offered before it is emptied or replaced, with the number of
// whole records; only an empty or missing file is taken without a word, and
// a file kept by the organiser stays as it was.
TEST_F(RaceList, AFileThatIsNotEmptyIsOfferedBeforeItIsEmptiedOrReplaced) {
  // No value means that the callback must not run at all, while 0 means that it runs and is told
  // of no whole record. A single byte is enough to ask; 100 bytes count as 2 records.
  struct Case {
    std::size_t size;
    std::optional<std::uint64_t> offered;
  } cases[] = {{0, std::nullopt}, {1, 0}, {47, 0}, {48, 1}, {100, 2}};
  openWith(bytesOf({kJan}));
  const std::string working = s.soubor();
  for (const Case& c : cases) {
    for (const std::string target : {"novy.dat", "jiny.dat"}) {
      SCOPED_TRACE(target + " of " + std::to_string(c.size) + " bytes");
      const Bytes before(c.size, 'x');
      writeFile(dir / target, before);
      std::optional<std::uint64_t> offered;
      const Uvolnit keep = [&](const std::string&, std::uint64_t n) {
        offered = n;
        return Uvolneni::zachovat;
      };
      const bool done = target == "novy.dat" ? s.Zalozit(keep) : s.UlozitJako(dir / target, keep);
      EXPECT_EQ(offered, c.offered);
      // The callback refuses, so the command returns false whenever it asked and true when there
      // was nothing to ask about.
      EXPECT_EQ(done, !c.offered.has_value());
      const Bytes taken = target == "novy.dat" ? Bytes{} : bytesOf({kJan});
      EXPECT_EQ(readFile(dir / target), c.offered ? before : taken);
      // For an empty target the command succeeds and makes that target the working file, so the
      // next pass has to return to the original.
      s.Otevrit(working);
    }
  }
}

TEST_F(RaceList, UlozitJakoOntoTheWorkingFileItselfKeepsItsRecords) {
  const Bytes before = bytesOf({kJan, kEva}) + Bytes{9};
  // Comparing the names is not enough: the last case reaches one file through two different links.
  // Emptying the target before reading the source would lose the records.
  struct Case {
    std::string opened;
    std::string chosen;
  } cases[] = {
      {"zavod.dat", "zavod.dat"},
      {"zavod.dat", dir / "zavod.dat"},
      {dir / "zavod.dat", "./zavod.dat"},
      {"zavod.dat", dir / "odkaz.dat"},  // another link of the same file
  };
  for (const Case& c : cases) {
    writeFile(dir / "zavod.dat", before);
    std::filesystem::remove(dir / "odkaz.dat");  // a fresh link to the rewritten file
    std::filesystem::create_hard_link(dir / "zavod.dat", dir / "odkaz.dat");
    s.Otevrit(c.opened);
    s.UlozitJako(c.chosen);
    // The new spelling of the name is taken over even though the file stays the same.
    EXPECT_EQ(s.soubor(), c.chosen);
    EXPECT_EQ(readFile(dir / "zavod.dat"), before) << c.opened << " -> " << c.chosen;
  }
}

TEST_F(RaceList, UlozitJakoWithoutASourceLeavesTheChosenFileAsItWas) {
  // With no working file, or one that is gone, there is nothing to copy:
  // the chosen file is not emptied for nothing, nor made, and the window
  // goes on with the file it had rather than with a name without a race.
  const Bytes kept = bytesOf({kJan});
  writeFile(dir / "kopie.dat", kept);
  for (const char* source : {"", "chybi.dat"}) {
    SCOPED_TRACE(source);
    s.Otevrit(std::string(source));
    for (const char* chosen : {"kopie.dat", "nova.dat"}) {
      s.Otevrit(std::string(source));
      EXPECT_EQ(test::fileErrorOf([&] { s.UlozitJako(dir / chosen); }).cislo(), ENOENT);
      // The name may change only once the source could be opened; otherwise the list would point
      // at a file without a race.
      EXPECT_EQ(s.soubor(), source);
      EXPECT_FALSE(s.zmeneno());
    }
    EXPECT_EQ(readFile(dir / "kopie.dat"), kept);
    EXPECT_FALSE(test::exists(dir / "nova.dat"));
  }
}

}  // namespace
}  // namespace zorvely
