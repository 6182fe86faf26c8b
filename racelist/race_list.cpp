#include "racelist/race_list.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "racelist/damaged_records.h"
#include "racelist/errors.h"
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

// The points of the record whose bytes start at z.
std::int32_t bodyZaznamu(const std::uint8_t* z) {
  return Tzaznam::bodyZBajtu(std::span<const std::uint8_t, kDelkaZaznamu>(z, kDelkaZaznamu));
}

// The bytes of records i .. i + m - 1 of a run buffer.
std::span<std::uint8_t> zaznamy(std::vector<std::uint8_t>& davka, std::size_t i, std::size_t m) {
  return std::span(davka).subspan(i * kDelkaZaznamu, m * kDelkaZaznamu);
}

}  // namespace

std::vector<std::uint8_t> Tseznam::novaDavka(std::uint64_t n) const {
  return std::vector<std::uint8_t>(std::min<std::uint64_t>(n, davka_) * kDelkaZaznamu);
}

std::size_t Tseznam::delkaBehu(std::uint64_t p, std::uint64_t n) const {
  return static_cast<std::size_t>(std::min<std::uint64_t>(davka_, n - p));
}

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
  std::vector<std::uint8_t> davka = novaDavka(n);
  for (std::uint64_t p = 0; p < n;) {
    const std::size_t m = delkaBehu(p, n);
    // The lines of the records read before the file ended are still handed on.
    const std::size_t precteno = f->readUpTo(p, zaznamy(davka, 0, m));
    for (std::size_t i = 0; i < precteno; ++i) {
      radka(radkaVypisu(p + i + 1, Tzaznam::zBajtu(zaznamy(davka, i, 1).first<kDelkaZaznamu>())));
    }
    if (precteno < m) {
      throw ChybaSouboru(soubor_, ChybaSouboru::kZaKoncem);
    }
    p += m;
  }
  f->close();
  return Zprava::zadna;
}

void Tseznam::Zalozit() {
  soubor_ = kNovySoubor;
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
  std::vector<std::uint8_t> davka = novaDavka(n);
  for (std::uint64_t p = 0; p < n;) {
    const std::size_t m = delkaBehu(p, n);
    zdroj->read(p, zaznamy(davka, 0, m));
    cil->write(p, zaznamy(davka, 0, m));
    p += m;
  }
  zdroj->close();
  cil->close();
}

bool Tseznam::JeTentyzSoubor(const std::string& a, const std::string& b) const {
  if (fs_->sameFile(a, b)) {
    return true;
  }
  // A file that does not exist yet: the paths themselves are compared.
  if (a.empty() || b.empty()) {
    return false;
  }
  const auto cesta = [](const std::string& jmeno, std::error_code& e) {
    const auto absolutni = std::filesystem::absolute(jmeno, e);
    return e ? absolutni : std::filesystem::weakly_canonical(absolutni, e);
  };
  std::error_code e1, e2;
  const auto pa = cesta(a, e1);
  const auto pb = cesta(b, e2);
  return !e1 && !e2 && pa == pb;
}

std::uint64_t Tseznam::PocetZavodniku(const std::string& jmeno) const {
  std::unique_ptr<RecordFile> f;
  try {
    f = fs_->open(jmeno);
  } catch (const ChybaSouboru& e) {
    if (e.cislo() == ENOENT) {
      return 0;
    }
    throw;
  }
  const std::uint64_t n = f->count();
  f->close();
  return n;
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
  odmitniPoskozeny(*f, n, soubor_);
  if (!platne(k, n)) {
    f->close();
    return {Zprava::vyberZavodnika, false};
  }
  // The records behind k move one place forward, a run at a time in
  // increasing order; after each run the file is as after moving its last
  // record one by one.
  std::vector<std::uint8_t> davka = novaDavka(n);
  for (std::uint64_t p = static_cast<std::uint64_t>(k); p < n;) {
    const std::size_t m = delkaBehu(p, n);
    f->read(p, zaznamy(davka, 0, m));
    f->write(p - 1, zaznamy(davka, 0, m));
    p += m;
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
  if (!platne(k, f->count())) {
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
  odmitniPoskozeny(*f, n, soubor_);
  // Each pass compares every neighbouring pair in increasing order and lets
  // the lesser points go behind; a pass runs through the file a run of
  // records at a time. Runs overlap by one record, the one that carries on
  // into the next comparison, and each run that changed is written back
  // whole: the file then always holds every competitor once, as after the
  // pair by pair exchanges up to the run's end.
  std::vector<std::uint8_t> davka = novaDavka(n);
  bool vymena = n >= 2;
  while (vymena) {
    vymena = false;
    for (std::uint64_t p = 0;;) {
      const std::size_t m = delkaBehu(p, n);
      if (p == 0) {
        f->read(0, zaznamy(davka, 0, m));
      } else {
        f->read(p + 1, zaznamy(davka, 1, m - 1));  // record p is already at the front
      }
      bool vymenaVBehu = false;
      for (std::size_t i = 0; i + 1 < m; ++i) {
        std::uint8_t* a = davka.data() + i * kDelkaZaznamu;
        std::uint8_t* b = a + kDelkaZaznamu;
        if (bodyZaznamu(a) < bodyZaznamu(b)) {
          std::swap_ranges(a, b, b);
          vymenaVBehu = true;
        }
      }
      // A run without an exchange holds what the file holds: its carried
      // record was written with the run before.
      if (vymenaVBehu) {
        f->write(p, zaznamy(davka, 0, m));
        vymena = true;
      }
      if (p + m >= n) {
        break;
      }
      std::copy_n(davka.data() + (m - 1) * kDelkaZaznamu, kDelkaZaznamu, davka.data());
      p += m - 1;
    }
  }
  f->close();
  zmeneno_ = true;
  return kVypsat;
}

}  // namespace zorvely
