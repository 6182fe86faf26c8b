// Seradit against a model: a stable sort by points, most points first.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "racelist/race_list.h"
#include "tests/support/memory_sizes.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace zorvely {
namespace {

using test::Sizes;

// The parameter holds memory sizes, which may change how the ranking is carried out but never its
// result.
class RankingModel : public ::testing::TestWithParam<Sizes> {};

TEST_P(RankingModel, EqualsAStableSortByPointsDescending) {
  test::TempDir dir;
  // A fixed seed built anew in each test gives every size the same 300 lists, and a failing round
  // can be repeated.
  std::mt19937 random(20261216);
  for (int round = 0; round < 300; ++round) {
    const int n = static_cast<int>(random() % 61);
    std::vector<Tzaznam> records;
    for (int i = 0; i < n; ++i) {
      // Few distinct points, so that ties are common; the names tell the
      // competitors apart.
      Tzaznam z = test::zaznam("c" + std::to_string(i), "", static_cast<int>(random() % 7) - 3);
      // Random gap bytes must travel with their record, so the byte comparison below also covers
      // data that has no meaning.
      z.mezera = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
      records.push_back(z);
    }
    const std::string name = dir / "z.dat";
    test::writeFile(name, test::bytesOf(records));

    // The strict comparison leaves equal points in file order, which is the rule for ties that
    // Seradit has to match.
    std::stable_sort(records.begin(), records.end(),
                     [](const Tzaznam& a, const Tzaznam& b) { return a.body > b.body; });
    Tseznam s(posixFileSystem(), GetParam().pamet);
    s.Otevrit(name);
    s.Seradit();
    ASSERT_EQ(test::readFile(name), test::bytesOf(records)) << "round " << round << ", n " << n;
  }
}

// The first three settings stay below the 60 records a round may have, so longer lists exceed
// their limits; the last uses the defaults.
const Sizes kSizes[] = {
    {"batch2run2merge2", {.zaznamuVDavce = 2, .zaznamuVBehu = 2, .behuNaSliti = 2}},
    {"batch3run5merge3", {.zaznamuVDavce = 3, .zaznamuVBehu = 5, .behuNaSliti = 3}},
    {"batch7run16merge64", {.zaznamuVDavce = 7, .zaznamuVBehu = 16, .behuNaSliti = 64}},
    {"default", {}},
};

INSTANTIATE_TEST_SUITE_P(Sizes, RankingModel, ::testing::ValuesIn(kSizes), test::nameOf<Sizes>);

}  // namespace
}  // namespace zorvely
