/*
 * Turns a failed operation into the Czech sentence the user reads. For a file error the step picks
 * the sentence, the error number supplies the reason, which most steps put in parentheses, and the
 * file name comes last. The exceptions also keep their parts, so a caller can ask for the name,
 * number or step without reading the text.
 */
#include "racelist/errors.h"

#include <cerrno>
#include <string>
#include <string_view>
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
    case ELOOP:
      return "Příliš mnoho úrovní symbolických odkazů";
    case EMFILE:
    case ENFILE:
      return "Příliš mnoho otevřených souborů";
    case ENOMEM:
      return "Nedostatek paměti";
    case EOVERFLOW:
      return "Soubor je pro tento systém příliš velký";
    case ENODEV:
    case EINVAL:
      return "Soubor nelze takto použít";
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
      return "Síťový disk není dostupný";
    case EAGAIN:
    case ENOLCK:
      return "Soubor je dočasně nepřístupný";
    default:
      // The OS's own text is English; the number still tells a technician
      // which error it was.
      return "Chyba systému č. " + std::to_string(cislo);
  }
}

// Wraps the reason in what the failed step means for the user. ENOSPC with novySoubor gives "(disk
// je plný)" within the sentence, while prace leaves the loop of cases and returns the plain "Disk
// je plný". With no default, a compiler can warn when a new step has no case.
std::string text(int cislo, ChybaSouboru::Krok krok) {
  switch (krok) {
    case ChybaSouboru::Krok::novySoubor:
      return "Ve složce souboru nelze vytvořit nový soubor (" + vZavorce(duvod(cislo)) +
             "), soubor zůstal beze změny";
    case ChybaSouboru::Krok::nahrazeni:
      return "Soubor nelze nahradit novým (" + vZavorce(duvod(cislo)) + "), zůstal beze změny";
    case ChybaSouboru::Krok::zapisNaDisk:
      return "Zápis na disk se nezdařil (" + vZavorce(duvod(cislo)) + ")";
    case ChybaSouboru::Krok::zamek:
      // ECANCELED marks a wait that was called off. Any other number here reads as the file being
      // in use, whatever its own reason would be.
      return cislo == ECANCELED ? "Čekání na jiný program bylo zrušeno, nic se nezměnilo"
                                : "Soubor právě používá jiný program";
    // The number is not used here: the sentence already says why.
    case ChybaSouboru::Krok::vlastnik:
      return "Soubor patří jinému uživateli a nový soubor by patřil vám, proto zůstal beze změny";
    case ChybaSouboru::Krok::prace:
      break;
  }
  return duvod(cislo);
}

// No name at all: a command ran before any file was made or opened.
std::string nazev(const std::string& soubor) {
  // Keeps the message from ending in a bare colon when there is no name to show.
  return soubor.empty() ? "žádný soubor nebyl založen ani otevřen" : soubor;
}

}  // namespace

std::string vZavorce(std::string text) {
  // Č takes two bytes in UTF-8, so it is compared and replaced as a string; a test of the first
  // char could not recognise it.
  constexpr std::string_view kVelkeC = "Č", kMaleC = "č";
  // Plain ASCII arithmetic, which does not depend on the locale as tolower does. A text that is
  // empty or begins otherwise comes back unchanged.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  } else if (text.starts_with(kVelkeC)) {
    text.replace(0, kVelkeC.size(), kMaleC);
  }
  return text;
}

// The message is put together in the base, which is initialised first, so soubor still holds the
// name there and is moved only afterwards.
ChybaSouboru::ChybaSouboru(std::string soubor, int cislo, Krok krok)
    : Chyba(text(cislo, krok) + ": " + nazev(soubor)),
      soubor_(std::move(soubor)),
      cislo_(cislo),
      krok_(krok) {}

// text_ keeps the text in full, even where what(), read as a C string, ends at a NUL inside it.
ChybaPrevodu::ChybaPrevodu(const std::string& text)
    : Chyba("'" + text + "' není platné celé číslo"), text_(text) {}

}  // namespace zorvely
