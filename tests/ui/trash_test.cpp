// The desktop's trash as the operating system really treats it. The window
// puts a file into the trash with plain calls, below the race list's file
// layer, so the calls that write, flush, link and rename are interposed here
// (this executable's come before the C library's): a test can kill the
// program right after any of them, make one fail, or have a write land only
// in part, as on a full disk.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "racelist/errors.h"
#include "racelist/race_list.h"
#include "tests/support/child_process.h"
#include "tests/support/mounted.h"
#include "tests/ui/window_fixture.h"
#include "ui/trash.h"

namespace {

// What the interposed calls do while armed. Only calls on files count: not
// the pipes and terminals the tests themselves write to.
struct Plan {
  bool armed = false;
  int calls = 0;
  int killAfter = 0;  // the n-th call lands, then the program is killed
  int failAt = 0;     // the n-th call fails with `error` and does nothing
  int error = 0;
  // Writes into a trash info land up to this byte of it and then fail with
  // ENOSPC, as on a disk that fills up at a page boundary; 0 for never.
  off_t trashInfoUpTo = 0;
  // Opening a trash info fails with this error, as on a full disk whose
  // info folder has no room for a new name; 0 for never.
  int trashInfoOpenError = 0;
  // What another program does just before a rename (or a link) to that name.
  std::function<void(const std::string& to)> beforeRename;
  // What another program does just before a counted call ("fsync <path>").
  std::function<void(const std::string& call)> beforeStep;
  // renameat2 with RENAME_NOREPLACE fails with EINVAL, as on a file system
  // without the flag (NFS, many FUSE ones).
  bool noReplaceUnsupported = false;
  // A link into the trash fails with this error, as on a file system
  // without hard links (EPERM on FAT); 0 for never.
  int trashLinkError = 0;
  std::vector<std::string> seen;  // each counted call, for the messages
};
Plan plan;

// Arms a fresh plan.
Plan& arm() {
  plan = Plan{};
  plan.armed = true;
  return plan;
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

std::string pathOf(int fd) {
  char link[PATH_MAX];
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
  return n < 0 ? std::string() : std::string(link, static_cast<std::size_t>(n));
}

template <class Call>
auto step(const char* name, const std::string& path, Call call) -> decltype(call()) {
  const bool counted = plan.armed && path.starts_with('/') && !path.starts_with("/dev/");
  if (counted) {
    if (plan.beforeStep) {
      plan.beforeStep(std::string(name) + " " + path);
    }
    ++plan.calls;
    plan.seen.push_back(std::string(name) + " " + path);
    if (plan.calls == plan.failAt) {
      errno = plan.error;
      return -1;
    }
  }
  const auto result = call();
  if (counted && plan.calls == plan.killAfter) {
    ::kill(::getpid(), SIGKILL);
  }
  return result;
}

// The trash info's opening, by either name of the call.
int openTrashInfo(const char* name, const char* path, int flags, va_list args) {
  const mode_t mode =
      (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
  static const auto real64 = next<int (*)(const char*, int, ...)>("open64");
  static const auto real = next<int (*)(const char*, int, ...)>("open");
  if (plan.armed && plan.trashInfoOpenError != 0 &&
      std::string_view(path).ends_with(".trashinfo")) {
    errno = plan.trashInfoOpenError;
    return -1;
  }
  return (std::string_view(name) == "open64" ? real64 : real)(path, flags, mode);
}

}  // namespace

extern "C" {
ssize_t write(int fd, const void* buf, size_t n) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (!plan.armed) {
    return real(fd, buf, n);
  }
  const std::string path = pathOf(fd);
  return step("write", path, [&]() -> ssize_t {
    if (plan.trashInfoUpTo > 0 && path.ends_with(".trashinfo")) {
      const off_t at = ::lseek(fd, 0, SEEK_CUR);
      if (at >= plan.trashInfoUpTo) {
        errno = ENOSPC;
        return -1;
      }
      n = std::min<size_t>(n, static_cast<size_t>(plan.trashInfoUpTo - at));
    }
    return real(fd, buf, n);
  });
}
int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = openTrashInfo("open64", path, flags, args);
  va_end(args);
  return fd;
}
int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = openTrashInfo("open", path, flags, args);
  va_end(args);
  return fd;
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return step("pwrite", plan.armed ? pathOf(fd) : std::string(),
              [&] { return real(fd, buf, n, at); });
}
int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  return step("fsync", plan.armed ? pathOf(fd) : std::string(), [&] { return real(fd); });
}
int fdatasync(int fd) {
  static const auto real = next<int (*)(int)>("fdatasync");
  return step("fdatasync", plan.armed ? pathOf(fd) : std::string(), [&] { return real(fd); });
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (plan.armed && plan.noReplaceUnsupported && (flags & RENAME_NOREPLACE) != 0) {
    errno = EINVAL;
    return -1;
  }
  if (plan.armed && plan.beforeRename) {
    plan.beforeRename(to);
  }
  return step("renameat2", plan.armed ? std::filesystem::absolute(to).string() : std::string(),
              [&] { return real(fromDir, from, toDir, to, flags); });
}
int rename(const char* from, const char* to) {
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  if (plan.armed && plan.beforeRename) {
    plan.beforeRename(to);
  }
  return step("rename", plan.armed ? std::filesystem::absolute(to).string() : std::string(),
              [&] { return real(from, to); });
}
int link(const char* from, const char* to) {
  static const auto real = next<int (*)(const char*, const char*)>("link");
  if (plan.armed && plan.trashLinkError != 0 &&
      std::string_view(to).find("/Trash/files/") != std::string_view::npos) {
    errno = plan.trashLinkError;
    return -1;
  }
  if (plan.armed && plan.beforeRename) {
    plan.beforeRename(to);
  }
  return step("link", plan.armed ? std::filesystem::absolute(to).string() : std::string(),
              [&] { return real(from, to); });
}
}

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::readFile;
using test::zaznam;

