#include "racelist/race_list.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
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

// Writes one record at p. A write that fails part way would leave a record
// made of two competitors, or a piece of one at the end, so vrat() puts the
// old bytes back (as far as the disk lets it) before the failure goes on.
template <class Vrat>
void zapisNeboVrat(RecordFile& f, std::uint64_t p, const Tzaznam& z, Vrat vrat) {
  try {
    f.write(p, z.bajty());
  } catch (const ChybaSouboru&) {
    try {
      vrat();
    } catch (const ChybaSouboru&) {
      // the first failure is the one the user must see
    }
    throw;
  }
}

// Replaces record p by what zmen makes of it.
template <class Zmen>
void upravZaznam(RecordFile& f, std::uint64_t p, Zmen zmen) {
  Tzaznam::Bajty stary;
  f.read(p, stary);
  Tzaznam z = Tzaznam::zBajtu(stary);
  zmen(z);
  zapisNeboVrat(f, p, z, [&] { f.write(p, stary); });
}

// The bytes of records i .. i + m - 1 of a batch buffer.
std::span<std::uint8_t> zaznamy(std::vector<std::uint8_t>& davka, std::size_t i, std::size_t m) {
  return std::span(davka).subspan(i * kDelkaZaznamu, m * kDelkaZaznamu);
}

bool platne(std::int64_t k, std::uint64_t n) {
  return k >= 1 && static_cast<std::uint64_t>(k) <= n;
}

// The working file opened for a command on competitor k, with its count n
// and the competitor's 0-based position p.
struct Vybrany {
  std::unique_ptr<RecordFile> f;
  std::uint64_t n;
  std::uint64_t p;
};

// Opens the file and takes its count before testing k, so that a missing
// file is reported even without a selection. When k is not valid the file
// is closed again and nothing is returned.
std::optional<Vybrany> otevriVybraneho(FileSystem& fs, const std::string& soubor, std::int64_t k) {
  auto f = fs.open(soubor, Pristup::zapis);
  const std::uint64_t n = f->count();
  if (!platne(k, n)) {
    f->close();
    return std::nullopt;
  }
  return Vybrany{std::move(f), n, static_cast<std::uint64_t>(k - 1)};
}

}  // namespace

