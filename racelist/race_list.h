#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "racelist/ranking.h"
#include "racelist/record_file.h"

namespace zorvely {

// The fixed messages a command may end with; the window shows them in a plain
// message box.
enum class Zprava { zadna, souborNeexistuje, vyberZavodnika };

std::string_view textZpravy(Zprava zprava);

// What the window must do after a command: show a message, re-list the file.
struct Vysledek {
  Zprava zprava = Zprava::zadna;
  bool vypsat = false;

  bool operator==(const Vysledek&) const = default;
};

// The race list: the working file and whether it changed since it was made or
// opened. Nothing of the list is held here; every command works in the file,
// which it opens for its own duration only. File failures throw ChybaSouboru,
// a bad points text ChybaPrevodu; what was written before a failure stays.
class Tseznam {
 public:
  // The file "Nový" makes or empties, in the current folder.
  static constexpr const char* kNovySoubor = "novy.dat";

  // Commands that go through consecutive records move them in batches, and
  // the ranking sorts in bounded runs, so memory stays bounded whatever the
  // file's size.
  explicit Tseznam(FileSystem& fs = posixFileSystem(), Pamet pamet = {}) : fs_(&fs), pamet_(pamet) {
    pamet_.zaznamuVDavce = std::max<std::size_t>(pamet_.zaznamuVDavce, 1);
  }

  // The working file's name as set; empty when there is none.
  const std::string& soubor() const { return soubor_; }
  bool zmeneno() const { return zmeneno_; }

  // The listing: calls poSecteni(n) once the file is open and counted, then
  // radka() with each listing line in file order.
  Zprava Radky(const std::function<void(std::uint64_t n)>& poSecteni,
               const std::function<void(const std::string& radka)>& radka);

  // New race file: "novy.dat" in the current folder, created or emptied.
  void Zalozit();

  // Open: a chosen name replaces the working file's name; without one the
  // working file stays. The file itself is first touched by the listing.
  void Otevrit(const std::optional<std::string>& jmeno);

  // Save as: copies the records of the working file into the named file,
  // which becomes the working file.
  void UlozitJako(const std::string& jmeno);

  // Whether both names reach one file, as the test in UlozitJako decides;
  // names of files that do not exist yet are compared as paths.
  bool JeTentyzSoubor(const std::string& a, const std::string& b) const;

  // The number of competitors in the named file; 0 when it does not exist.
  std::uint64_t PocetZavodniku(const std::string& jmeno) const;

  // The number of the working file's first damaged record (a name length
  // above 20), 0 when there is none (damaged_records.h).
  std::uint64_t PrvniPoskozeny();

  // The competitor edits; k is the 1-based competitor number, 0 for none.
  // Odebrat, like Seradit, changes the file all at once or not at all: the
  // result is written beside it and renamed over it.
  Vysledek Pridat(std::string_view jmeno, std::string_view prijmeni);
  Vysledek Prejmenovat(std::int64_t k, std::string_view jmeno, std::string_view prijmeni);
  Vysledek Odebrat(std::int64_t k);
  Vysledek Bodovat(std::int64_t k, std::string_view body);

  // The evaluation: most points first, equal points keeping their order.
  Vysledek Seradit();

 private:
  // Copies m records from record od of z to record kam of c, a batch at a
  // time.
  void kopiruj(RecordFile& z, std::uint64_t od, std::uint64_t m, RecordFile& c,
               std::uint64_t kam) const;

  FileSystem* fs_;  // not owned; a pointer keeps the list assignable
  Pamet pamet_;
  std::string soubor_;
  bool zmeneno_ = false;
};

}  // namespace zorvely
