// Damaged and hostile race files: a clear Czech error or a sensible reading,
// never a crash and never a write the organiser did not ask for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "racelist/damaged_records.h"
#include "racelist/errors.h"
#include "racelist/race_list.h"
#include "tests/support/file_error.h"
#include "tests/support/race_file.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::readFile;
using test::zaznam;

class HostileFiles : public test::OpenedRaceFile {};

TEST_F(HostileFiles, APipeIsRefusedAndNothingIsWrittenIntoIt) {
  const std::string fifo = dir / "roura";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // a reader on the other end that must receive nothing from us
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  test::writeFile(dir / "z.dat", bytesOf({zaznam("Jan", "Novák", 1)}));
  const std::function<void()> commands[] = {
      [&] {
        s.Otevrit(fifo);
        s.Radky([](auto) {}, [](auto&) {});
      },
      [&] {
        s.Otevrit(fifo);
        s.Pridat("Jan", "Novák");
      },
      [&] {
        s.Otevrit(fifo);
        s.Seradit();
      },
      [&] {
        s.Otevrit(dir / "z.dat");
        s.UlozitJako(fifo);
      },
  };
  for (const auto& command : commands) {
    const ChybaSouboru e = test::fileErrorOf(command);
    EXPECT_EQ(e.cislo(), ESPIPE);
    EXPECT_EQ(std::string(e.what()), "Není to obyčejný soubor: " + fifo);
  }
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0);  // end of file: nothing was ever written
  ::close(reader);
}

TEST_F(HostileFiles, DevNullReadsAsAnEmptyList) {
  s.Otevrit("/dev/null");
  int lines = 0;
  std::uint64_t counted = 99;
  EXPECT_EQ(s.Radky([&](std::uint64_t n) { counted = n; }, [&](auto&) { ++lines; }), Zprava::zadna);
  EXPECT_EQ(counted, 0u);
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(s.Odebrat(1), (Vysledek{Zprava::vyberZavodnika, false}));
}

