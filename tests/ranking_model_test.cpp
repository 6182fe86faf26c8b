// Seradit against a model: a stable sort by points, most points first.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "racelist/race_list.h"
#include "tests/temp_dir.h"

namespace zorvely {
namespace {

// Runs of 2, 3 and 7 records put many run boundaries into small files.
class RankingModel : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RankingModel, EqualsAStableSortByPointsDescending) {
  test::TempDir dir;
  std::mt19937 random(20261216);
  for (int round = 0; round < 300; ++round) {
    const int n = static_cast<int>(random() % 61);
    std::vector<Tzaznam> records;
    for (int i = 0; i < n; ++i) {
      // Few distinct points, so that ties are common; the names tell the
      // competitors apart.
      Tzaznam z = test::zaznam("c" + std::to_string(i), "", static_cast<int>(random() % 7) - 3);
      z.mezera = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
      records.push_back(z);
    }
    const std::string name = dir / "z.dat";
    test::writeFile(name, test::bytesOf(records));

    std::stable_sort(records.begin(), records.end(),
                     [](const Tzaznam& a, const Tzaznam& b) { return a.body > b.body; });
    Tseznam s(posixFileSystem(), GetParam());
    s.Otevrit(name);
    s.Seradit();
    ASSERT_EQ(test::readFile(name), test::bytesOf(records)) << "round " << round << ", n " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, RankingModel,
                         ::testing::Values(std::size_t{2}, std::size_t{3}, std::size_t{7},
                                           Tseznam::kZaznamuVDavce));

}  // namespace
}  // namespace zorvely
