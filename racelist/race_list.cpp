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

// Writes bytes at record p; should that fail, vrat() puts the old bytes back
// (as far as the disk lets it) before the failure goes on.
template <class Vrat>
void zapisNeboVrat(RecordFile& f, std::uint64_t p, std::span<const std::uint8_t> bajty, Vrat vrat) {
  try {
    f.write(p, bajty);
  } catch (const ChybaSouboru&) {
    try {
      vrat();
    } catch (const ChybaSouboru&) {
      // the first failure is the one the user must see
    }
    throw;
  }
}

// The change that zmen makes of record p, read but not yet written.
template <class Zmen>
Zmena zmenaZaznamu(RecordFile& f, std::uint64_t p, Zmen zmen) {
  Zmena zmena{Zmena::Druh::oprava, p};
  f.read(p, zmena.pred);
  Tzaznam z = Tzaznam::zBajtu(zmena.pred);
  zmen(z);
  zmena.po = z.bajty();
  return zmena;
}

// The bytes of records i .. i + m - 1 of a batch buffer.
std::span<std::uint8_t> zaznamy(std::vector<std::uint8_t>& davka, std::size_t i, std::size_t m) {
  return std::span(davka).subspan(i * kDelkaZaznamu, m * kDelkaZaznamu);
}

bool platne(std::int64_t k, std::uint64_t n) {
  return k >= 1 && static_cast<std::uint64_t>(k) <= n;
}

// Opens a file that may not exist; nothing when it does not.
std::unique_ptr<RecordFile> otevriJestliJe(FileSystem& fs, const std::string& jmeno,
                                           Pristup pristup) {
  try {
    return fs.open(jmeno, pristup);
  } catch (const ChybaSouboru& e) {
    if (e.cislo() == ENOENT) {
      return nullptr;
    }
    throw;
  }
}

