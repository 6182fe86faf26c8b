#include "racelist/race_list.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "racelist/points_text.h"
#include "racelist/record.h"

namespace zorvely {
namespace {

constexpr Vysledek kNeexistuje{Zprava::souborNeexistuje, false};
constexpr Vysledek kVypsat{Zprava::zadna, true};

Tzaznam ctiZaznam(RecordFile& f, std::uint64_t p) {
  Tzaznam::Bajty b;
  f.read(p, b);
  return Tzaznam::zBajtu(b);
}

void zapisZaznam(RecordFile& f, std::uint64_t p, const Tzaznam& z) {
  f.write(p, z.bajty());
}

bool platne(std::int64_t k, std::uint64_t n) {
  return k >= 1 && static_cast<std::uint64_t>(k) <= n;
}

}  // namespace

std::string_view textZpravy(Zprava zprava) {
  switch (zprava) {
    case Zprava::souborNeexistuje:
      return "Soubor neexistuje";
    case Zprava::vyberZavodnika:
      return "vyber závodníka";
    case Zprava::zadna:
      break;
  }
  return {};
}

Zprava Tseznam::Radky(const std::function<void(std::uint64_t)>& poSecteni,
                      const std::function<void(const std::string&)>& radka) {
  if (soubor_.empty()) {
    return Zprava::souborNeexistuje;
  }
  auto f = fs_->open(soubor_);
  const std::uint64_t n = f->count();
  poSecteni(n);
  for (std::uint64_t k = 1; k <= n; ++k) {
    radka(radkaVypisu(k, ctiZaznam(*f, k - 1)));
  }
  f->close();
  return Zprava::zadna;
}

void Tseznam::Zalozit() {
  soubor_ = "novy.dat";
  fs_->create(soubor_)->close();
  zmeneno_ = false;
}

void Tseznam::Otevrit(const std::optional<std::string>& jmeno) {
  if (jmeno) {
    soubor_ = *jmeno;
  }
  zmeneno_ = false;
}

void Tseznam::UlozitJako(const std::string& jmeno) {
  const std::string predchozi = std::exchange(soubor_, jmeno);
  // Creating the chosen file would empty the previous one if they were the
  // same file; then its records are already where they belong.
  if (!predchozi.empty() && fs_->sameFile(predchozi, jmeno)) {
    return;
  }
  auto cil = fs_->create(jmeno);
  auto zdroj = fs_->open(predchozi);
  const std::uint64_t n = zdroj->count();
  Tzaznam::Bajty b;
  for (std::uint64_t p = 0; p < n; ++p) {
    zdroj->read(p, b);
    cil->write(p, b);
  }
  zdroj->close();
  cil->close();
}

Vysledek Tseznam::Pridat(std::string_view jmeno, std::string_view prijmeni) {
  if (soubor_.empty()) {
    return kNeexistuje;
  }
  Tzaznam z;
  z.jmeno.nastav(jmeno);
  z.prijmeni.nastav(prijmeni);
  auto f = fs_->open(soubor_);
  zapisZaznam(*f, f->count(), z);
  f->close();
  zmeneno_ = true;
  return kVypsat;
}

Vysledek Tseznam::Prejmenovat(std::int64_t k, std::string_view jmeno, std::string_view prijmeni) {
  if (soubor_.empty()) {
    return kNeexistuje;
  }
  auto f = fs_->open(soubor_);
  const std::uint64_t n = f->count();
  if (!platne(k, n)) {
    f->close();
    return {Zprava::vyberZavodnika, true};
  }
  const std::uint64_t p = static_cast<std::uint64_t>(k - 1);
  Tzaznam z = ctiZaznam(*f, p);
  z.jmeno.nastav(jmeno);
  z.prijmeni.nastav(prijmeni);
  zapisZaznam(*f, p, z);
  zmeneno_ = true;
  f->close();
  return kVypsat;
}

Vysledek Tseznam::Odebrat(std::int64_t k) {
  if (soubor_.empty()) {
    return kNeexistuje;
  }
  auto f = fs_->open(soubor_);
  const std::uint64_t n = f->count();
  if (!platne(k, n)) {
    f->close();
    return {Zprava::vyberZavodnika, false};
  }
  Tzaznam::Bajty b;
  for (std::uint64_t j = static_cast<std::uint64_t>(k) + 1; j <= n; ++j) {
    f->read(j - 1, b);
    f->write(j - 2, b);
  }
  f->truncate(n - 1);
  f->close();
  zmeneno_ = true;
  return kVypsat;
}

Vysledek Tseznam::Bodovat(std::int64_t k, std::string_view body) {
  if (soubor_.empty()) {
    return kNeexistuje;
  }
  auto f = fs_->open(soubor_);
  if (k <= 0 || !platne(k, f->count())) {
    f->close();
    return {Zprava::vyberZavodnika, true};
  }
  const std::uint64_t p = static_cast<std::uint64_t>(k - 1);
  Tzaznam z = ctiZaznam(*f, p);
  z.body = prevedBody(body);
  zapisZaznam(*f, p, z);
  f->close();
  zmeneno_ = true;
  return kVypsat;
}

Vysledek Tseznam::Seradit() {
  // No test for a missing working file here: opening "" fails and is reported
  // like any other failed opening.
  auto f = fs_->open(soubor_);
  const std::uint64_t n = f->count();
  // Each neighbouring pair is read and written back as one 96-byte block, so
  // that a failure can never leave one competitor twice and the other lost.
  std::array<std::uint8_t, 2 * kDelkaZaznamu> par;
  const auto a = std::span(par).first<kDelkaZaznamu>();
  const auto b = std::span(par).last<kDelkaZaznamu>();
  bool vymena = true;
  while (vymena && n >= 2) {
    vymena = false;
    for (std::uint64_t p = 0; p + 1 < n; ++p) {
      f->read(p, par);
      if (Tzaznam::zBajtu(a).body < Tzaznam::zBajtu(b).body) {
        std::swap_ranges(a.begin(), a.end(), b.begin());
        vymena = true;
      }
      f->write(p, par);
    }
  }
  f->close();
  zmeneno_ = true;
  return kVypsat;
}

}  // namespace zorvely
