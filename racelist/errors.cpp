#include "racelist/errors.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace zorvely {
namespace {

// The Czech reason for an errno value (without the file name).
std::string duvod(int cislo) {
  switch (cislo) {
    case ChybaSouboru::kZaKoncem:
      return "Čtení za koncem souboru";
    case ENOENT:
      return "Soubor nenalezen";
    case EACCES:
    case EPERM:
      return "Přístup odepřen";
    case EROFS:
      return "Soubor je na disku jen pro čtení";
    case EISDIR:
      return "Je to složka, ne soubor";
    case ENOTDIR:
      return "Cesta vede přes něco, co není složka";
    case ENOSPC:
    case EDQUOT:
      return "Disk je plný";
    case ENAMETOOLONG:
      return "Název souboru je příliš dlouhý";
    case ESPIPE:
    case ENXIO:
      return "Není to obyčejný soubor";
    case EIO:
      return "Chyba vstupu nebo výstupu";
    case EFBIG:
      return "Soubor je příliš velký";
    case ETXTBSY:
    case EBUSY:
      return "Soubor je používán";
    default: {
      // glibc's strerror_r returns the text, which may not be the buffer.
      char buffer[256];
      return ::strerror_r(cislo, buffer, sizeof buffer);
    }
  }
}

std::string text(int cislo, ChybaSouboru::Krok krok) {
  switch (krok) {
    case ChybaSouboru::Krok::novySoubor:
      return "Ve složce souboru nelze vytvořit nový soubor (" + duvod(cislo) +
             "), soubor zůstal beze změny";
    case ChybaSouboru::Krok::zapisNaDisk:
      return "Zápis na disk se nezdařil (" + duvod(cislo) + ")";
    case ChybaSouboru::Krok::zamek:
      return "Soubor právě používá jiný program";
    case ChybaSouboru::Krok::prace:
      break;
  }
  return duvod(cislo);
}

}  // namespace

ChybaSouboru::ChybaSouboru(std::string soubor, int cislo, Krok krok)
    : Chyba(text(cislo, krok) + ": " + soubor),
      soubor_(std::move(soubor)),
      cislo_(cislo),
      krok_(krok) {}

ChybaPrevodu::ChybaPrevodu(const std::string& text)
    : Chyba("'" + text + "' není platné celé číslo"), text_(text) {}

}  // namespace zorvely
