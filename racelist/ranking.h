#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "racelist/record.h"
#include "racelist/record_file.h"

namespace zorvely {

// How much of a race file the commands hold in memory at once.
struct Pamet {
  // Records moved by one read or write when going through a file (64 KiB).
  std::size_t zaznamuVDavce = 65536 / kDelkaZaznamu;
  // Records the ranking sorts in memory at once: each costs its 48 bytes and
  // an 8-byte sort key, 4 MiB in all. Larger files are sorted in runs of
  // this size that are then merged.
  std::size_t zaznamuVBehu = (std::size_t{4} << 20) / (kDelkaZaznamu + 8);
  // Runs merged at once, each through a buffer of zaznamuVDavce records
  // (4 MiB in all); more runs are merged in several passes.
  std::size_t behuNaSliti = 64;
};

// Orders the first n records of `zdroj` by points, most points first, equal
// points keeping their order, each record's bytes travelling whole. Returns
// nothing when they already stand in that order; otherwise a replacement of
// `zdroj` holding the n records in order, for the caller to finish and
// commit. `zdroj` itself is only read, each record once: prectene(zaznamy, p)
// sees every run of records from record p on as it is read, before anything
// is written, and may stop the ranking by throwing.
std::unique_ptr<Replacement> seradZaznamy(
    RecordFile& zdroj, std::uint64_t n, const Pamet& pamet,
    const std::function<void(std::span<const std::uint8_t> zaznamy, std::uint64_t p)>& prectene);

}  // namespace zorvely