std::string trashFolder() {
  return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
}

// Whether the trash holds `bytes` where a file manager restores them to
// `original`: the file in files/, and beside it in info/ a trash info of
// three lines whose Path, percent-decoded as file managers read it, is the
// original, and whose date is whole. A trash at the top of another file
// system may name the path from there.
bool restorable(const std::string& original, const Bytes& bytes, std::string* why = nullptr,
                const std::filesystem::path& trash = trashFolder()) {
  if (!std::filesystem::exists(trash / "files")) {
    return false;
  }
  static const std::regex info(
      "\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
  for (const auto& e : std::filesystem::directory_iterator(trash / "files")) {
    if (!e.is_regular_file() || readFile(e.path()) != bytes) {
      continue;
    }
    const Bytes raw = readFile(trash / "info" / (e.path().filename().string() + ".trashinfo"));
    const std::string text(raw.begin(), raw.end());
    std::smatch m;
    const auto leadsBack = [&] {
      // Bytes, as the path may not be UTF-8.
      const std::string p =
          QByteArray::fromPercentEncoding(QByteArray::fromStdString(m[1].str())).toStdString();
      return p == original || (!p.starts_with('/') && trash.parent_path() / p == original);
    };
    if (std::regex_match(text, m, info) && leadsBack()) {
      return true;
    }
    if (why != nullptr) {
      *why =
          e.path().filename().string() + " is in the trash, its trash info reads \"" + text + "\"";
    }
  }
  return false;
}

// What the window does with a file to be emptied or replaced, where the
// organiser would be asked: keeps it.
Uvolneni doKoseNeboNechat(const std::string& soubor, std::uint64_t) {
  const auto vKosi = doKose(QByteArray::fromStdString(soubor));
  if (!vKosi) {
    return Uvolneni::zachovat;
  }
  return vKosi->kopie ? Uvolneni::ulozen : Uvolneni::presunut;
}

const Bytes evaPetr = bytesOf({zaznam("Eva", "Malá", 9), zaznam("Petr", "Kos", 2)});
const Bytes jan = bytesOf({zaznam("Jan", "Novák", 5)});

// The home trash lies where the file manager looks for it: under
// XDG_DATA_HOME where it is absolute, else under the home, which GLib takes
// from the password database where HOME is unset (a program started as root
// with a bare environment). Qt's home would be "/" there, a trash no file
// manager shows. Nothing is written.
TEST(HomeTrash, IsWhereTheFileManagerLooksForIt) {
  const passwd* me = ::getpwuid(::getuid());
  ASSERT_NE(me, nullptr);
  const std::string passwdHome = me->pw_dir;
  const struct {
    const char* xdgDataHome;  // nullptr: unset
    const char* home;
    std::string dataFolder;
  } cases[] = {
      {"/srv/data", "/home/eva", "/srv/data"},
      {"data", "/home/eva", "/home/eva/.local/share"},  // relative: ignored
      {nullptr, "/home/eva", "/home/eva/.local/share"},
      {nullptr, "/", "/.local/share"},
      {nullptr, nullptr, passwdHome + "/.local/share"},
      {nullptr, "", passwdHome + "/.local/share"},
  };
  const QByteArray xdgBefore = qgetenv("XDG_DATA_HOME");
  const QByteArray homeBefore = qgetenv("HOME");
  for (const auto& c : cases) {
    const auto set = [](const char* name, const char* value) {
      value == nullptr ? ::unsetenv(name) : ::setenv(name, value, 1);
    };
    set("XDG_DATA_HOME", c.xdgDataHome);
    set("HOME", c.home);
    EXPECT_EQ(slozkaDat().toStdString(), c.dataFolder)
        << "XDG_DATA_HOME=" << (c.xdgDataHome ? c.xdgDataHome : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
  }
  qputenv("XDG_DATA_HOME", xdgBefore);
  qputenv("HOME", homeBefore);
}

class TrashKill : public ::testing::Test {
 protected:
  TrashKill() { std::filesystem::remove_all(trashFolder()); }
  ~TrashKill() override { std::filesystem::remove_all(trashFolder()); }

  test::TempDir dir;
  test::CurrentDir here{dir.path()};
};

// Killed right after any call that writes, flushes or renames, "Nový" and
// "Uložit jako..." leave the file they replace where it was, or in the
// trash where the file manager can restore it. Where the file system has
// hard links, the name never stands empty either: it holds the old file or
// the whole new one. (Without them, as on FAT, the file is moved to the
// trash, and a kill before the new one is in place leaves the name empty.)
TEST_F(TrashKill, AfterEachStepTheReplacedFileIsInPlaceOrRestorable) {
  struct Case {
    const char* command;
    const char* file;
    Bytes after;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"Nový", "novy.dat", {}, [] { Tseznam().Zalozit(doKoseNeboNechat); }},
      {"Uložit jako...", "zavod.dat", jan,
       [] {
         Tseznam s;
         s.Otevrit("zdroj.dat");
         s.UlozitJako("zavod.dat", doKoseNeboNechat);
       }},
  };
  for (const int linkError : {0, EPERM}) {
    SCOPED_TRACE(linkError == 0 ? "with hard links" : "without hard links");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.command);
      const std::string file = dir / c.file;
      const auto reset = [&] {
        std::filesystem::remove_all(trashFolder());
        test::writeFile(file, evaPetr);
        test::writeFile(dir / "zdroj.dat", jan);
      };
      // The steps, as the command takes them here.
      reset();
      arm().trashLinkError = linkError;
      c.run();
      const std::vector<std::string> steps = plan.seen;
      plan = Plan{};
      ASSERT_EQ(readFile(file), c.after);
      ASSERT_TRUE(restorable(file, evaPetr)) << "the command did not trash the file";
      for (std::size_t n = 1; n <= steps.size(); ++n) {
        reset();
        test::ChildProcess child([&](const test::ToParent&) {
          arm().killAfter = static_cast<int>(n);
          plan.trashLinkError = linkError;
          c.run();
          return 0;
        });
        EXPECT_EQ(child.wait(), 128 + SIGKILL) << "not killed after " << steps[n - 1];
        const bool old = test::exists(file) && readFile(file) == evaPetr;
        const bool whole = test::exists(file) && readFile(file) == c.after;
        std::string why;
        EXPECT_TRUE(old || restorable(file, evaPetr, &why))
            << "killed after " << steps[n - 1] << ": " << why;
        if (linkError == 0) {
          EXPECT_TRUE(old || whole) << "killed after " << steps[n - 1] << ", the name holds "
                                    << (test::exists(file) ? "part of a file" : "nothing");
        }
      }
    }
  }
}

