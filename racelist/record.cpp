/*
 * Converts a competitor between its 48 bytes on disk and a Tzaznam, and builds the listing text.
 * Reading and writing share one set of offsets, so both directions must change together. Names
 * stay in their stored encoding until text() or nastav() converts them.
 */
#include "racelist/record.h"

#include "racelist/cp1250.h"

namespace zorvely {
namespace {

constexpr std::size_t kJmeno = 0;
constexpr std::size_t kPrijmeni = 21;
constexpr std::size_t kMezera = 42;
constexpr std::size_t kBody = 44;
// Each name takes a length byte plus 20 characters: 0 + 1 + 20 = 21, then 21 + 1 + 20 = 42.
static_assert(kPrijmeni == kJmeno + 1 + kMistoJmena);
static_assert(kMezera == kPrijmeni + 1 + kMistoJmena);
static_assert(kBody + 4 == kDelkaZaznamu);

PoleJmena ctiPole(std::span<const std::uint8_t, kDelkaZaznamu> b, std::size_t od) {
  PoleJmena pole;
  pole.delka = b[od];
  // Copies all 20 bytes whatever the length says, so leftovers behind a short name survive a
  // rewrite.
  std::copy_n(b.begin() + od + 1, kMistoJmena, pole.znaky.begin());
  return pole;
}

void zapisPole(const PoleJmena& pole, std::span<std::uint8_t, kDelkaZaznamu> b, std::size_t od) {
  b[od] = pole.delka;
  std::copy(pole.znaky.begin(), pole.znaky.end(), b.begin() + od + 1);
}

}  // namespace

std::string PoleJmena::text() const {
  return z1250(std::span(znaky).first(pouzito()));
}

void PoleJmena::nastav(std::string_view utf8) {
  const std::string bajty = na1250(utf8, kMistoJmena);
  // Clearing first keeps the tail of a longer old name out of the file.
  znaky.fill(0);
  std::copy(bajty.begin(), bajty.end(), znaky.begin());
  delka = static_cast<std::uint8_t>(bajty.size());
}

Tzaznam Tzaznam::zBajtu(std::span<const std::uint8_t, kDelkaZaznamu> b) {
  Tzaznam z;
  z.jmeno = ctiPole(b, kJmeno);
  z.prijmeni = ctiPole(b, kPrijmeni);
  z.mezera = {b[kMezera], b[kMezera + 1]};
  z.body = bodyZBajtu(b);
  return z;
}

std::int32_t Tzaznam::bodyZBajtu(std::span<const std::uint8_t, kDelkaZaznamu> b) {
  // Widened before shifting, since a high byte of 0x80 or more would overflow a signed int; F4 FF
  // FF FF gives -12.
  const std::uint32_t u = std::uint32_t{b[kBody]} | std::uint32_t{b[kBody + 1]} << 8 |
                          std::uint32_t{b[kBody + 2]} << 16 | std::uint32_t{b[kBody + 3]} << 24;
  return static_cast<std::int32_t>(u);
}

void Tzaznam::doBajtu(std::span<std::uint8_t, kDelkaZaznamu> b) const {
  zapisPole(jmeno, b, kJmeno);
  zapisPole(prijmeni, b, kPrijmeni);
  b[kMezera] = mezera[0];
  b[kMezera + 1] = mezera[1];
  const auto u = static_cast<std::uint32_t>(body);
  for (std::size_t i = 0; i < 4; ++i) {
    b[kBody + i] = static_cast<std::uint8_t>(u >> (8 * i));
  }
}

Tzaznam::Bajty Tzaznam::bajty() const {
  // Left uninitialised because doBajtu fills all 48 bytes.
  Bajty b;
  doBajtu(b);
  return b;
}

std::string textBodu(std::int32_t body) {
  return std::to_string(body);
}

std::string radkaVypisu(std::uint64_t k, const Tzaznam& z) {
  std::string radka = std::to_string(k);
  radka += ". ";
  radka += z.jmeno.text();
  radka += ' ';
  radka += z.prijmeni.text();
  // An empty surname still leaves both spaces around it.
  radka += ' ';
  radka += textBodu(z.body);
  return radka;
}

}  // namespace zorvely