// Offers the locked file f to the window. A second name the window says
// it kept must be of this very file, which then has one more name: a link
// pointed elsewhere meanwhile led the window to another file, and replacing
// this one would leave its records with no name at all.
Uvolneni nabidni(RecordFile& f, const std::string& soubor, const Uvolnit& uvolnit) {
  const std::uint64_t jmena = f.stav().jmena;
  const Uvolneni u = uvolnit(soubor, f.count());
  if (u == Uvolneni::ulozen && f.stav().jmena <= jmena) {
    throw ChybaSouboru(soubor, EBUSY, ChybaSouboru::Krok::nahrazeni);
  }
  return u;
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

void Tseznam::kopirujZbytek(RecordFile& z, std::uint64_t velikost, RecordFile& c) {
  std::vector<std::uint8_t> zbytek(velikost % kDelkaZaznamu);
  if (!zbytek.empty()) {
    z.read(velikost / kDelkaZaznamu, zbytek);
    c.write(velikost / kDelkaZaznamu, zbytek);
  }
}

// The working file opened for a command on competitor k, with its count n
// and the competitor's 0-based position p; or, with no file, the message
// the command ends with.
struct Tseznam::Otevreny {
  std::unique_ptr<RecordFile> f;
  std::uint64_t n = 0;
  std::uint64_t p = 0;
  Zprava odmitnuti = Zprava::zadna;
};

std::unique_ptr<RecordFile> Tseznam::otevri(Pristup pristup) {
  if (pristup == Pristup::zapis) {
    zmena_.reset();  // a change is the last command's or none
  }
  auto f = fs_->open(soubor_, pristup);
  bezZamku_ = !f->zamceno();
  // Another program wrote since this list did: what it did cannot be taken
  // back from here, nor anything before it.
  if (pristup == Pristup::zapis && poZapisu_ && f->stav() != *poZapisu_) {
    novaHistorie();
  }
  return f;
}

std::uint64_t Tseznam::poskozeny(RecordFile& f, std::uint64_t n) {
  // A file this list checked, and wrote since only itself, needs no second
  // reading: its own writes are never damaged.
  const StavSouboru stav = f.stav();
  if (overeno_ && stav == *overeno_) {
    return 0;
  }
  const std::uint64_t k = prvniPoskozeny(f, n);
  overeno_.reset();
  if (k == 0) {
    overeno_ = stav;
  }
  return k;
}

void Tseznam::odmitniPoskozene(RecordFile& f, std::uint64_t n) {
  if (const std::uint64_t k = poskozeny(f, n); k != 0) {
    throw ChybaPoskozenehoZaznamu(soubor_, k);
  }
}

Vysledek Tseznam::hotovo(RecordFile& f, Zmena zmena) {
  zapamatuj(std::move(zmena));
  f.close();
  zmeneno_ = true;
  return kVypsat;
}

void Tseznam::zapamatuj(Zmena zmena) {
  poZapisu_ = fs_->stav(soubor_);
  // Every command that writes has found the file without damaged records
  // (or reset this, repairing one), and writes none itself.
  if (overeno_) {
    overeno_ = poZapisu_;
  }
  zmena.historie = historie_;
  zmena_ = std::move(zmena);
}

void Tseznam::novaHistorie() {
  overeno_.reset();
  ++historie_;
  poZapisu_.reset();
  zmena_.reset();
}

void Tseznam::vraceno(RecordFile& f) {
  // Set only where the file was as this list left it when the command
  // opened it (otevri).
  if (poZapisu_) {
    poZapisu_ = f.stav();
  }
}

void Tseznam::prepis(RecordFile& f, std::uint64_t p, std::span<const std::uint8_t> bajty,
                     std::span<const std::uint8_t> byly) {
  zapisNeboVrat(f, p, bajty, [&] {
    f.write(p, byly);
    vraceno(f);
  });
}

void Tseznam::pripis(RecordFile& f, std::uint64_t n, std::span<const std::uint8_t> zaznam,
                     std::span<const std::uint8_t> zbytek) {
  zapisNeboVrat(f, n, zaznam, [&] {
    f.truncate(n);
    if (!zbytek.empty()) {
      f.write(n, zbytek);
    }
    vraceno(f);
  });
}

// Opens the file and takes its count before testing k, so that a missing
// file is reported even without a selection. When k is not valid, or the
// file no longer lists the selected line, it is closed again.
Tseznam::Otevreny Tseznam::otevriVybraneho(std::int64_t k, const Vyber* vyber) {
  Otevreny o{otevri(Pristup::zapis)};
  o.n = o.f->count();
  if (!platne(k, o.n)) {
    o.f->close();
    // A line the window showed that the file no longer has: the list is
    // shorter now.
    const bool zmenen = vyber != nullptr && k >= 1;
    return {nullptr, 0, 0, zmenen ? Zprava::seznamSeZmenil : Zprava::vyberZavodnika};
  }
  o.p = static_cast<std::uint64_t>(k - 1);
  if (vyber != nullptr) {
    Tzaznam::Bajty z;
    o.f->read(o.p, z);
    if (!o.f->stav().tentyzSoubor(vyber->soubor) ||
        radkaVypisu(o.p + 1, Tzaznam::zBajtu(z)) != vyber->radka) {
      o.f->close();
      return {nullptr, 0, 0, Zprava::seznamSeZmenil};
    }
  }
  return o;
}

std::optional<StavSouboru> Tseznam::Stav() const {
  if (soubor_.empty()) {
    return std::nullopt;
  }
  return fs_->stav(soubor_);
}

std::string_view textZpravy(Zprava zprava) {
  switch (zprava) {
    case Zprava::souborNeexistuje:
      return "Soubor neexistuje";
    case Zprava::vyberZavodnika:
      return "vyber závodníka";
    case Zprava::seznamSeZmenil:
      return "Seznam se mezitím změnil v jiném programu. Vyberte závodníka znovu.";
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
  auto f = otevri(Pristup::cteni);
  vypsano_ = f->stav();
  const std::uint64_t n = vypsano_.velikost / kDelkaZaznamu;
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

bool Tseznam::Zalozit(const Uvolnit& uvolnit) {
  // A "Nový" that fails or is declined leaves the working file as it was:
  // the window's title, list and history still speak of that file, and the
  // next competitor entered must not land in novy.dat. Moved back, so that
  // going back cannot fail.
  struct Vraceni {
    std::string& soubor;
    std::string predchozi;
    bool hotovo = false;
    ~Vraceni() {
      if (!hotovo) {
        soubor = std::move(predchozi);
      }
    }
  } vraceni{soubor_, std::exchange(soubor_, kNovySoubor)};
  // The file is locked before it is offered, so that nothing is moved away
  // or emptied while another program works in it.
  std::unique_ptr<RecordFile> stary =
      uvolnit ? otevriJestliJe(*fs_, soubor_, Pristup::zapis) : nullptr;
  // Any byte is offered, not only whole records: a short file may be
  // something else of the organiser's that must not vanish unasked.
  const Uvolneni u =
      stary && stary->size() != 0 ? nabidni(*stary, soubor_, uvolnit) : Uvolneni::prepsat;
  switch (u) {
    case Uvolneni::zachovat:
      stary->close();
      return false;
    case Uvolneni::ulozen:
      stary->replacement()->commit();
      break;
    case Uvolneni::prepsat:
      if (stary) {
        stary->truncate(0);
        stary->sync();
        break;
      }
      if (!uvolnit) {
        // Nothing to ask: whatever is at the name is emptied.
        auto f = fs_->create(soubor_);
        f->sync();
        f->close();
        break;
      }
      [[fallthrough]];
    case Uvolneni::presunut:
      // Into the place found empty, or left empty by the file moved away
      // (which stays locked until then): a file that another program put
      // there meanwhile was never offered, and is not emptied.
      fs_->newFile(soubor_)->commit();
      break;
  }
  if (stary) {
    stary->close();
  }
  zmeneno_ = false;
  novaHistorie();
  vraceni.hotovo = true;
  return true;
}

void Tseznam::Otevrit(const std::optional<std::string>& jmeno) {
  zmeneno_ = false;
  // Without a name the working file stays, and so does what was done to it.
  if (jmeno) {
    soubor_ = *jmeno;
    novaHistorie();
  }
}

bool Tseznam::UlozitJako(const std::string& jmeno, const Uvolnit& uvolnit) {
  // Creating the chosen file would empty the previous one if they were the
  // same file; then its records are already where they belong.
  if (!soubor_.empty() && fs_->sameFile(soubor_, jmeno)) {
    soubor_ = jmeno;
    novaHistorie();
    return true;
  }
  // The source first: should it be missing or held by another program, the
  // chosen file is not touched for nothing. Two programs each saving over
  // the other's file then wait for each other and give up with both files
  // whole.
  auto zdroj = otevri(Pristup::cteni);
  auto cil = otevriJestliJe(*fs_, jmeno, Pristup::zapis);
  const bool prazdny = !cil || cil->size() == 0;
  // The copy goes into a new file beside the chosen one and is renamed
  // into place: a kill leaves the old file or the whole copy, never a part.
  auto nahrada = cil ? cil->replacement() : fs_->newFile(jmeno);
  kopiruj(*zdroj, 0, zdroj->count(), nahrada->file(), 0);
  nahrada->file().sync();
  // The old file is offered only now, so that nothing is moved away for a
  // copy that then fails.
  const Uvolneni u = prazdny || !uvolnit ? Uvolneni::prepsat : nabidni(*cil, jmeno, uvolnit);
  if (u == Uvolneni::zachovat) {
    return false;
  }
  if (u == Uvolneni::presunut) {
    nahrada->naPrazdneMisto();
  }
  nahrada->commit();
  zdroj->close();
  if (cil) {
    cil->close();
  }
  // Only now: until the copy is whole the window goes on with the file it
  // has.
  soubor_ = jmeno;
  novaHistorie();
  return true;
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

Vysledek Tseznam::Pridat(std::string_view jmeno, std::string_view prijmeni) {
  if (soubor_.empty()) {
    return kNeexistuje;
  }
  Tzaznam z;
  z.jmeno.nastav(jmeno);
  z.prijmeni.nastav(prijmeni);
  auto f = otevri(Pristup::zapis);
  const std::uint64_t velikost = f->size();
  const std::uint64_t n = velikost / kDelkaZaznamu;
  // A file that is no race file (a text opened by mistake) is written only
  // by the repair of its damaged records.
  odmitniPoskozene(*f, n);
  // The bytes of an incomplete last record, which the new record covers.
  std::vector<std::uint8_t> zbytek(velikost % kDelkaZaznamu);
  if (!zbytek.empty()) {
    f->read(n, zbytek);
  }
  Zmena zmena{Zmena::Druh::pridani, n};
  zmena.po = z.bajty();
  pripis(*f, n, zmena.po, zbytek);
  f->sync();
  zmena.zbytek = std::move(zbytek);
  return hotovo(*f, std::move(zmena));
}

Vysledek Tseznam::Prejmenovat(std::int64_t k, std::string_view jmeno, std::string_view prijmeni) {
  return prejmenuj(k, nullptr, jmeno, prijmeni);
}

Vysledek Tseznam::Prejmenovat(const Vyber& vyber, std::string_view jmeno,
                              std::string_view prijmeni) {
  return prejmenuj(vyber.k, &vyber, jmeno, prijmeni);
}

Vysledek Tseznam::prejmenuj(std::int64_t k, const Vyber* vyber, std::string_view jmeno,
                            std::string_view prijmeni) {
  if (soubor_.empty()) {
    return kNeexistuje;
  }
  auto v = otevriVybraneho(k, vyber);
  if (!v.f) {
    return {v.odmitnuti, true};
  }
  // In a file with damaged records, only those are corrected: that is
  // their repair.
  if (const std::uint64_t prvni = poskozeny(*v.f, v.n); prvni != 0) {
    Tzaznam::Bajty z;
    v.f->read(v.p, z);
    if (prvniPoskozeny(z) == 0) {
      throw ChybaPoskozenehoZaznamu(soubor_, prvni);
    }
  }
  Zmena zmena = zmenaZaznamu(*v.f, v.p, [&](Tzaznam& z) {
    z.jmeno.nastav(jmeno);
    z.prijmeni.nastav(prijmeni);
  });
  prepis(*v.f, v.p, zmena.po, zmena.pred);
  v.f->sync();
  zapamatuj(std::move(zmena));
  // The correction counts as made even when the closing fails.
  zmeneno_ = true;
  v.f->close();
  return kVypsat;
}

Vysledek Tseznam::Odebrat(std::int64_t k) {
  return odeber(k, nullptr);
}

Vysledek Tseznam::Odebrat(const Vyber& vyber) {
  return odeber(vyber.k, &vyber);
}

Vysledek Tseznam::odeber(std::int64_t k, const Vyber* vyber) {
  if (soubor_.empty()) {
    return kNeexistuje;
  }
  auto v = otevriVybraneho(k, vyber);
  if (!v.f) {
    // The list stays as it was when nothing is selected; a list that
    // changed meanwhile is shown anew.
    return {v.odmitnuti, v.odmitnuti == Zprava::seznamSeZmenil};
  }
  RecordFile& f = *v.f;
  // The other records are rewritten; a file that is not a race file is
  // left as it is.
  odmitniPoskozene(f, v.n);
  Zmena zmena{Zmena::Druh::vymazani, v.p};
  f.read(v.p, zmena.pred);
  zmena.zbytek.resize(f.size() - v.n * kDelkaZaznamu);
  if (!zmena.zbytek.empty()) {
    f.read(v.n, zmena.zbytek);
  }
  // Kept to the command's end: it holds the new file's lock.
  std::unique_ptr<Replacement> nahrada;
  if (v.p + 1 == v.n) {
    // The last competitor goes with one cut, which the file takes whole or
    // not at all; bytes of an incomplete record behind it go too.
    f.truncate(v.p);
    f.sync();
  } else {
    // Moving the records behind k forward in place would leave a mix of old
    // and new records if the program stopped part way; they go into a new
    // file instead, which takes the race file's place in one step.
    nahrada = f.replacement();
    kopiruj(f, 0, v.p, nahrada->file(), 0);
    kopiruj(f, v.p + 1, v.n - v.p - 1, nahrada->file(), v.p);
    nahrada->commit();
  }
  return hotovo(f, std::move(zmena));
}

Vysledek Tseznam::Bodovat(std::int64_t k, std::string_view body) {
  return boduj(k, nullptr, body);
}

Vysledek Tseznam::Bodovat(const Vyber& vyber, std::string_view body) {
  return boduj(vyber.k, &vyber, body);
}

Vysledek Tseznam::boduj(std::int64_t k, const Vyber* vyber, std::string_view body) {
  if (soubor_.empty()) {
    return kNeexistuje;
  }
  auto v = otevriVybraneho(k, vyber);
  if (!v.f) {
    return {v.odmitnuti, true};
  }
  odmitniPoskozene(*v.f, v.n);
  Zmena zmena = zmenaZaznamu(*v.f, v.p, [&](Tzaznam& z) { z.body = prevedBody(body); });
  prepis(*v.f, v.p, zmena.po, zmena.pred);
  v.f->sync();
  return hotovo(*v.f, std::move(zmena));
}

std::unique_ptr<RecordFile> Tseznam::kopieProZpet(RecordFile& f, std::uint64_t velikost) {
  // The old file stays open, without a name, for taking the ranking back.
  // Where another name leads to it too (a hard link), the programs that use
  // that name go on writing there, and what they write is no part of this
  // list's past: the old order goes to a scratch file instead, and the old
  // file is let go.
  if (f.stav().jmena <= 1) {
    return nullptr;
  }
  auto kopie = f.scratch();
  kopiruj(f, 0, velikost / kDelkaZaznamu, *kopie, 0);
  kopirujZbytek(f, velikost, *kopie);
  return kopie;
}

Vysledek Tseznam::Seradit() {
  // No test for a missing working file here: opening "" fails and is reported
  // like any other failed opening.
  auto f = otevri(Pristup::zapis);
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
    kopirujZbytek(*f, velikost, nahrada->file());
    // Made before the ranked list takes the name, so that a failure is the
    // command's and leaves the file as it was.
    auto kopie = kopieProZpet(*f, velikost);
    nahrada->commit();
    Zmena zmena{Zmena::Druh::serazeni};
    if (kopie) {
      zmena.puvodni = std::move(kopie);
      f.reset();  // only read: letting it go cannot lose anything
    } else {
      // Only read from now on; a program that opened it before the ranked
      // list took its name would otherwise wait on it as long as the step
      // is kept.
      f->odemkni();
      zmena.puvodni = std::move(f);
    }
    zapamatuj(std::move(zmena));
  } else {
    f->close();
  }
  zmeneno_ = true;
  return kVypsat;
}

}  // namespace zorvely
