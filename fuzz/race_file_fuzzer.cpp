// Arbitrary race-file bytes run through every command of the race list with
// chosen arguments. After each command the file must hold exactly what the
// command's steps leave: the length, the untouched records byte for byte, a
// stable descending order after ranking, the others' bytes and order after a
// deletion; a file with a damaged record (a name length above 20) refused by
// both, unchanged.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "racelist/damaged_records.h"
#include "racelist/errors.h"
#include "racelist/points_text.h"
#include "racelist/race_list.h"
#include "racelist/record.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using zorvely::kDelkaZaznamu;
using zorvely::Tzaznam;
using zorvely::Vysledek;
using zorvely::Zprava;

// Aborts in every build, where assert would vanish under NDEBUG, and the abort is what the fuzzer
// reports as a finding.
void check(bool ok) {
  if (!ok)
    std::abort();
}

const std::string& folder() {
  // In memory where the machine has it: every command flushes to the disk,
  // which would spend the fuzzing time waiting for it. Never destroyed, so
  // that the clean-up at exit can still name it.
  static const std::string& path = *new std::string([] {
    // mkdtemp writes the chosen name over the X's and returns a pointer into the same array. The
    // templates must therefore be writable arrays, and the name is copied into a string before
    // they go out of scope.
    char shm[] = "/dev/shm/zorvely-fuzz-XXXXXX";
    char tmp[] = "/tmp/zorvely-fuzz-XXXXXX";
    const char* made = ::mkdtemp(shm);
    if (made == nullptr) {
      made = ::mkdtemp(tmp);
    }
    check(made != nullptr);
    // Registered within the initialiser, so once per process. The handler calls folder() again at
    // exit, when the path has long been set.
    std::atexit([] { std::filesystem::remove_all(folder()); });
    return std::string(made);
  }());
  return path;
}