// The trash info is whole on the disk, and its folder's entry too, before
// the file comes in beside it, as a second name or, without hard links,
// moved; then the trash's folder is flushed, and after a move the file's
// own folder too. A power cut then leaves the file in its place or
// restorable.
TEST_F(TrashKill, TheTrashInfoIsOnTheDiskBeforeTheFileMoves) {
  struct Case {
    const char* what;
    int linkError;
    const char* call;
  };
  for (const Case& c :
       {Case{"with hard links", 0, "link"}, Case{"without hard links", EPERM, "renameat2"}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(trashFolder());
    test::writeFile(dir / "novy.dat", evaPetr);
    arm().trashLinkError = c.linkError;
    const auto vKosi = doKose(QByteArray::fromStdString(dir / "novy.dat"));
    const std::vector<std::string> steps = plan.seen;
    plan = Plan{};
    ASSERT_TRUE(vKosi);
    EXPECT_EQ(vKosi->kopie, c.linkError == 0);
    const auto at = [&](const std::string& step) {
      const auto i = std::find(steps.begin(), steps.end(), step);
      if (i == steps.end()) {
        ADD_FAILURE() << "no " << step;
      }
      return i - steps.begin();
    };
    const std::string trash = std::filesystem::canonical(trashFolder());
    const std::string info = trash + "/info/novy.dat.trashinfo";
    const auto into = at(c.call + (" " + trashFolder()) + "/files/novy.dat");
    EXPECT_LT(at("write " + info), at("fsync " + info));
    EXPECT_LT(at("fsync " + info), at("fsync " + trash + "/info"));
    EXPECT_LT(at("fsync " + trash + "/info"), into);
    EXPECT_LT(into, at("fsync " + trash + "/files"));
    if (!vKosi->kopie) {
      EXPECT_LT(into, at("fsync " + std::filesystem::canonical(dir.path()).string()));
    }
  }
}

// On a file system without RENAME_NOREPLACE, a file that another program
// puts at the race file's name just before the trashed one comes back is
// not replaced: the put-back says the trashed file stays, and it stays
// restorable.
TEST_F(TrashKill, WithoutRenameNoReplaceAFileThatAppearsAtTheNameIsNotReplaced) {
  const std::string file = dir / "novy.dat";
  test::writeFile(file, evaPetr);
  arm().trashLinkError = EPERM;  // moved, as where there are no hard links
  const auto vKosi = doKose(QByteArray::fromStdString(file));
  plan = Plan{};
  ASSERT_TRUE(vKosi);
  ASSERT_FALSE(vKosi->kopie);
  bool appeared = false;
  arm().noReplaceUnsupported = true;
  plan.beforeRename = [&](const std::string& to) {
    if (!appeared && to == file) {
      appeared = true;
      test::writeFile(file, jan);
    }
  };
  EXPECT_FALSE(zKose(*vKosi, QByteArray::fromStdString(file)));
  plan = Plan{};
  EXPECT_TRUE(appeared) << "the name was never taken";
  EXPECT_EQ(readFile(file), jan) << "the other program's file was replaced";
  EXPECT_TRUE(restorable(file, evaPetr));
}

// Another user's novy.dat in a shared folder could not be replaced by a new
// file of ours, which cannot take its owner: "Nový" moves it to our trash,
// and ours takes its place.
TEST_F(TrashKill, AnotherUsersNovyDatIsMovedAndOursTakesItsPlace) {
  const std::string data = dir / "data";
  std::filesystem::create_directory(data);
  ASSERT_EQ(::chown(data.c_str(), test::kNikdo, test::kNikdo), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string file = dir / "novy.dat";
  test::writeFile(file, evaPetr);  // root's
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  const int exitCode = test::asUnprivileged([&] {
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    try {
      if (!Tseznam().Zalozit(doKoseNeboNechat)) {
        std::fprintf(stderr, "declined\n");
        return false;
      }
    } catch (const Chyba& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return false;
    }
    struct stat st {};
    return readFile(file) == Bytes{} && ::stat(file.c_str(), &st) == 0 &&
           st.st_uid == test::kNikdo && restorable(file, evaPetr, nullptr, data + "/Trash");
  });
  EXPECT_EQ(exitCode, 0) << "declined, failed, or not in place or not restorable";
}

// A second name in the trash is taken back for a failed command only while
// the race file at its place is still that file; otherwise it is the old
// race's last name and stays, restorable.
TEST_F(TrashKill, ASecondNameIsTakenBackOnlyWhileItsFileIsInPlace) {
  const std::string file = dir / "novy.dat";
  struct Case {
    const char* place;
    std::function<void(const std::string& vKosi)> meanwhile;
    bool takenBack;
  };
  const Case cases[] = {
      {"the same file", [](const std::string&) {}, true},
      {"a new file",
       [&](const std::string&) {
         test::writeFile(dir / "jiny.tmp", jan);
         std::filesystem::rename(dir / "jiny.tmp", file);
       },
       false},
      {"a symbolic link to the second name",
       [&](const std::string& vKosi) {
         std::filesystem::remove(file);
         std::filesystem::create_symlink(vKosi, file);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    std::filesystem::remove_all(trashFolder());
    std::filesystem::remove(file);
    test::writeFile(file, evaPetr);
    const auto vKosi = doKose(QByteArray::fromStdString(file));
    ASSERT_TRUE(vKosi && vKosi->kopie);
    c.meanwhile(vKosi->cesta.toStdString());
    EXPECT_EQ(zKose(*vKosi, QByteArray::fromStdString(file)), c.takenBack);
    if (c.takenBack) {
      EXPECT_TRUE(std::filesystem::is_empty(trashFolder() + "/files"));
      EXPECT_TRUE(std::filesystem::is_empty(trashFolder() + "/info"));
      EXPECT_EQ(readFile(file), evaPetr);
    } else {
      std::string why;
      EXPECT_TRUE(restorable(file, evaPetr, &why)) << why;
    }
  }
}

// A file system that cannot flush a folder (EINVAL) keeps its names in
// order by itself: its trash is a trash all the same.
TEST_F(TrashKill, AFolderThatCannotBeFlushedStillTakesTheFile) {
  const std::string file = dir / "novy.dat";
  test::writeFile(file, evaPetr);
  arm();
  ASSERT_TRUE(doKose(QByteArray::fromStdString(file)));
  const std::vector<std::string> steps = plan.seen;
  plan = Plan{};
  const std::string trash = std::filesystem::canonical(trashFolder());
  for (const std::string& folder : {trash + "/info", trash + "/files"}) {
    SCOPED_TRACE(folder);
    std::filesystem::remove_all(trashFolder());
    test::writeFile(file, evaPetr);
    const auto flush = std::find(steps.begin(), steps.end(), "fsync " + folder);
    ASSERT_NE(flush, steps.end());
    arm().failAt = static_cast<int>(flush - steps.begin()) + 1;
    plan.error = EINVAL;
    const auto vKosi = doKose(QByteArray::fromStdString(file));
    plan = Plan{};
    EXPECT_TRUE(vKosi);
    EXPECT_TRUE(restorable(file, evaPetr));
  }
}

// Answers every message box with Escape (Ne to a question) and keeps its
// text, for commands whose boxes depend on the step that failed.
class AnyBoxes {
 public:
  AnyBoxes() {
    timer_.callOnTimeout([this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        box->reject();
      }
    });
    timer_.start(10);
  }
  QStringList texts;

 private:
  QTimer timer_;
};

class TrashWindow : public test::Windows {
 protected:
  TrashWindow() { std::filesystem::remove_all(trashFolder()); }
  ~TrashWindow() override {
    plan = Plan{};
    std::filesystem::remove_all(trashFolder());
  }
  QString status() { return uvod.statusBar()->currentMessage(); }
  bool trashIsEmpty() const {
    const std::string files = trashFolder() + "/files";
    return !std::filesystem::exists(files) || std::filesystem::is_empty(files);
  }
};

// A full disk that takes the trash info up to a page boundary inside its
// date: the info is not whole, so the move does not count; the file goes
// back and the organiser is asked. (A deep folder makes the path long
// enough to reach the boundary; plain letters read alike encoded or not.)
TEST_F(TrashWindow, ATrashInfoCutByAFullDiskIsNoMove) {
  std::string deep = std::filesystem::canonical(dir.path());
  const auto length = [&] {
    return QUrl::toPercentEncoding(QString::fromStdString(deep + "/novy.dat"), "/").size();
  };
  // "[Trash Info]\nPath=" and the path, "\nDeletionDate=" and "2026-" reach
  // the page's end.
  const qsizetype pathUpTo = 4096 - 18 - 14 - 5;
  for (qsizetype rest = pathUpTo - length(); rest > 0; rest = pathUpTo - length()) {
    const qsizetype n = rest - 1 <= 200 ? rest - 1 : rest - 201 == 1 ? 150 : 200;
    deep += "/" + std::string(static_cast<std::size_t>(n), 'a');
  }
  ASSERT_EQ(length(), pathUpTo);
  std::filesystem::create_directories(deep);
  const test::CurrentDir there(deep);
  test::writeFile(deep + "/novy.dat", evaPetr);

  arm().trashInfoUpTo = 4096;
  test::Modals modals;
  modals.box(Qt::Key_Escape);  // Ne: the organiser keeps it
  menu("novy");
  plan = Plan{};
  EXPECT_TRUE(modals.done()) << "not asked";
  EXPECT_EQ(readFile(deep + "/novy.dat"), evaPetr);
  EXPECT_TRUE(trashIsEmpty());
  EXPECT_EQ(status(), "");
}

// A trash that takes no trash info, read-only, full, or for a name too long
// for one (the info's name is the file's with ".trashinfo" after it): the
// command still ends, and the organiser is asked. Run in a child process
// that an alarm ends should it hang; a trash that works shows the child
// itself ends.
TEST_F(TrashWindow, ATrashThatTakesNoTrashInfoStillLetsTheCommandEnd) {
  newFileWith({{"Jan", "Novák"}});
  const std::string trash = trashFolder();
  std::filesystem::create_directories(trash + "/files");
  std::filesystem::create_directories(trash + "/info");
  const std::string longName = std::string(246, 'z') + ".dat";  // 250 bytes
  struct Case {
    const char* what;
    std::string file;
    bool readOnlyTrash;
    int infoOpenError;
    bool trashed;  // or the organiser is asked
  };
  for (const Case& c : {Case{"a trash that works", "zavod.dat", false, 0, true},
                        Case{"a read-only trash", "zavod.dat", true, 0, false},
                        Case{"a name of 250 bytes", longName, false, 0, false},
                        Case{"a full disk", "zavod.dat", false, ENOSPC, false}}) {
    SCOPED_TRACE(c.what);
    const std::string file = path(c.file.c_str());
    test::writeFile(file, evaPetr);
    bool mounted = false;
    if (c.readOnlyTrash) {
      if (::geteuid() == 0) {
        mounted = ::mount(trash.c_str(), trash.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                  ::mount(nullptr, trash.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                          nullptr) == 0;
        ASSERT_TRUE(mounted) << std::strerror(errno);
      } else {
        for (const char* sub : {"/files", "/info"}) {
          std::filesystem::permissions(
              trash + sub, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        }
      }
    }
    test::ChildProcess child([&](const test::ToParent&) {
      ::alarm(10);
      arm().trashInfoOpenError = c.infoOpenError;
      test::Modals modals;
      modals.file(QString::fromStdString(c.file));
      if (!c.trashed) {
        modals.box(Qt::Key_Escape);  // Ne: the organiser keeps it
      }
      menu("uloz");
      const bool kept = c.trashed ? restorable(file, evaPetr) : readFile(file) == evaPetr;
      return modals.done() && kept ? 0 : 3;
    });
    const int code = child.wait();
    EXPECT_NE(code, 128 + SIGALRM) << "the command hung";
    EXPECT_EQ(code, 0) << "not asked, or the file is neither in place nor in the trash";
    if (mounted) {
      ::umount2(trash.c_str(), MNT_DETACH);
    } else if (c.readOnlyTrash) {
      for (const char* sub : {"/files", "/info"}) {
        std::filesystem::permissions(trash + sub, std::filesystem::perms::owner_all);
      }
    }
    std::filesystem::remove(file);
  }
}

// ENOSPC or EIO at any one step of "Nový" over a race file, with hard links
// and without: the file stays where it was, or lies in the trash where it
// can be restored from; where a failed command leaves it there, the status
// line says where it is.
TEST_F(TrashWindow, EachFailingStepOfNovyKeepsTheFileAndSaysWhereItIs) {
  // Also in a folder named in Latin-2, from an old Windows disk: the file
  // comes back under its own bytes.
  for (const auto& [linkError, folder] :
       {std::pair{0, ""}, std::pair{EPERM, ""}, std::pair{0, "z\xe1vody"},
        std::pair{EPERM, "z\xe1vody"}}) {
    SCOPED_TRACE(std::string(linkError == 0 ? "with hard links" : "without hard links") + " in " +
                 (*folder == '\0' ? "the test's folder" : "a folder not in UTF-8"));
    const std::string at = *folder == '\0' ? dir.path() : path(folder);
    std::filesystem::create_directories(at);
    const test::CurrentDir there(at);
    const std::string novy = at + "/novy.dat";
    // The steps, as "Nový" takes them here.
    std::filesystem::remove_all(trashFolder());
    test::writeFile(novy, evaPetr);
    arm().trashLinkError = linkError;
    menu("novy");
    const std::vector<std::string> steps = plan.seen;
    plan = Plan{};
    ASSERT_TRUE(restorable(novy, evaPetr));
    ASSERT_GE(steps.size(), 4u) << "the trash's steps were not seen";
    for (const int error : {ENOSPC, EIO}) {
      for (std::size_t n = 1; n <= steps.size(); ++n) {
        const std::string trace = std::string(std::strerror(error)) + " at " + steps[n - 1];
        SCOPED_TRACE(trace);
        std::filesystem::remove_all(trashFolder());
        test::writeFile(novy, evaPetr);
        AnyBoxes boxes;
        arm().failAt = static_cast<int>(n);
        plan.error = error;
        plan.trashLinkError = linkError;
        menu("novy");
        plan = Plan{};
        const bool inPlace = readFile(novy) == evaPetr;
        std::string why;
        EXPECT_TRUE(inPlace || restorable(novy, evaPetr, &why)) << why;
        // Nor is a file still in its place left in the trash as well.
        EXPECT_TRUE(!inPlace || trashIsEmpty());
        if (!inPlace) {
          EXPECT_EQ(status(),
                    "Závod „novy.dat“ je v koši pod svým jménem; obnovíte ho ve správci souborů.")
              << boxes.texts.join(" | ").toStdString();
        }
      }
    }
  }
}

// The copy's rename fails after the chosen file went into the trash: the
// file is back (or still) at its name and the trash as it was; where
// another program has put a file of its own at the name meanwhile, that one
// stays, and the status line says where the trashed one is.
TEST_F(TrashWindow, WhenTheCopysRenameFailsTheTrashedFileComesBackOrIsNamed) {
  const Bytes other = bytesOf({zaznam("Ota", "Jiný", 1)});
  struct Case {
    const char* what;
    bool anotherFile;
    Bytes left;
  };
  for (const Case& c : {Case{"EIO", false, evaPetr}, Case{"a file put there", true, other}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(trashFolder());
    test::writeFile(path("novy.dat"), jan);
    uvod.otevriSoubor(qpath("novy.dat"));
    test::writeFile(path("zavod.dat"), evaPetr);
    bool fired = false;
    arm();
    if (c.anotherFile) {
      // Once the chosen file is in the trash, another program that takes no
      // lock renames a file of its own over the name, as a save does.
      plan.beforeStep = [&](const std::string& call) {
        if (!fired && call.starts_with("fsync ") && call.ends_with("/Trash/files")) {
          fired = true;
          test::writeFile(path("jiny.tmp"), other);
          std::filesystem::rename(path("jiny.tmp"), path("zavod.dat"));
        }
      };
    } else {
      plan.beforeRename = [&](const std::string& to) {
        if (!fired && to.ends_with("zavod.dat") && to.find("/Trash/") == std::string::npos) {
          fired = true;
          plan.failAt = plan.calls + 1;
          plan.error = EIO;
        }
      };
    }
    test::Modals modals;
    modals.file("zavod.dat").box(Qt::Key_Return);
    menu("uloz");
    plan = Plan{};
    EXPECT_TRUE(modals.done());
    EXPECT_TRUE(fired);
    EXPECT_EQ(readFile(path("zavod.dat")), c.left);
    EXPECT_EQ(uvod.seznam().soubor(), path("novy.dat"));
    if (c.anotherFile) {
      EXPECT_TRUE(restorable(path("zavod.dat"), evaPetr));
      EXPECT_EQ(status(),
                "Závod „zavod.dat“ je v koši pod svým jménem; obnovíte ho ve správci souborů.");
    } else {
      EXPECT_TRUE(trashIsEmpty());
      EXPECT_EQ(status(), "");
    }
  }
}

// The chosen name is a link to a.dat, and once the copy is on the disk
// another program points it at b.dat, just before the window follows it to
// the file for the trash. a.dat, which the command locked and read, must
// not be replaced while only b.dat has a second name in the trash: the
// command refuses, and both files and the trash stay as they were.
TEST_F(TrashWindow, ALinkPointedElsewhereBeforeTheTrashLeavesBothFiles) {
  const Bytes other = bytesOf({zaznam("Ota", "Jiný", 1)});
  test::writeFile(path("novy.dat"), jan);
  uvod.otevriSoubor(qpath("novy.dat"));
  test::writeFile(path("a.dat"), evaPetr);
  test::writeFile(path("b.dat"), other);
  std::filesystem::create_symlink("a.dat", path("zavod.dat"));
  bool fired = false;
  arm().beforeStep = [&](const std::string& call) {
    if (!fired && call.starts_with("fsync ") && call.find(".zorvely-") != std::string::npos) {
      fired = true;
      std::filesystem::remove(path("zavod.dat"));
      std::filesystem::create_symlink("b.dat", path("zavod.dat"));
    }
  };
  AnyBoxes boxes;
  test::Modals modals;
  modals.file("zavod.dat");
  menu("uloz");
  plan = Plan{};
  EXPECT_TRUE(fired);
  EXPECT_EQ(readFile(path("a.dat")), evaPetr);
  EXPECT_EQ(readFile(path("b.dat")), other);
  EXPECT_TRUE(trashIsEmpty());
  EXPECT_EQ(uvod.seznam().soubor(), path("novy.dat"));
  EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join("; ").toStdString();
}

// The trash info's Path is percent-encoded, as file managers read it: a
// percent sign or a newline in the race file's path, written as it is,
// leads them elsewhere or nowhere.
TEST_F(TrashWindow, TheTrashInfoLeadsBackToAnyName) {
  // The last in Latin-2, from an old Windows disk.
  for (const char* folder :
       {"Závod v Brně", "Sprint 5%20km", "Závod\n2024", "Z\xe1vod ve Zl\xednu"}) {
    SCOPED_TRACE(folder);
    std::filesystem::remove_all(trashFolder());
    std::filesystem::create_directory(path(folder));
    const test::CurrentDir there(path(folder));
    const std::string file = path(folder) + "/novy.dat";
    test::writeFile(file, evaPetr);
    test::Modals modals;
    menu("novy");
    EXPECT_TRUE(modals.done());
    EXPECT_EQ(readFile(file), Bytes{});
    std::string why;
    EXPECT_TRUE(restorable(file, evaPetr, &why)) << why;
  }
}

// An older race of the same name and place, already in the trash, stays
// there beside the newer one, each with its own trash info.
TEST_F(TrashWindow, AnOlderRaceOfTheSameNameStaysInTheTrash) {
  const std::string trash = trashFolder();
  std::filesystem::create_directories(trash + "/files");
  std::filesystem::create_directories(trash + "/info");
  test::writeFile(trash + "/files/novy.dat", jan);
  const std::string older =
      "[Trash Info]\nPath=" + path("novy.dat") + "\nDeletionDate=2024-05-01T10:00:00\n";
  test::writeFile(trash + "/info/novy.dat.trashinfo", Bytes(older.begin(), older.end()));
  test::writeFile(path("novy.dat"), evaPetr);
  test::Modals modals;
  menu("novy");
  EXPECT_TRUE(modals.done());
  EXPECT_EQ(readFile(path("novy.dat")), Bytes{});
  std::string why;
  EXPECT_TRUE(restorable(path("novy.dat"), evaPetr, &why)) << why;
  EXPECT_TRUE(restorable(path("novy.dat"), jan, &why)) << why;
}

// A race file on another file system goes to that file system's own trash
// ($topdir/.Trash-$uid), from which the file manager restores it.
TEST_F(TrashWindow, OnAnotherFileSystemTheFileGoesToItsOwnTrash) {
  const std::string at = path("disk");
  const test::Mounted mounted("full", at);  // an ext2 file system, not filled
  if (!mounted.skip().empty()) {
    GTEST_SKIP() << mounted.skip();
  }
  const test::CurrentDir there(at);
  test::writeFile(at + "/novy.dat", evaPetr);
  test::Modals modals;
  menu("novy");
  EXPECT_TRUE(modals.done());
  EXPECT_EQ(readFile(at + "/novy.dat"), Bytes{});
  std::string why;
  EXPECT_TRUE(
      restorable(at + "/novy.dat", evaPetr, &why, at + "/.Trash-" + std::to_string(::getuid())))
      << why;
  EXPECT_EQ(status(),
            "Závod „novy.dat“ je v koši pod svým jménem; obnovíte ho ve správci souborů.");
}

// "Nový" while another program holds any novy.dat but the old one, which
// the window opens and locks first.
class NovyHeldElsewhere : public ::testing::Test {
 protected:
  NovyHeldElsewhere()
      : okno(nullptr, [this] {
          Zamykani z;
          z.zamkni = [this](int fd, struct flock* zamek) {
            struct stat st;
            if (staryNovy != 0 && ::fstat(fd, &st) == 0 && st.st_ino != staryNovy &&
                QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd))
                    .symLinkTarget()
                    .endsWith(QStringLiteral("/novy.dat"))) {
              errno = EAGAIN;
              return -1;
            }
            return ::fcntl(fd, F_OFD_SETLK, zamek);
          };
          return z;
        }()) {
    std::filesystem::remove_all(trashFolder());
    test::writeFile(dir / "z.dat", jan);
    okno.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&okno));
    okno.otevriSoubor(QString::fromStdString(dir / "z.dat"));
  }
  ~NovyHeldElsewhere() override {
    plan = Plan{};
    std::filesystem::remove_all(trashFolder());
  }

  test::TempDir dir;
  test::CurrentDir here{dir.path()};
  ino_t staryNovy = 0;  // the old novy.dat's; 0 while nothing is held
  Tuvod okno;
};

// With hard links the new novy.dat replaces the old one in one step, so no
// other program can take it first: "Nový" goes ahead. Moved into the trash
// (no hard links), the old one leaves an empty name, which the new file,
// made beside it and held from its making, takes only while it is empty:
// should another program put a novy.dat of its own there first, the window
// stays on its race, leaves that file as it is and says where the old one
// is, since a file already stands at its name.
TEST_F(NovyHeldElsewhere, NovyGoesAheadOrSaysWhereTheRaceWent) {
  const Bytes theirs = bytesOf({zaznam("Ota", "Jiný", 1)});
  for (const int linkError : {0, EPERM}) {
    SCOPED_TRACE(linkError == 0 ? "with hard links" : "without hard links");
    std::filesystem::remove_all(trashFolder());
    okno.otevriSoubor(QString::fromStdString(dir / "z.dat"));
    test::writeFile(dir / "novy.dat", evaPetr);
    struct stat st;
    ASSERT_EQ(::stat((dir / "novy.dat").c_str(), &st), 0);
    staryNovy = st.st_ino;
    const QString title = okno.windowTitle();
    test::Modals modals;
    if (linkError != 0) {
      modals.box(Qt::Key_Return);
    }
    arm().trashLinkError = linkError;
    bool appeared = false;
    if (linkError != 0) {
      plan.beforeRename = [&](const std::string& to) {
        if (!appeared && std::filesystem::path(to).filename() == "novy.dat" &&
            to.find("/Trash/") == std::string::npos) {
          appeared = true;
          test::writeFile(dir / "novy.dat", theirs);
        }
      };
    }
    okno.findChild<QAction*>(QStringLiteral("novy"))->trigger();
    plan = Plan{};
    staryNovy = 0;
    EXPECT_TRUE(modals.done());
    EXPECT_EQ(appeared, linkError != 0);
    std::string why;
    EXPECT_TRUE(restorable(dir / "novy.dat", evaPetr, &why)) << why;
    EXPECT_EQ(okno.statusBar()->accessibleName(),
              "Závod „novy.dat“ je v koši pod svým jménem; obnovíte ho ve správci souborů.");
    if (linkError == 0) {
      EXPECT_EQ(readFile(dir / "novy.dat"), Bytes{});
      EXPECT_EQ(okno.seznam().soubor(), "novy.dat");
    } else {
      EXPECT_EQ(readFile(dir / "novy.dat"), theirs);
      EXPECT_EQ(okno.windowTitle(), title);
      EXPECT_EQ(okno.seznam().soubor(), dir / "z.dat");
    }
  }
}

}  // namespace
}  // namespace zorvely
