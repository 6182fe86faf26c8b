// What the race list asks of the operating system, in order: the calls that
// write and flush files and rename them are wrapped at link time (see
// CMakeLists.txt), so these tests see what really reaches the kernel. The
// fault-injection tests model a power cut above this layer and cannot see a
// flush that the file layer forgets to make.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "racelist/errors.h"
#include "racelist/race_list.h"
#include "tests/support/file_error.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace {

// nabidka: not a call, the moment the command offers a file to the window.
enum class Co { zapis, flushDat, flushCely, prejmenovani, nabidka };

struct Volani {
  Co co;
  std::string cesta;  // the file written or flushed; for a rename, its new name
  std::string odkud;  // for a rename, the old name
};

std::vector<Volani> volani;
bool zaznamenavat = false;
// The flush that fails with EIO, counted from 1 while recording; 0 for none.
int selhatFlush = 0;
int flushu = 0;
// A folder whose first flush while recording fails with EIO; empty for none.
std::string selhatSlozka;
// While recording, the first close of a file whose path begins with this
// fails with EIO once the file is closed, as on a network file system that
// reports a lost write only there; empty for none.
std::string selhatZavreni;
// While recording, as a network or FUSE file system does when a signal
// arrives: the next `preruseni` reads or writes fail with EINTR, and each
// moves at most `nejvicBajtu` bytes (0: all it is asked for).
int preruseni = 0;
std::size_t nejvicBajtu = 0;

// Whether this read or write is interrupted; otherwise the bytes it moves.
bool prerusit(std::size_t& n) {
  if (!zaznamenavat) {
    return false;
  }
  if (preruseni > 0) {
    --preruseni;
    errno = EINTR;
    return true;
  }
  if (nejvicBajtu != 0) {
    n = std::min(n, nejvicBajtu);
  }
  return false;
}

std::string cestaDeskriptoru(int fd) {
  char odkaz[PATH_MAX];
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(proc.c_str(), odkaz, sizeof odkaz - 1);
  return n < 0 ? std::string() : std::string(odkaz, static_cast<std::size_t>(n));
}

void zaznamenej(Co co, std::string cesta, std::string odkud = {}) {
  if (zaznamenavat) {
    volani.push_back({co, std::move(cesta), std::move(odkud)});
  }
}

// A rename's names as the kernel resolves them: a relative name from the
// current folder, without "." or a symbolic link.
void zaznamenejPrejmenovani(const char* from, const char* to) {
  if (zaznamenavat) {
    const auto jakoJadro = [](const char* path) {
      return std::filesystem::weakly_canonical(std::filesystem::absolute(path)).string();
    };
    volani.push_back({Co::prejmenovani, jakoJadro(to), jakoJadro(from)});
  }
}

bool flushSelze(int fd, Co co) {
  const std::string cesta = cestaDeskriptoru(fd);
  zaznamenej(co, cesta);
  const bool slozka = zaznamenavat && !selhatSlozka.empty() && cesta == selhatSlozka;
  if (slozka) {
    selhatSlozka.clear();
  }
  if (slozka || (zaznamenavat && ++flushu == selhatFlush)) {
    errno = EIO;
    return true;
  }
  return false;
}

}  // namespace

extern "C" {
ssize_t __real_pwrite(int fd, const void* buf, size_t n, off_t at);
ssize_t __real_pread(int fd, void* buf, size_t n, off_t at);
int __real_ftruncate(int fd, off_t length);
int __real_fdatasync(int fd);
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);
int __real_renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
int __real_link(const char* from, const char* to);
int __real_close(int fd);