// Replaces the whole content: O_TRUNC drops what an earlier input left, so nothing carries over
// from one run to the next. One write has to take all the bytes.
void writeAll(const std::string& name, const Bytes& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  check(fd >= 0);
  check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// Opens the file by name each time, so the checks compare what is in the file and not what the
// list believes is there.
Bytes readAll(const std::string& name) {
  Bytes bytes;
  const int fd = ::open(name.c_str(), O_RDONLY);
  check(fd >= 0);
  std::uint8_t buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

// Needs i below the number of whole records, since nothing here checks it against the size of
// bytes.
Tzaznam recordAt(const Bytes& bytes, std::size_t i) {
  return Tzaznam::zBajtu(std::span<const std::uint8_t, kDelkaZaznamu>(
      bytes.data() + i * kDelkaZaznamu, kDelkaZaznamu));
}

Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string name = folder() + "/z.dat";
  const std::string copy = folder() + "/kopie.dat";
  const std::string file = input.ConsumeRandomLengthString(4096);
  writeAll(name, Bytes(file.begin(), file.end()));
  // Small batches and sort runs, so that ranking merges runs in several
  // passes even in small files.
  zorvely::Pamet pamet;
  pamet.zaznamuVDavce = input.ConsumeIntegralInRange<std::size_t>(1, 9);
  pamet.zaznamuVBehu = input.ConsumeIntegralInRange<std::size_t>(2, 9);
  pamet.behuNaSliti = input.ConsumeIntegralInRange<std::size_t>(2, 5);
  zorvely::Tseznam s(zorvely::posixFileSystem(), pamet);
  s.Otevrit(name);

  // At most eight commands, fewer when the input runs out. The list and its file live on from step
  // to step, so a command also meets what the earlier ones left.
  for (int step = 0; step < 8 && input.remaining_bytes() > 0; ++step) {
    const Bytes before = readAll(name);
    // Whole records only. A file of 100 bytes has two records of 48 bytes and 4 loose bytes at its
    // end, and the commands treat that tail differently.
    const std::size_t n = before.size() / kDelkaZaznamu;
    // Reaches one past the valid numbers 1 to n at the upper end and two below them, 0 and -1, so
    // that refusing a bad number is tried too. In an empty file no number is valid.
    const std::int64_t k =
        input.ConsumeIntegralInRange<std::int64_t>(-1, static_cast<std::int64_t>(n) + 1);
    const bool valid = k >= 1 && static_cast<std::size_t>(k) <= n;
    // The 0-based place of record k. The 0 for an invalid number is a filler: each use below comes
    // after valid has been tested.
    const std::size_t p = valid ? static_cast<std::size_t>(k - 1) : 0;
    const std::string a = input.ConsumeRandomLengthString(40);
    const std::string b = input.ConsumeRandomLengthString(40);
    const bool wasChanged = s.zmeneno();
    // A name length above 20: every command that writes refuses the file
    // unchanged, but for the correction of a damaged record.
    std::size_t damaged = 0;
    // Goes from the last record to the first, so the value that stays is the lowest damaged
    // number, the one the exception must name. The two length bytes are at offsets 0 and 21, as
    // each name takes 1 + 20 bytes.
    for (std::size_t i = n; i-- > 0;) {
      if (before[i * kDelkaZaznamu] > 20 || before[i * kDelkaZaznamu + 21] > 20)
        damaged = i + 1;
    }
    // Deletion looks at the file only once a competitor is chosen.
    const auto refused = [&](auto command, bool looks = true) {
      // Gives true when the command was refused, and the case then ends. A refusal must name the
      // first damaged record and leave both the file and the changed flag as they were.
      try {
        command();
      } catch (const zorvely::ChybaPoskozenehoZaznamu& e) {
        check(looks && damaged != 0 && e.k() == damaged);
        check(readAll(name) == before && s.zmeneno() == wasChanged);
        return true;
      }
      // The reverse also holds: a command that looks at the file may return normally only when no
      // record is damaged.
      check(!looks || damaged == 0);
      return false;
    };

    switch (input.ConsumeIntegralInRange(0, 6)) {
      case 0: {  // listing
        std::size_t lines = 0;
        // Not wrapped in refused, because damage does not stop a listing. An exception here would
        // escape and end the run. The count has to match the number of lines delivered.
        check(s.Radky([&](std::uint64_t count) { check(count == n); },
                      [&](const std::string&) { ++lines; }) == Zprava::zadna);
        check(lines == n && readAll(name) == before && s.zmeneno() == wasChanged);
        break;
      }
      case 1: {  // append
        Vysledek result;
        if (refused([&] { result = s.Pridat(a, b); }))
          break;
        check(result == (Vysledek{Zprava::zadna, true}));
        const Bytes after = readAll(name);
        // The new record goes where the whole records end, over any loose tail: 100 bytes become
        // 144, not 148.
        check(after.size() == (n + 1) * kDelkaZaznamu);
        check(slice(after, 0, n * kDelkaZaznamu) == slice(before, 0, n * kDelkaZaznamu));
        const Tzaznam z = recordAt(after, n);
        // A new competitor starts with zero points and a zeroed gap. The texts may be up to 40
        // bytes long, yet each stored length stays within 20.
        check(z.body == 0 && z.mezera[0] == 0 && z.mezera[1] == 0);
        check(z.jmeno.delka <= 20 && z.prijmeni.delka <= 20);
        break;
      }
      case 2: {  // correction
        // Correcting the damaged record itself is let through, even when other records are damaged
        // as well, so for that one looks is false.
        const bool repair =
            valid && (before[p * kDelkaZaznamu] > 20 || before[p * kDelkaZaznamu + 21] > 20);
        Vysledek result;
        if (refused([&] { result = s.Prejmenovat(k, a, b); }, valid && !repair))
          break;
        const Bytes after = readAll(name);
        check(after.size() == before.size());
        if (!valid) {
          // For an invalid number the second member is true here but false in a deletion. The file
          // stays as it was in both.
          check(result == (Vysledek{Zprava::vyberZavodnika, true}) && after == before);
          check(s.zmeneno() == wasChanged);
          break;
        }
        const std::size_t from = p * kDelkaZaznamu, to = from + kDelkaZaznamu;
        check(slice(after, 0, from) == slice(before, 0, from));
        check(slice(after, to, after.size()) == slice(before, to, before.size()));
        // points and gap stay; the names are the new ones
        check(slice(after, to - 6, to) == slice(before, to - 6, to));
        zorvely::PoleJmena jmeno, prijmeni;
        // The expected names come from the same field conversion, so cutting to 20 and replacing
        // characters need no second model here.
        jmeno.nastav(a);
        prijmeni.nastav(b);
        check(recordAt(after, p).jmeno == jmeno && recordAt(after, p).prijmeni == prijmeni);
        check(s.zmeneno());
        break;
      }
      case 3: {  // deletion
        Vysledek result;
        if (refused([&] { result = s.Odebrat(k); }, valid))
          break;
        const Bytes after = readAll(name);
        if (!valid) {
          check(result == (Vysledek{Zprava::vyberZavodnika, false}) && after == before);
          break;
        }
        // Starts from the whole records, so a deletion also drops the loose tail: 100 bytes with
        // record 1 deleted leave the 48 bytes of record 2.
        Bytes expected = slice(before, 0, n * kDelkaZaznamu);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(p * kDelkaZaznamu),
                       expected.begin() + static_cast<std::ptrdiff_t>((p + 1) * kDelkaZaznamu));
        check(after == expected && s.zmeneno());
        break;
      }
      case 4: {  // points
        // Converted beforehand, outside the list. An empty value means that the text is no valid
        // number and the command has to throw.
        std::optional<std::int32_t> value;
        try {
          value = zorvely::prevedBody(a);
        } catch (const zorvely::ChybaPrevodu&) {
        }
        // Starts from the whole file, tail included, since setting points may change four bytes
        // and nothing else. It stays equal to before when the number or the text is bad.
        Bytes expected = before;
        if (refused(
                [&] {
                  // The conversion error is caught inside the command, so refused sees a normal
                  // return and still demands an undamaged file. Damage must therefore be reported
                  // ahead of a bad text.
                  try {
                    const Vysledek result = s.Bodovat(k, a);
                    check(valid == (result == Vysledek{Zprava::zadna, true}));
                    if (valid) {
                      check(value.has_value());
                      const auto bits = static_cast<std::uint32_t>(*value);
                      // Points are stored lowest byte first from offset 44: 1000 is 0x3E8 and
                      // gives E8 03 00 00. Going through uint32_t makes the shifts well defined
                      // for negative points.
                      for (int i = 0; i < 4; ++i) {
                        expected[p * kDelkaZaznamu + 44 + i] =
                            static_cast<std::uint8_t>(bits >> (8 * i));
                      }
                    }
                  } catch (const zorvely::ChybaPrevodu&) {
                    check(valid && !value && s.zmeneno() == wasChanged);
                  }
                },
                valid))
          break;
        check(readAll(name) == expected);
        break;
      }
      case 5: {  // ranking
        Vysledek result;
        if (refused([&] { result = s.Seradit(); }))
          break;
        check(result == (Vysledek{Zprava::zadna, true}));
        const Bytes after = readAll(name);
        check(after.size() == before.size());
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i)
          order[i] = i;
        // Sorts record numbers, not records. The strict comparison leaves equal points in file
        // order: points 5, 9, 5 give the order 1, 0, 2.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
          return recordAt(before, x).body > recordAt(before, y).body;
        });
        Bytes expected;
        for (std::size_t i : order) {
          const auto r = slice(before, i * kDelkaZaznamu, (i + 1) * kDelkaZaznamu);
          expected.insert(expected.end(), r.begin(), r.end());
        }
        // Ranking keeps the loose tail behind the sorted records, unlike append and deletion.
        expected.insert(expected.end(),
                        before.begin() + static_cast<std::ptrdiff_t>(n * kDelkaZaznamu),
                        before.end());
        check(after == expected && s.zmeneno());
        break;
      }
      case 6: {  // save as, then back to the first file
        // The copy receives the whole records without the tail, and the list then works on the
        // copy. Reopening the first file is needed because the next step reads its starting bytes
        // from there.
        s.UlozitJako(copy);
        check(readAll(copy) == slice(before, 0, n * kDelkaZaznamu));
        check(readAll(name) == before && s.soubor() == copy && s.zmeneno() == wasChanged);
        s.Otevrit(name);
        break;
      }
    }
  }
  return 0;
}
