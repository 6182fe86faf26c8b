// What the window asks before a command empties or replaces a file: whether
// two names reach one file, and how many competitors a file holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "racelist/errors.h"
#include "racelist/race_list.h"
#include "tests/support/file_error.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace zorvely {
namespace {

using test::bytesOf;
using test::zaznam;
using test::operator+;

TEST(ReplacedFiles, WhetherTwoNamesReachOneFile) {
  test::TempDir dir;
  test::CurrentDir here(dir.path());
  test::writeFile(dir / "z.dat", {});
  test::writeFile(dir / "y.dat", {});
  std::filesystem::create_directory(dir / "sub");
  ASSERT_EQ(::symlink("z.dat", (dir / "odkaz.dat").c_str()), 0);
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"z.dat", dir / "z.dat", true},
      {"z.dat", dir / "sub/../z.dat", true},
      {"z.dat", dir / "odkaz.dat", true},
      {"z.dat", "y.dat", false},
      {"novy.dat", dir / "novy.dat", true},  // neither exists yet
      {"novy.dat", dir / "sub/novy.dat", false},
      {"novy.dat", dir / "chybi/novy.dat", false},
      {"", dir / "z.dat", false},  // no working file
  };
  Tseznam s;
  for (const Case& c : cases) {
    EXPECT_EQ(s.JeTentyzSoubor(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(s.JeTentyzSoubor(c.b, c.a), c.same) << c.b << " " << c.a;
  }
}

}  // namespace
}  // namespace zorvely