ssize_t __wrap_pwrite(int fd, const void* buf, size_t n, off_t at) {
  zaznamenej(Co::zapis, cestaDeskriptoru(fd));
  return prerusit(n) ? -1 : __real_pwrite(fd, buf, n, at);
}
ssize_t __wrap_pread(int fd, void* buf, size_t n, off_t at) {
  return prerusit(n) ? -1 : __real_pread(fd, buf, n, at);
}
int __wrap_ftruncate(int fd, off_t length) {
  zaznamenej(Co::zapis, cestaDeskriptoru(fd));
  return __real_ftruncate(fd, length);
}
int __wrap_fdatasync(int fd) {
  return flushSelze(fd, Co::flushDat) ? -1 : __real_fdatasync(fd);
}
int __wrap_fsync(int fd) {
  return flushSelze(fd, Co::flushCely) ? -1 : __real_fsync(fd);
}
int __wrap_rename(const char* from, const char* to) {
  zaznamenejPrejmenovani(from, to);
  return __real_rename(from, to);
}
int __wrap_renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  zaznamenejPrejmenovani(from, to);
  return __real_renameat2(fromDir, from, toDir, to, flags);
}
int __wrap_close(int fd) {
  const bool selze =
      zaznamenavat && !selhatZavreni.empty() && cestaDeskriptoru(fd).starts_with(selhatZavreni);
  const int r = __real_close(fd);
  if (selze) {
    selhatZavreni.clear();
    errno = EIO;
    return -1;
  }
  return r;
}
// Where renameat2 is missing, a new file is linked into place.
int __wrap_link(const char* from, const char* to) {
  zaznamenejPrejmenovani(from, to);
  return __real_link(from, to);
}
}

namespace zorvely {
namespace {

using test::bytesOf;
using test::zaznam;

// Five competitors out of order, in z.dat; the calls recorded while
// `command` runs on it.
class SyncOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeFile(zavod,
                    bytesOf({zaznam("J1", "P1", 10), zaznam("J2", "P2", 30), zaznam("J3", "P3", 20),
                             zaznam("J4", "P4", 50), zaznam("J5", "P5", 40)}));
    s.Otevrit(zavod);
  }
  void TearDown() override {
    zaznamenavat = false;
    selhatFlush = 0;
    selhatSlozka.clear();
    preruseni = 0;
    nejvicBajtu = 0;
    selhatZavreni.clear();
  }

  void record(const std::function<void(Tseznam&)>& command) {
    volani.clear();
    flushu = 0;
    zaznamenavat = true;
    struct Konec {
      ~Konec() { zaznamenavat = false; }
    } konec;
    command(s);
  }

  // The index of the last call of one of `kinds` on `path`, if any.
  static std::optional<std::size_t> last(std::initializer_list<Co> kinds,
                                         const std::function<bool(const std::string&)>& path) {
    for (std::size_t i = volani.size(); i-- > 0;) {
      if (std::find(kinds.begin(), kinds.end(), volani[i].co) != kinds.end() &&
          path(volani[i].cesta)) {
        return i;
      }
    }
    return std::nullopt;
  }

  test::TempDir dir;
  // As the kernel names it: without a symbolic link or a doubled slash that
  // TMPDIR may bring.
  const std::string slozka = std::filesystem::canonical(dir.path()).string();
  const std::string zavod = slozka + "/z.dat";
  Tseznam s;
};

bool jeNovySoubor(const std::string& path, const std::string& zavod) {
  return path.starts_with(zavod + ".zorvely-");
}

