// Taking a command's change back, and bringing it back again: each the
// inverse of the command, under the same lock and with the same care.
#include <cerrno>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "racelist/errors.h"
#include "racelist/race_list.h"
#include "racelist/ranking.h"

namespace zorvely {
namespace {

// Whether the file holds exactly n whole records and then `zbytek`.
bool velikostSedi(RecordFile& f, std::uint64_t n, std::size_t zbytek) {
  return f.size() == n * kDelkaZaznamu + zbytek;
}

bool zaznamJe(RecordFile& f, std::uint64_t p, const Tzaznam::Bajty& bajty) {
  if (f.count() <= p) {
    return false;
  }
  Tzaznam::Bajty z;
  f.read(p, z);
  return z == bajty;
}

}  // namespace

ChybaHistorie::ChybaHistorie(const std::string& soubor)
    : Chyba("Soubor „" + soubor +
            "“ mezitím změnil jiný program, krok proto nelze vrátit ani zopakovat. Nic se "
            "nezměnilo.") {}

std::unique_ptr<RecordFile> Tseznam::otevriHistorii(const Zmena& zmena) {
  krokZapsan_ = false;
  overeno_.reset();  // taking back a repair brings a damaged record back
  // Opening for writing starts a new history when another program wrote
  // since this list did, so one comparison tells both.
  auto f = otevri(Pristup::zapis);
  if (zmena.historie != historie_) {
    f->close();
    throw ChybaHistorie(soubor_);
  }
  return f;
}

Vysledek Tseznam::krokHotov(RecordFile& f, std::unique_ptr<Replacement> nahrada) {
  // A new file that took the name was flushed whole before it did; the
  // file it replaced holds nothing of the step, and a failure to flush it
  // must not report the step as not made.
  if (!nahrada) {
    f.sync();
  }
  poZapisu_ = fs_->stav(soubor_);
  nahrada.reset();  // its lock held until the file at the name is noted
  // The step is in the file even where closing it then fails.
  krokZapsan_ = true;
  f.close();
  zmeneno_ = true;
  return {Zprava::zadna, true};
}

Vysledek Tseznam::Vratit(const Zmena& zmena) {
  auto f = otevriHistorii(zmena);
  const std::uint64_t n = f->count();
  // A new file that takes the name; it holds its lock to the step's end.
  std::unique_ptr<Replacement> nahrada;
  switch (zmena.druh) {
    case Zmena::Druh::pridani:
      // The appended record is cut away and the bytes it covered come back.
      if (n != zmena.p + 1 || !velikostSedi(*f, n, 0) || !zaznamJe(*f, zmena.p, zmena.po)) {
        throw ChybaHistorie(soubor_);
      }
      if (zmena.zbytek.empty()) {
        f->truncate(zmena.p);  // one cut, which the file takes whole or not at all
      } else {
        // The bytes it covered come back in a new file that takes the race
        // file's place at once: a cut and then a write would lose them to a
        // kill in between.
        nahrada = f->replacement();
        kopiruj(*f, 0, zmena.p, nahrada->file(), 0);
        nahrada->file().write(zmena.p, zmena.zbytek);
        nahrada->commit();
      }
      break;
    case Zmena::Druh::oprava:
      if (!zaznamJe(*f, zmena.p, zmena.po)) {
        throw ChybaHistorie(soubor_);
      }
      prepis(*f, zmena.p, zmena.pred, zmena.po);
      break;
    case Zmena::Druh::vymazani: {
      // The competitor goes back to their place, in a new file that takes
      // the race file's place at once.
      if (!velikostSedi(*f, n, 0) || zmena.p > n) {
        throw ChybaHistorie(soubor_);
      }
      nahrada = f->replacement();
      kopiruj(*f, 0, zmena.p, nahrada->file(), 0);
      nahrada->file().write(zmena.p, zmena.pred);
      kopiruj(*f, zmena.p, n - zmena.p, nahrada->file(), zmena.p + 1);
      if (!zmena.zbytek.empty()) {
        nahrada->file().write(n + 1, zmena.zbytek);
      }
      nahrada->commit();
      break;
    }
    case Zmena::Druh::serazeni: {
      // The file before the ranking, kept without a name, comes back whole.
      RecordFile& puvodni = *zmena.puvodni;
      const std::uint64_t velikost = puvodni.size();
      nahrada = f->replacement();
      kopiruj(puvodni, 0, velikost / kDelkaZaznamu, nahrada->file(), 0);
      kopirujZbytek(puvodni, velikost, nahrada->file());
      nahrada->commit();
      break;
    }
  }
  return krokHotov(*f, std::move(nahrada));
}

Vysledek Tseznam::Zopakovat(const Zmena& zmena) {
  auto f = otevriHistorii(zmena);
  const std::uint64_t n = f->count();
  // A new file that takes the name; it holds its lock to the step's end.
  std::unique_ptr<Replacement> nahrada;
  switch (zmena.druh) {
    case Zmena::Druh::pridani:
      if (n != zmena.p || !velikostSedi(*f, n, zmena.zbytek.size())) {
        throw ChybaHistorie(soubor_);
      }
      pripis(*f, zmena.p, zmena.po, zmena.zbytek);
      break;
    case Zmena::Druh::oprava:
      if (!zaznamJe(*f, zmena.p, zmena.pred)) {
        throw ChybaHistorie(soubor_);
      }
      prepis(*f, zmena.p, zmena.po, zmena.pred);
      break;
    case Zmena::Druh::vymazani: {
      if (!velikostSedi(*f, n, zmena.zbytek.size()) || !zaznamJe(*f, zmena.p, zmena.pred)) {
        throw ChybaHistorie(soubor_);
      }
      nahrada = f->replacement();
      kopiruj(*f, 0, zmena.p, nahrada->file(), 0);
      kopiruj(*f, zmena.p + 1, n - zmena.p - 1, nahrada->file(), zmena.p);
      nahrada->commit();
      break;
    }
    case Zmena::Druh::serazeni: {
      // The same records in the same order rank the same: a stable sort.
      const std::uint64_t velikost = f->size();
      if ((nahrada = seradZaznamy(*f, n, pamet_, [](auto, auto) {}))) {
        kopirujZbytek(*f, velikost, nahrada->file());
        nahrada->commit();
      }
      break;
    }
  }
  return krokHotov(*f, std::move(nahrada));
}

}  // namespace zorvely
