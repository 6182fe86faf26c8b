// The memory the race list's commands hold at once, counted at every
// allocation rather than read from the process's resident size, which page
// cache and the allocator's own keeping blur: ranking holds about 4 MiB of
// records and sort keys and 4 MiB of merge buffers, the other commands move
// records in 64 KiB batches, whatever the file's size.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "racelist/race_list.h"
#include "racelist/ranking.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace {

// Live bytes and their peak since the last reset; each block carries its
// size in front of it.
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};
constexpr std::size_t kHlavicka = alignof(std::max_align_t);

void* vezmi(std::size_t n) {
  void* p = std::malloc(n + kHlavicka);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  *static_cast<std::size_t*>(p) = n;
  const std::size_t now = live += n;
  std::size_t seen = peak;
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(p) + kHlavicka;
}

void vrat(void* p) noexcept {
  if (p == nullptr) {
    return;
  }
  char* blok = static_cast<char*>(p) - kHlavicka;
  live -= *reinterpret_cast<std::size_t*>(blok);
  std::free(blok);
}

}  // namespace

void* operator new(std::size_t n) {
  return vezmi(n);
}
void* operator new[](std::size_t n) {
  return vezmi(n);
}
void operator delete(void* p) noexcept {
  vrat(p);
}
void operator delete[](void* p) noexcept {
  vrat(p);
}
void operator delete(void* p, std::size_t) noexcept {
  vrat(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  vrat(p);
}

namespace zorvely {
namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = kKiB * kKiB;
// A 64 KiB batch of records, and room for what goes with it: less than a
// second batch, so that a batch grown twice as large shows.
constexpr std::size_t kDavka = 96 * kKiB;

// The most the command held at once beyond what was live before it.
std::size_t peakOf(const std::function<void()>& command) {
  const std::size_t before = live;
  peak = before;
  command();
  return peak - before;
}

TEST(HeapPeak, CommandsHoldBoundedMemoryWhateverTheFileSize) {
  // 250 000 competitors, 12 MB: several sort runs, merged.
  constexpr int kRecords = 250'000;
  test::TempDir dir;
  const std::string name = dir / "velky.dat";
  {
    std::ofstream out(name, std::ios::binary);
    for (int i = 0; i < kRecords; i += 10'000) {
      std::vector<Tzaznam> block;
      for (int j = i; j < i + 10'000; ++j) {
        block.push_back(test::zaznam(std::to_string(j), "", (j * 7919) % 100));
      }
      const test::Bytes bytes = test::bytesOf(block);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
  }
  Tseznam s;
  s.Otevrit(name);
  // The same list sorted in runs of 1000 records: 250 runs, merged 64 at a
  // time in several passes, each run through its own 64 KiB buffer.
  std::filesystem::copy_file(name, dir / "behy.dat");
  Pamet kratkeBehy;
  kratkeBehy.zaznamuVBehu = 1000;
  Tseznam behy(posixFileSystem(), kratkeBehy);
  behy.Otevrit(dir / "behy.dat");
  // The step of the command before, for Zpět and Znovu.
  std::optional<Zmena> zmena;
  const struct {
    const char* command;
    std::function<void()> run;
    std::size_t limit;
  } commands[] = {
      {"listing", [&] { s.Radky([](std::uint64_t) {}, [](const std::string&) {}); }, kDavka},
      {"Pridat", [&] { s.Pridat("Jan", "Novák"); }, kDavka},
      {"Bodovat", [&] { s.Bodovat(2, "12"); }, kDavka},
      // 4 MiB of records and sort keys; then at most 64 merge buffers of
      // 64 KiB, 4 MiB, once the sorted runs are freed
      {"Seradit",
       [&] {
         s.Seradit();
         zmena = s.VezmiZmenu();
       },
       4 * kMiB + 512 * kKiB},
      {"Zpět of Seradit", [&] { s.Vratit(*zmena); }, kDavka},
      {"Znovu of Seradit", [&] { s.Zopakovat(*zmena); }, 4 * kMiB + 512 * kKiB},
      {"Seradit merging 64 runs at a time", [&] { behy.Seradit(); }, 4 * kMiB + 512 * kKiB},
      {"Odebrat",
       [&] {
         s.Odebrat(1);
         zmena = s.VezmiZmenu();
       },
       kDavka},
      {"Zpět of Odebrat", [&] { s.Vratit(*zmena); }, kDavka},
      {"Znovu of Odebrat", [&] { s.Zopakovat(*zmena); }, kDavka},
      {"UlozitJako", [&] { s.UlozitJako(dir / "kopie.dat"); }, kDavka},
  };
  for (const auto& c : commands) {
    const std::size_t held = peakOf(c.run);
    EXPECT_LE(held, c.limit) << c.command << " held " << held / 1024 << " KiB at once";
  }
}

}  // namespace
}  // namespace zorvely