TEST_F(SyncOrder, AChangeInPlaceIsFlushedAfterItsLastWrite) {
  const struct {
    const char* name;
    std::function<void(Tseznam&)> command;
  } commands[] = {
      {"Pridat", [](Tseznam& t) { t.Pridat("Jan", "Novák"); }},
      {"Prejmenovat", [](Tseznam& t) { t.Prejmenovat(2, "Eva", "Malá"); }},
      {"Bodovat", [](Tseznam& t) { t.Bodovat(3, "12"); }},
      {"Odebrat the last", [](Tseznam& t) { t.Odebrat(5); }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    SetUp();
    record(c.command);
    const auto isRaceFile = [&](const std::string& p) { return p == zavod; };
    const auto write = last({Co::zapis}, isRaceFile);
    const auto flush = last({Co::flushDat, Co::flushCely}, isRaceFile);
    ASSERT_TRUE(write.has_value()) << "the command wrote nothing";
    ASSERT_TRUE(flush.has_value()) << "the race file was never flushed";
    EXPECT_LT(*write, *flush) << "written after its last flush";
  }
}

TEST_F(SyncOrder, ANewFileIsFlushedWholeThenRenamedThenItsFolderFlushed) {
  const struct {
    const char* name;
    std::function<void(Tseznam&)> command;
    std::string target;
  } commands[] = {
      {"Seradit", [](Tseznam& t) { t.Seradit(); }, zavod},
      {"Odebrat the first", [](Tseznam& t) { t.Odebrat(1); }, zavod},
      {"UlozitJako", [&](Tseznam& t) { t.UlozitJako(slozka + "/kopie.dat"); },
       slozka + "/kopie.dat"},
      // named after the file, also where its name has no folder
      {"UlozitJako to a name in the current folder", [](Tseznam& t) { t.UlozitJako("jina.dat"); },
       slozka + "/jina.dat"},
  };
  const test::CurrentDir here(slozka);
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    SetUp();
    record(c.command);
    const auto isNew = [&](const std::string& p) { return jeNovySoubor(p, c.target); };
    const auto write = last({Co::zapis}, isNew);
    const auto flush = last({Co::flushCely}, isNew);
    const auto rename =
        last({Co::prejmenovani}, [&](const std::string& p) { return p == c.target; });
    const auto folder =
        last({Co::flushDat, Co::flushCely}, [&](const std::string& p) { return p == slozka; });
    ASSERT_TRUE(write && flush && rename && folder)
        << "write " << write.has_value() << ", flush " << flush.has_value() << ", rename "
        << rename.has_value() << ", folder " << folder.has_value();
    EXPECT_LT(*write, *flush) << "the new file written after its flush";
    EXPECT_LT(*flush, *rename) << "renamed into place before it was on the disk";
    EXPECT_TRUE(isNew(volani[*rename].odkud));
    EXPECT_LT(*rename, *folder) << "the folder not flushed after the rename";
  }
}

// "Nový" leaves novy.dat empty on the disk: its emptying is flushed, and a
// novy.dat it makes, also anew after the old one went to the trash, has its
// name flushed with its folder, or a power cut may take the file away.
TEST_F(SyncOrder, NovyFlushesNovyDatAndTheNameOfANewOne) {
  const std::string novy = slozka + "/novy.dat";
  enum class Jak {
    vyprazdnen,  // emptied where it is
    zalozen,     // made at the name, nothing asked
    novy,        // a new file renamed into the empty place
  };
  const struct {
    const char* name;
    bool there;                      // a novy.dat with a competitor is there before
    std::optional<Uvolneni> answer;  // what the window does with it; none: not asked
    Jak jak;
  } cases[] = {
      {"no novy.dat, nothing asked", false, std::nullopt, Jak::zalozen},
      {"novy.dat emptied, nothing asked", true, std::nullopt, Jak::vyprazdnen},
      {"no novy.dat", false, Uvolneni::prepsat, Jak::novy},
      {"novy.dat emptied", true, Uvolneni::prepsat, Jak::vyprazdnen},
      {"novy.dat moved away", true, Uvolneni::presunut, Jak::novy},
  };
  const test::CurrentDir here(slozka);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(novy);
    if (c.there) {
      test::writeFile(novy, bytesOf({zaznam("J1", "P1", 10)}));
    }
    Uvolnit uvolnit;
    if (c.answer) {
      uvolnit = [&](const std::string& soubor, std::uint64_t) {
        if (*c.answer == Uvolneni::presunut) {
          std::filesystem::rename(soubor, slozka + "/kos.dat");
        }
        return *c.answer;
      };
    }
    record([&](Tseznam& t) { EXPECT_TRUE(t.Zalozit(uvolnit)); });
    const auto folder =
        last({Co::flushDat, Co::flushCely}, [&](const std::string& p) { return p == slozka; });
    if (c.jak == Jak::novy) {
      const auto isNew = [&](const std::string& p) { return jeNovySoubor(p, novy); };
      const auto flush = last({Co::flushCely}, isNew);
      const auto rename = last({Co::prejmenovani}, [&](const std::string& p) { return p == novy; });
      ASSERT_TRUE(flush && rename && folder)
          << "flush " << flush.has_value() << ", rename " << rename.has_value() << ", folder "
          << folder.has_value();
      EXPECT_LT(*flush, *rename) << "renamed into place before it was on the disk";
      EXPECT_TRUE(isNew(volani[*rename].odkud));
      EXPECT_LT(*rename, *folder) << "the folder not flushed after the rename";
    } else {
      const auto isNovy = [&](const std::string& p) { return p == novy; };
      const auto write = last({Co::zapis}, isNovy);
      const auto flush = last({Co::flushDat, Co::flushCely}, isNovy);
      ASSERT_TRUE(write.has_value()) << "novy.dat was never emptied";
      ASSERT_TRUE(flush.has_value()) << "novy.dat was never flushed";
      EXPECT_LT(*write, *flush) << "emptied after its last flush";
      if (c.jak == Jak::zalozen) {
        ASSERT_TRUE(folder.has_value()) << "the new name's folder was never flushed";
        EXPECT_LT(*write, *folder) << "the folder flushed before the file was made";
      }
    }
    EXPECT_EQ(test::readFile(novy), test::Bytes{});
  }
}

