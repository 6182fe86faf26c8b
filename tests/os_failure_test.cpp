// Failures that come from the operating system itself, not from injection.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "racelist/errors.h"
#include "racelist/race_list.h"
#include "tests/temp_dir.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::zaznam;

// Runs f and returns the file error it throws.
template <class F>
ChybaSouboru fileErrorOf(F&& f) {
  try {
    f();
  } catch (const ChybaSouboru& e) {
    return e;
  }
  ADD_FAILURE() << "no file error";
  return ChybaSouboru("", 0);
}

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

TEST(OsFailure, ReadOnlyFileCannotBeOpenedAtAll) {
  test::TempDir dir;
  const std::string name = dir / "z.dat";
  const Bytes before = bytesOf({zaznam("Jan", "Novák", 1)});
  test::writeFile(name, before);
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);

  // Root opens anything, so the check runs in a child that drops to nobody.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(10);
    }
    if (::geteuid() == 0) {
      ::_exit(11);
    }
    Tseznam s;
    s.Otevrit(name);
    int failures = 0;
    try {
      s.Radky([](std::uint64_t) {}, [](const std::string&) {});
    } catch (const ChybaSouboru& e) {
      failures += e.cislo() == EACCES && std::strncmp(e.what(), "Přístup odepřen: ", 18) == 0;
    }
    try {
      s.Pridat("Eva", "Malá");
    } catch (const ChybaSouboru& e) {
      failures += e.cislo() == EACCES;
    }
    ::_exit(failures == 2 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 10) << "could not drop to an unprivileged user";
  ASSERT_NE(WEXITSTATUS(status), 11) << "still root after dropping privileges";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a read-only file was opened, or not with EACCES";
  EXPECT_EQ(test::readFile(name), before);
}

}  // namespace
}  // namespace zorvely
