#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "racelist/errors.h"
#include "racelist/ranking.h"
#include "racelist/record.h"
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

// What becomes of a file that is not empty that "Nový" would empty or
// "Uložit jako..." replace; asked while the file is locked, with the number
// of whole records it holds (none in a file shorter than one).
enum class Uvolneni {
  zachovat,  // the organiser keeps it: the command is abandoned
  presunut,  // it has been moved away (into the trash): a new file takes its name
  // A second name of it is kept (in the trash): a new file replaces it in
  // one step, and it is never emptied in place, which would empty that too.
  ulozen,
  prepsat,  // it may be emptied or replaced where it is
};
using Uvolnit = std::function<Uvolneni(const std::string& soubor, std::uint64_t zavodniku)>;

// What one command changed in the race file, kept so that the change can be
// taken back and brought back again, byte for byte.
struct Zmena {
  enum class Druh {
    pridani,   // "zapsat": record p appended
    oprava,    // "Opravit", "uložit": record p rewritten
    vymazani,  // "Vymazat": record p taken out
    serazeni,  // "Vyhodnocení": the records put in order
  };
  explicit Zmena(Druh d, std::uint64_t k = 0) : druh(d), p(k) {}

  Druh druh;
  std::uint64_t p = 0;
  Tzaznam::Bajty pred{};  // record p before the command
  Tzaznam::Bajty po{};    // and after it
  // The bytes of an incomplete last record before the command: an appended
  // record covers them, a deletion cuts them off.
  std::vector<std::uint8_t> zbytek;
  // Ranking: the file as it was, kept open without a name, so that the old
  // order is on the disk rather than in memory.
  std::shared_ptr<RecordFile> puvodni;
  // Changes of one unbroken history of this list's own writes; another
  // program's write starts a new one.
  std::uint64_t historie = 0;
};

// Taking back a change refused: the file is no longer as this list left
// it. Nothing was changed.
class ChybaHistorie : public Chyba {
 public:
  explicit ChybaHistorie(const std::string& soubor);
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

  // Open: a chosen name replaces the working file's name and starts a new
  // history; without one the working file stays, and its steps can still be
  // taken back. The file itself is first touched by the listing.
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

  // The change the last command made, once; nothing when it changed
  // nothing.
  std::optional<Zmena> VezmiZmenu() { return std::exchange(zmena_, std::nullopt); }

  // Take a change back, or bring it back again. Each is a command like the
  // others: under the exclusive lock, all or nothing, flushed. Where the file
  // is no longer as this list left it (another program changed it since, or
  // the change belongs to an earlier file), ChybaHistorie, and nothing
  // changes.
  Vysledek Vratit(const Zmena& zmena);
  Vysledek Zopakovat(const Zmena& zmena);
  // Whether the last Vratit or Zopakovat made its change in the file, also
  // when it then failed (the file did not close): the history must move
  // with the file all the same.
  bool krokZapsan() const { return krokZapsan_; }

 private:
  // Opens the working file for a command, noting whether it is locked; for
  // writing, also whether another program wrote since this list did.
  std::unique_ptr<RecordFile> otevri(Pristup pristup);
  // Notes the change a command has just flushed, and how it left the file.
  void zapamatuj(Zmena zmena);
  // The end of a command whose change is flushed: the change noted, the
  // file closed, the list changed; the window re-lists.
  Vysledek hotovo(RecordFile& f, Zmena zmena);
  // The first damaged record (damaged_records.h) of the opened working
  // file, 0 for none; read again only when the file changed since it was
  // last found clean.
  std::uint64_t poskozeny(RecordFile& f, std::uint64_t n);
  // Refuses a file with a damaged record before a command writes into it.
  void odmitniPoskozene(RecordFile& f, std::uint64_t n);
  // A history starts again: a new, opened or copied file.
  void novaHistorie();
  // A write of the opened file f failed and its old bytes are back: the
  // file holds again what this list's last write left, and the history
  // goes on, now that its times have moved.
  void vraceno(RecordFile& f);
  // Writes bytes over record p. A write that fails part way would leave a
  // record made of two competitors, so the bytes that were there go back (as
  // far as the disk lets them) before the failure goes on.
  void prepis(RecordFile& f, std::uint64_t p, std::span<const std::uint8_t> bajty,
              std::span<const std::uint8_t> byly);
  // Writes record n, the file's end, over the bytes of an incomplete record
  // there in one write: cutting them off first would lose them to a kill in
  // between. A write that fails part way is cut off and `zbytek` put back.
  void pripis(RecordFile& f, std::uint64_t n, std::span<const std::uint8_t> zaznam,
              std::span<const std::uint8_t> zbytek);
  // Opens the file for taking back or bringing back a change of this
  // history, refusing when the file is no longer as this list left it.
  std::unique_ptr<RecordFile> otevriHistorii(const Zmena& zmena);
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
  // Copies the bytes of an incomplete last record of z, a file of velikost
  // bytes, to the same place in c.
  static void kopirujZbytek(RecordFile& z, std::uint64_t velikost, RecordFile& c);
  // A scratch copy of f, a file of velikost bytes about to be ranked, for
  // the ranking's step to keep instead of f; none where f can be kept.
  std::unique_ptr<RecordFile> kopieProZpet(RecordFile& f, std::uint64_t velikost);
  // The end of Vratit and Zopakovat: the step flushed (by the commit of
  // `nahrada` where a new file replaced f), the file as this list left it
  // noted, the file closed.
  Vysledek krokHotov(RecordFile& f, std::unique_ptr<Replacement> nahrada);

  FileSystem* fs_;  // not owned; a pointer keeps the list assignable
  Pamet pamet_;
  std::string soubor_;
  bool zmeneno_ = false;
  StavSouboru vypsano_;
  bool bezZamku_ = false;
  std::optional<Zmena> zmena_;
  bool krokZapsan_ = false;
  std::uint64_t historie_ = 1;
  std::optional<StavSouboru> poZapisu_;  // the file as this list's last write left it
  std::optional<StavSouboru> overeno_;   // the file as last found without damaged records
};

}  // namespace zorvely