// "Uložit jako..." offers the chosen file (the window moves it to the trash)
// only once the copy that takes its name is on the disk: a copy whose flush
// fails must not have moved the organiser's file away for nothing.
TEST_F(SyncOrder, UlozitJakoOffersTheChosenFileOnlyOnceTheCopyIsOnTheDisk) {
  const std::string kopie = slozka + "/kopie.dat";
  const test::Bytes old = bytesOf({zaznam("J9", "P9", 9)});
  bool offered = false;
  const Uvolnit offer = [&](const std::string&, std::uint64_t) {
    offered = true;
    zaznamenej(Co::nabidka, kopie);
    return Uvolneni::prepsat;
  };
  test::writeFile(kopie, old);
  record([&](Tseznam& t) { EXPECT_TRUE(t.UlozitJako(kopie, offer)); });
  const auto isNew = [&](const std::string& p) { return jeNovySoubor(p, kopie); };
  const auto offeredAt = last({Co::nabidka}, [](const std::string&) { return true; });
  const auto write = last({Co::zapis}, isNew);
  ASSERT_TRUE(offeredAt && write);
  ASSERT_LT(*write, *offeredAt) << "the copy written after the offer";
  const bool flushed =
      std::any_of(volani.begin() + *write, volani.begin() + *offeredAt,
                  [&](const Volani& v) { return v.co == Co::flushCely && isNew(v.cesta); });
  EXPECT_TRUE(flushed) << "offered before the copy was on the disk";

  // The copy's flush fails: the chosen file was never offered and stays.
  SetUp();
  test::writeFile(kopie, old);
  offered = false;
  selhatFlush = 1;
  const ChybaSouboru e =
      test::fileErrorOf([&] { record([&](Tseznam& t) { t.UlozitJako(kopie, offer); }); });
  EXPECT_EQ(e.krok(), ChybaSouboru::Krok::zapisNaDisk);
  EXPECT_FALSE(offered) << "offered for a copy that did not reach the disk";
  EXPECT_EQ(test::readFile(kopie), old);
  EXPECT_EQ(s.soubor(), zavod);
}

// A flush that fails is a failure of the command, in words the organiser
// can act on, and so is a close that fails, as where a network file system
// reports a lost write only there; a replacement that was not on the disk
// is never renamed into place.
TEST_F(SyncOrder, AFailedFlushOrCloseIsReportedAndNothingIsRenamedIntoPlace) {
  const struct {
    const char* name;
    std::function<void(Tseznam&)> command;
    bool replaces;
  } commands[] = {
      {"Bodovat", [](Tseznam& t) { t.Bodovat(3, "12"); }, false},
      {"Seradit", [](Tseznam& t) { t.Seradit(); }, true},
      {"Odebrat the first", [](Tseznam& t) { t.Odebrat(1); }, true},
  };
  for (const bool close : {false, true}) {
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(close ? "close" : "flush") + ", " + c.name);
      SetUp();
      const test::Bytes before = test::readFile(zavod);
      selhatZavreni = !close ? "" : c.replaces ? zavod + ".zorvely-" : zavod;
      selhatFlush = close ? 0 : 1;
      const ChybaSouboru e = test::fileErrorOf([&] { record(c.command); });
      EXPECT_EQ(e.cislo(), EIO);
      if (close) {
        EXPECT_TRUE(selhatZavreni.empty()) << "the file was never closed";
      } else {
        EXPECT_EQ(e.krok(), ChybaSouboru::Krok::zapisNaDisk);
        EXPECT_EQ(std::string(e.what()),
                  "Zápis na disk se nezdařil (chyba vstupu nebo výstupu): " + zavod);
      }
      if (c.replaces) {
        EXPECT_FALSE(last({Co::prejmenovani}, [](const std::string&) { return true; }));
        EXPECT_EQ(test::readFile(zavod), before);
        EXPECT_EQ(test::namesIn(dir.path()), std::set<std::string>{"z.dat"});
      }
    }
  }
}

