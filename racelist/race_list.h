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
enum class Zprava { zadna, souborNeexistuje, vyberZavodnika, seznamSeZmenil };

std::string_view textZpravy(Zprava zprava);

// What the window must do after a command: show a message, re-list the file.
struct Vysledek {
  Zprava zprava = Zprava::zadna;
  bool vypsat = false;

  bool operator==(const Vysledek&) const = default;
};

// The competitor selected in the window, as the window showed it: its
// number, its listing line, and the file the line was listed from. A command
// on it goes ahead only while that file still lists it so; otherwise another
// program has changed the list since, and the number stands for someone else.
struct Vyber {
  std::int64_t k = 0;  // 0 for none
  std::string radka;
  StavSouboru soubor;
};

// What becomes of a race file with competitors that "Nový" would empty or
// "Uložit jako..." replace; asked while the file is locked.
enum class Uvolneni {
  zachovat,  // the organiser keeps it: the command is abandoned
  presunut,  // it has been moved away (into the trash): a new file takes its name
  prepsat,   // it may be emptied or replaced where it is
};
using Uvolnit = std::function<Uvolneni(const std::string& soubor, std::uint64_t zavodniku)>;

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

  // The file the last listing read, as it stood then (under its lock).
  const StavSouboru& Vypsano() const { return vypsano_; }

  // How the working file stands now; nothing when there is none.
  std::optional<StavSouboru> Stav() const;

  // Whether the working file's last opening found no locks on its file
  // system, so that two programs on it are not kept apart.
  bool BezZamku() const { return bezZamku_; }

  // New race file: "novy.dat" in the current folder, created or emptied. A
  // file of that name with competitors is first offered to uvolnit, while it
  // is locked; false when the organiser keeps it, and nothing changed.
  bool Zalozit(const Uvolnit& uvolnit = {});

  // Open: a chosen name replaces the working file's name; without one the
  // working file stays. The file itself is first touched by the listing.
  void Otevrit(const std::optional<std::string>& jmeno);

  // Save as: copies the records of the working file into the named file,
  // which becomes the working file. The copy is written beside it and
  // renamed into place, so the chosen file holds its old records or the
  // whole copy, and until then the working file stays what it was. An
  // existing file with competitors is first offered to uvolnit, while both
  // files are locked; false when the organiser keeps it.
  bool UlozitJako(const std::string& jmeno, const Uvolnit& uvolnit = {});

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
  // Given a Vyber, a command on the selected competitor checks, under the
  // file's exclusive lock, that the file is the one listed and that
  // competitor k still lists as the selected line; otherwise it changes
  // nothing and ends with Zprava::seznamSeZmenil.
  Vysledek Pridat(std::string_view jmeno, std::string_view prijmeni);
  Vysledek Prejmenovat(std::int64_t k, std::string_view jmeno, std::string_view prijmeni);
  Vysledek Prejmenovat(const Vyber& vyber, std::string_view jmeno, std::string_view prijmeni);
  Vysledek Odebrat(std::int64_t k);
  Vysledek Odebrat(const Vyber& vyber);
  Vysledek Bodovat(std::int64_t k, std::string_view body);
  Vysledek Bodovat(const Vyber& vyber, std::string_view body);

  // The evaluation: most points first, equal points keeping their order.
  Vysledek Seradit();

 private:
  // Opens the working file for a command, noting whether it is locked.
  std::unique_ptr<RecordFile> otevri(Pristup pristup);
  struct Otevreny;
  // Opens the working file for a command on competitor k and checks the
  // selection; see Vyber.
  Otevreny otevriVybraneho(std::int64_t k, const Vyber* vyber);
  Vysledek prejmenuj(std::int64_t k, const Vyber* vyber, std::string_view jmeno,
                     std::string_view prijmeni);
  Vysledek odeber(std::int64_t k, const Vyber* vyber);
  Vysledek boduj(std::int64_t k, const Vyber* vyber, std::string_view body);

  // Copies m records from record od of z to record kam of c, a batch at a
  // time.
  void kopiruj(RecordFile& z, std::uint64_t od, std::uint64_t m, RecordFile& c,
               std::uint64_t kam) const;

  FileSystem* fs_;  // not owned; a pointer keeps the list assignable
  Pamet pamet_;
  std::string soubor_;
  bool zmeneno_ = false;
  StavSouboru vypsano_;
  bool bezZamku_ = false;
};

}  // namespace zorvely