void Tseznam::kopiruj(RecordFile& z, std::uint64_t od, std::uint64_t m, RecordFile& c,
                      std::uint64_t kam) const {
  std::vector<std::uint8_t> davka(std::min<std::uint64_t>(m, pamet_.zaznamuVDavce) * kDelkaZaznamu);
  for (std::uint64_t i = 0; i < m;) {
    const auto d = static_cast<std::size_t>(std::min<std::uint64_t>(pamet_.zaznamuVDavce, m - i));
    const auto b = std::span(davka).first(d * kDelkaZaznamu);
    z.read(od + i, b);
    c.write(kam + i, b);
    i += d;
  }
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
  auto f = fs_->open(soubor_, Pristup::cteni);
  const std::uint64_t n = f->count();
  poSecteni(n);
  std::vector<std::uint8_t> davka(std::min<std::uint64_t>(n, pamet_.zaznamuVDavce) * kDelkaZaznamu);
  for (std::uint64_t p = 0; p < n;) {
    const auto m = static_cast<std::size_t>(std::min<std::uint64_t>(pamet_.zaznamuVDavce, n - p));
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
  auto f = fs_->create(soubor_);
  f->sync();
  f->close();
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
  // The source first: should it be missing or held by another program, the
  // chosen file is not emptied for nothing. Two programs each saving over
  // the other's file then wait for each other and give up with both files
  // whole.
  auto zdroj = fs_->open(predchozi, Pristup::cteni);
  auto cil = fs_->create(jmeno);
  kopiruj(*zdroj, 0, zdroj->count(), *cil, 0);
  zdroj->close();
  cil->sync();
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
    f = fs_->open(jmeno, Pristup::cteni);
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
  auto f = fs_->open(soubor_, Pristup::zapis);
  const std::uint64_t velikost = f->size();
  const std::uint64_t n = velikost / kDelkaZaznamu;
  // The bytes of an incomplete last record, which the new record covers.
  std::vector<std::uint8_t> zbytek(velikost % kDelkaZaznamu);
  if (!zbytek.empty()) {
    f->read(n, zbytek);
  }
  zapisNeboVrat(*f, n, z, [&] {
    f->truncate(n);
    if (!zbytek.empty()) {
      f->write(n, zbytek);
    }
  });
  f->sync();
  f->close();
  zmeneno_ = true;
  return kVypsat;
}

Vysledek Tseznam::Prejmenovat(std::int64_t k, std::string_view jmeno, std::string_view prijmeni) {
  if (soubor_.empty()) {
    return kNeexistuje;
  }
  auto v = otevriVybraneho(*fs_, soubor_, k);
  if (!v) {
    return {Zprava::vyberZavodnika, true};
  }
  upravZaznam(*v->f, v->p, [&](Tzaznam& z) {
    z.jmeno.nastav(jmeno);
    z.prijmeni.nastav(prijmeni);
  });
  v->f->sync();
  zmeneno_ = true;
  v->f->close();
  return kVypsat;
}

Vysledek Tseznam::Odebrat(std::int64_t k) {
  if (soubor_.empty()) {
    return kNeexistuje;
  }
  auto v = otevriVybraneho(*fs_, soubor_, k);
  if (!v) {
    return {Zprava::vyberZavodnika, false};
  }
  RecordFile& f = *v->f;
  // The other records are rewritten; a file that is not a race file is
  // left as it is.
  odmitniPoskozeny(f, v->n, soubor_);
  if (v->p + 1 == v->n) {
    // The last competitor goes with one cut, which the file takes whole or
    // not at all; bytes of an incomplete record behind it go too.
    f.truncate(v->p);
    f.sync();
  } else {
    // Moving the records behind k forward in place would leave a mix of old
    // and new records if the program stopped part way; they go into a new
    // file instead, which takes the race file's place in one step.
    auto nahrada = f.replacement();
    kopiruj(f, 0, v->p, nahrada->file(), 0);
    kopiruj(f, v->p + 1, v->n - v->p - 1, nahrada->file(), v->p);
    nahrada->commit();
  }
  f.close();
  zmeneno_ = true;
  return kVypsat;
}

Vysledek Tseznam::Bodovat(std::int64_t k, std::string_view body) {
  if (soubor_.empty()) {
    return kNeexistuje;
  }
  auto v = otevriVybraneho(*fs_, soubor_, k);
  if (!v) {
    return {Zprava::vyberZavodnika, true};
  }
  upravZaznam(*v->f, v->p, [&](Tzaznam& z) { z.body = prevedBody(body); });
  v->f->sync();
  v->f->close();
  zmeneno_ = true;
  return kVypsat;
}

Vysledek Tseznam::Seradit() {
  // No test for a missing working file here: opening "" fails and is reported
  // like any other failed opening.
  auto f = fs_->open(soubor_, Pristup::zapis);
  const std::uint64_t velikost = f->size();
  const std::uint64_t n = velikost / kDelkaZaznamu;
  // The ranked list is written beside the race file and renamed over it, so
  // the file holds either the old order or the new one, never a mix. A file
  // already in order stays untouched, and one with a damaged record too.
  const auto odmitniPoskozene = [&](std::span<const std::uint8_t> zaznamy, std::uint64_t p) {
    if (const std::uint64_t i = prvniPoskozeny(zaznamy); i != 0) {
      throw ChybaPoskozenehoZaznamu(soubor_, p + i);
    }
  };
  if (auto nahrada = seradZaznamy(*f, n, pamet_, odmitniPoskozene)) {
    // The bytes of an incomplete last record stay at the end.
    std::vector<std::uint8_t> zbytek(velikost % kDelkaZaznamu);
    if (!zbytek.empty()) {
      f->read(n, zbytek);
      nahrada->file().write(n, zbytek);
    }
    nahrada->commit();
  }
  f->close();
  zmeneno_ = true;
  return kVypsat;
}

}  // namespace zorvely