// A device node is shared by everyone and holds no list: "Uložit jako..."
// over it refuses rather than rename a copy over the node.
TEST_F(HostileFiles, ADeviceIsNeverReplaced) {
  const std::string node = dir / "null";
  if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node: " << std::strerror(errno);
  }
  // A container may let a node be made but not opened.
  if (const int fd = ::open(node.c_str(), O_RDONLY); fd < 0) {
    GTEST_SKIP() << "cannot open a device node: " << std::strerror(errno);
  } else {
    ::close(fd);
  }
  test::writeFile(dir / "z.dat", bytesOf({zaznam("Jan", "Novák", 1)}));
  s.Otevrit(dir / "z.dat");
  const ChybaSouboru e = test::fileErrorOf([&] { s.UlozitJako(node); });
  EXPECT_EQ(e.cislo(), ESPIPE);
  EXPECT_EQ(std::string(e.what()), "Není to obyčejný soubor: " + node);
  struct stat st;
  ASSERT_EQ(::stat(node.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the node was replaced";
  EXPECT_EQ(test::namesIn(dir.path()), (std::set<std::string>{"null", "z.dat"}));
}

TEST_F(HostileFiles, DamagedBytesStayUntouchedUnlessTheirFieldIsRewritten) {
  Tzaznam::Bajty damaged;
  for (std::size_t i = 0; i < damaged.size(); ++i)
    damaged[i] = static_cast<std::uint8_t>(0xC8 + i);
  damaged[0] = 200;   // first name length
  damaged[21] = 255;  // surname length
  const Bytes before(damaged.begin(), damaged.end());
  openWith(before);

  std::vector<std::string> lines;
  s.Radky([](auto) {}, [&](const std::string& l) { lines.push_back(l); });
  ASSERT_EQ(lines.size(), 1u);  // twenty characters of each name, no more

  // Points are not written into a damaged record; its repair keeps every
  // byte but the names'.
  EXPECT_THROW(s.Bodovat(1, "7"), ChybaPoskozenehoZaznamu);
  EXPECT_EQ(readFile(dir / "z.dat"), before);

  s.Prejmenovat(1, "Jan", "Novák");
  const Bytes after = readFile(dir / "z.dat");
  EXPECT_EQ(after[0], 3);
  EXPECT_EQ(after[21], 5);
  EXPECT_TRUE(std::equal(after.begin() + 42, after.end(), before.begin() + 42));
}

TEST_F(HostileFiles, AFileCutByAnotherProgramBetweenCommands) {
  openWith(bytesOf({zaznam("A", "", 1), zaznam("B", "", 2), zaznam("C", "", 3)}));
  ASSERT_EQ(::truncate((dir / "z.dat").c_str(), 48 + 20), 0);
  // the list the organiser saw had 3 rows; the file now has 1 whole record
  EXPECT_EQ(s.Odebrat(3), (Vysledek{Zprava::vyberZavodnika, false}));
  EXPECT_EQ(s.Bodovat(2, "5"), (Vysledek{Zprava::vyberZavodnika, true}));
  EXPECT_EQ(readFile(dir / "z.dat").size(), 68u);
  EXPECT_EQ(s.Odebrat(1), (Vysledek{Zprava::zadna, true}));
  EXPECT_EQ(readFile(dir / "z.dat"), Bytes{});
}

TEST_F(HostileFiles, AFileDeletedAfterItWasOpened) {
  openWith(bytesOf({zaznam("A", "", 1)}));
  s.Pridat("B", "");
  ASSERT_EQ(::unlink((dir / "z.dat").c_str()), 0);
  EXPECT_EQ(test::fileErrorOf([&] { s.Pridat("C", ""); }).cislo(), ENOENT);
  EXPECT_FALSE(test::exists(dir / "z.dat"));  // nothing re-created it
}

// Peak resident memory of this process in KiB.
long peakKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(HostileFiles, AHugeFileIsListedWithoutLoadingIt) {
  // 480 MB of records and 5 stray bytes, sparse on disk.
  const std::uint64_t records = 10'000'000;
  const std::string name = dir / "velky.dat";
  const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(records * 48 + 5)), 0);
  ::close(fd);
  s.Otevrit(name);

  const long before = peakKiB();
  struct Enough {};
  std::uint64_t counted = 0;
  int lines = 0;
  EXPECT_THROW(s.Radky([&](std::uint64_t n) { counted = n; },
                       [&](const std::string&) {
                         if (++lines == 1000)
                           throw Enough{};
                       }),
               Enough);
  EXPECT_EQ(counted, records);
  EXPECT_LT(peakKiB() - before, 16 * 1024) << "listing grew the process by more than 16 MiB";

  s.Pridat("Jan", "Novák");
  struct stat st;
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), (records + 1) * 48);
}

TEST_F(HostileFiles, RankingAFileLargerThanItsMemoryStaysWithinIt) {
  // 19 MB of records, several sort runs, written and checked a block at a
  // time so that the test itself stays small.
  constexpr int kRecords = 400'000;
  constexpr int kBlock = 10'000;
  const std::string name = dir / "velky.dat";
  std::mt19937 random(7);
  {
    std::ofstream out(name, std::ios::binary);
    for (int i = 0; i < kRecords; i += kBlock) {
      std::vector<Tzaznam> block;
      for (int j = i; j < i + kBlock; ++j) {
        block.push_back(zaznam(std::to_string(j), "", static_cast<int>(random() % 50) - 25));
      }
      const Bytes bytes = bytesOf(block);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
  }
  s.Otevrit(name);
  const long before = peakKiB();
  s.Seradit();
  EXPECT_LT(peakKiB() - before, 16 * 1024) << "ranking grew the process by more than 16 MiB";

  // Most points first, equal points in their former order, nobody lost.
  std::ifstream in(name, std::ios::binary);
  std::vector<bool> seen(kRecords);
  std::pair<std::int32_t, int> previous{INT32_MAX, -1};
  Tzaznam::Bajty b;
  int count = 0;
  while (in.read(reinterpret_cast<char*>(b.data()), b.size())) {
    const Tzaznam z = Tzaznam::zBajtu(b);
    const int index = std::stoi(z.jmeno.text());
    ASSERT_TRUE(z.body < previous.first || (z.body == previous.first && index > previous.second))
        << "record " << count;
    ASSERT_FALSE(seen[index]);
    seen[index] = true;
    previous = {z.body, index};
    ++count;
  }
  EXPECT_EQ(count, kRecords);
}

}  // namespace
}  // namespace zorvely