// The folder's flush is what keeps a new name through a power cut: when it
// fails, the command fails in the same words, naming the race file, and
// leaves no new file of its own beside it.
TEST_F(SyncOrder, AFailedFolderFlushIsReported) {
  const std::string kopie = slozka + "/kopie.dat";
  const struct {
    const char* name;
    std::function<void(Tseznam&)> command;
    std::string reported;
  } commands[] = {
      {"Seradit", [](Tseznam& t) { t.Seradit(); }, zavod},
      {"Odebrat the first", [](Tseznam& t) { t.Odebrat(1); }, zavod},
      {"UlozitJako", [&](Tseznam& t) { t.UlozitJako(kopie); }, kopie},
      {"Zalozit", [](Tseznam& t) { t.Zalozit(); }, "novy.dat"},
  };
  const test::CurrentDir here(slozka);
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::filesystem::remove(kopie);
    std::filesystem::remove(slozka + "/novy.dat");
    selhatSlozka = slozka;
    const ChybaSouboru e = test::fileErrorOf([&] { record(c.command); });
    EXPECT_TRUE(selhatSlozka.empty()) << "the folder was never flushed";
    EXPECT_EQ(e.krok(), ChybaSouboru::Krok::zapisNaDisk);
    EXPECT_EQ(std::string(e.what()),
              "Zápis na disk se nezdařil (chyba vstupu nebo výstupu): " + c.reported);
    for (const std::string& name : test::namesIn(slozka)) {
      EXPECT_FALSE(jeNovySoubor(slozka + "/" + name, zavod)) << name;
      EXPECT_FALSE(jeNovySoubor(slozka + "/" + name, kopie)) << name;
    }
  }
}

// A read or write that a signal interrupts, or cuts short, is carried on
// where it stopped: the command ends with the very bytes it writes without
// interruptions, and reports no failure.
TEST_F(SyncOrder, InterruptedAndShortReadsAndWritesAreCarriedOn) {
  const std::string kopie = slozka + "/kopie.dat";
  const struct {
    const char* name;
    std::function<void(Tseznam&)> command;
    std::string written;
  } commands[] = {
      {"Pridat", [](Tseznam& t) { t.Pridat("Jan", "Novák"); }, zavod},
      {"Bodovat", [](Tseznam& t) { t.Bodovat(3, "12"); }, zavod},
      {"Seradit", [](Tseznam& t) { t.Seradit(); }, zavod},
      {"Odebrat the first", [](Tseznam& t) { t.Odebrat(1); }, zavod},
      {"UlozitJako", [&](Tseznam& t) { t.UlozitJako(kopie); }, kopie},
  };
  const struct {
    const char* name;
    int preruseni;
    std::size_t nejvicBajtu;
  } faults[] = {
      {"interrupted", 3, 0},
      {"cut short", 0, 7},  // within a record, at odd places
      {"both", 2, 13},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::filesystem::remove(kopie);
    record(c.command);
    const test::Bytes expected = test::readFile(c.written);
    for (const auto& f : faults) {
      SCOPED_TRACE(f.name);
      SetUp();
      std::filesystem::remove(kopie);
      preruseni = f.preruseni;
      nejvicBajtu = f.nejvicBajtu;
      EXPECT_NO_THROW(record(c.command));
      EXPECT_EQ(test::readFile(c.written), expected);
      EXPECT_EQ(preruseni, 0) << "fewer reads and writes than interruptions";
      preruseni = 0;
      nejvicBajtu = 0;
    }
  }
}

}  // namespace
}  // namespace zorvely
