#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <utility>

#include "racelist/errors.h"
#include "racelist/record.h"
#include "racelist/record_file.h"

namespace zorvely {
namespace {

using Krok = ChybaSouboru::Krok;

off_t offsetOf(const std::string& name, std::uint64_t p) {
  if (p > static_cast<std::uint64_t>(INT64_MAX) / kDelkaZaznamu) {
    throw ChybaSouboru(name, EFBIG);
  }
  return static_cast<off_t>(p * kDelkaZaznamu);
}

// Retries a call interrupted by a signal; returns its last result.
template <class Call>
auto opakuj(Call call) {
  decltype(call()) r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

std::string slozkaZ(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes the folder of `path`, so that a name made or changed in it
// survives a power cut; failures are reported for the race file `name`.
void syncFolderOf(const std::string& name, const std::string& path) {
  const int dir =
      opakuj([&] { return ::open(slozkaZ(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (dir < 0) {
    throw ChybaSouboru(name, errno, Krok::zapisNaDisk);
  }
  const int r = opakuj([&] { return ::fsync(dir); });
  const int cislo = errno;
  ::close(dir);
  // Some file systems cannot flush a folder (EINVAL); they keep their names
  // in order by themselves.
  if (r != 0 && cislo != EINVAL && cislo != ENOTSUP) {
    throw ChybaSouboru(name, cislo, Krok::zapisNaDisk);
  }
}

// One opening of a file. Errors name the race file (`name`), as the user
// knows it; `path` is where the file really lies (for a race file, the
// target of its symbolic links), beside which new files are made.
class PosixRecordFile : public RecordFile {
 public:
  PosixRecordFile(std::string name, std::string path, int fd)
      : name_(std::move(name)), path_(std::move(path)), fd_(fd) {}

  // A race file is a plain file. A pipe or socket would hand its data to us
  // instead of its reader, and a disk's size reads as 0, so the first added
  // competitor would overwrite its start; character devices such as
  // /dev/full behave as files and stay allowed.
  // Returns what the opening reached.
  struct stat check() {
    const struct stat st = stat();
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISBLK(st.st_mode)) {
      throw ChybaSouboru(name_, ESPIPE);
    }
    return st;
  }

  ~PosixRecordFile() override {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }

  std::uint64_t size() override { return static_cast<std::uint64_t>(stat().st_size); }

  void read(std::uint64_t p, std::span<std::uint8_t> bytes) override {
    if (readBytes(p, bytes) < bytes.size()) {
      throw ChybaSouboru(name_, ChybaSouboru::kZaKoncem);
    }
  }

  std::size_t readUpTo(std::uint64_t p, std::span<std::uint8_t> bytes) override {
    return readBytes(p, bytes) / kDelkaZaznamu;
  }

  void write(std::uint64_t p, std::span<const std::uint8_t> bytes) override {
    const std::size_t done = transfer(p, bytes.size(), [&](std::size_t from, off_t at) {
      return ::pwrite(fd_, bytes.data() + from, bytes.size() - from, at);
    });
    if (done < bytes.size()) {
      throw ChybaSouboru(name_, ENOSPC);  // a write that makes no progress: the disk is full
    }
  }

  void truncate(std::uint64_t p) override {
    const off_t at = offsetOf(name_, p);
    if (opakuj([&] { return ::ftruncate(fd_, at); }) != 0) {
      fail();
    }
  }

  void sync() override {
    if (opakuj([&] { return fullSync_ ? ::fsync(fd_) : ::fdatasync(fd_); }) != 0) {
      throw ChybaSouboru(name_, errno, Krok::zapisNaDisk);
    }
    if (std::exchange(syncFolder_, false)) {
      syncFolderOf(name_, path_);
    }
  }

  std::unique_ptr<Replacement> replacement() override;

  std::unique_ptr<RecordFile> scratch() override;

  void close() override {
    const int fd = std::exchange(fd_, -1);
    // On Linux the descriptor is released even when close fails, EINTR
    // included, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR) {
      fail();
    }
  }

  // A new file's metadata must reach the disk with its data.
  void syncWholeFile() { fullSync_ = true; }
  // A file that may be new: its name reaches the disk with the first sync.
  void syncFolderOnce() { syncFolder_ = true; }

  void lezi(std::string path) { path_ = std::move(path); }

 private:
  [[noreturn]] void fail() { throw ChybaSouboru(name_, errno); }

  struct stat stat() {
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
      fail();
    }
    return st;
  }

  // Reads until the span is full or the file ends; returns the bytes read.
  std::size_t readBytes(std::uint64_t p, std::span<std::uint8_t> bytes) {
    return transfer(p, bytes.size(), [&](std::size_t from, off_t at) {
      return ::pread(fd_, bytes.data() + from, bytes.size() - from, at);
    });
  }

  // Repeats io(bytes done, file offset) until size bytes are moved or a call
  // moves none; an interrupted call is retried, a failing one thrown.
  // Returns the bytes moved.
  template <class Io>
  std::size_t transfer(std::uint64_t p, std::size_t size, Io io) {
    const off_t start = offsetOf(name_, p);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = io(done, start + static_cast<off_t>(done));
      if (n < 0) {
        if (errno == EINTR) {
          continue;
        }
        fail();
      }
      if (n == 0) {
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  std::string name_;
  std::string path_;
  int fd_;
  bool fullSync_ = false;
  bool syncFolder_ = false;
};

class PosixReplacement final : public Replacement {
 public:
  PosixReplacement(const std::string& name, std::string temp, std::string target, int fd,
                   const struct stat& original)
      : file_(name, temp, fd),
        name_(name),
        temp_(std::move(temp)),
        target_(std::move(target)),
        original_(original) {
    file_.syncWholeFile();
  }
  ~PosixReplacement() override {
    if (!renamed_) {
      ::unlink(temp_.c_str());
    }
  }

  RecordFile& file() override { return file_; }

  void rename() override {
    // Only over the file that was locked and read: had another program put
    // something else at its place meanwhile (a link pointed elsewhere), our
    // list would replace that.
    struct stat now;
    if (::stat(target_.c_str(), &now) != 0 || now.st_dev != original_.st_dev ||
        now.st_ino != original_.st_ino) {
      throw ChybaSouboru(name_, EBUSY, Krok::nahrazeni);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      throw ChybaSouboru(name_, errno, Krok::nahrazeni);
    }
    renamed_ = true;
  }

  void syncFolder() override { syncFolderOf(name_, target_); }

 private:
  PosixRecordFile file_;
  std::string name_;
  std::string temp_;
  std::string target_;
  struct stat original_;
  bool renamed_ = false;
};

std::unique_ptr<Replacement> PosixRecordFile::replacement() {
  const struct stat st = stat();
  // Renaming over a device would replace the device itself.
  if (!S_ISREG(st.st_mode)) {
    throw ChybaSouboru(name_, ESPIPE);
  }
  // Through a symbolic link the file is replaced where it really lies, and
  // the link stays.
  const std::string& target = path_;

  // A name the user recognises as ours beside the race file, should a kill
  // leave it there: "zavod.dat.zorvely-Ab3xYz". A long name is shortened so
  // that the new name still fits the file system.
  const std::string folder = slozkaZ(target);
  std::string base = target.substr(folder.size() == 1 ? 1 : folder.size() + 1);
  if (base.size() > 200) {
    base.resize(200);
  }
  std::string temp = folder + "/" + base + ".zorvely-XXXXXX";
  const int fd = opakuj([&] { return ::mkostemp(temp.data(), O_CLOEXEC); });
  if (fd < 0) {
    throw ChybaSouboru(name_, errno, Krok::novySoubor);
  }
  auto r = std::make_unique<PosixReplacement>(name_, temp, target, fd, st);
  // The new file keeps the race file's owner and group where we may set
  // them (changing them needs privileges), and always its permission bits,
  // set last since a change of owner clears the set-id bits.
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  }
  if (::fchmod(fd, st.st_mode & 07777) != 0) {
    throw ChybaSouboru(name_, errno, Krok::novySoubor);
  }
  return r;
}

std::unique_ptr<RecordFile> PosixRecordFile::scratch() {
  const std::string folder = slozkaZ(path_);
  int fd = opakuj([&] { return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: a named one, unlinked at once.
    std::string temp = folder + "/.zorvely-XXXXXX";
    fd = opakuj([&] { return ::mkostemp(temp.data(), O_CLOEXEC); });
    if (fd >= 0) {
      ::unlink(temp.c_str());
    }
  }
  if (fd < 0) {
    throw ChybaSouboru(name_, errno, Krok::novySoubor);
  }
  return std::make_unique<PosixRecordFile>(name_, folder + "/", fd);
}

// The list's lock covers bytes [0, kZavora); the byte at kZavora is a
// turnstile that every command passes through on its way to the list's
// lock. A writer waiting there holds the turnstile, so that readers coming
// after it wait for it instead of taking turns with each other forever.
constexpr off_t kZavora = off_t{1} << 62;

enum class Zamek { ziskan, obsazen, nepodporovan };

Zamek zkusZamek(const std::string& name, int fd, short typ, off_t od, off_t delka) {
  struct flock zamek {};
  zamek.l_type = typ;
  zamek.l_whence = SEEK_SET;
  zamek.l_start = od;
  zamek.l_len = delka;
  if (::fcntl(fd, F_OFD_SETLK, &zamek) == 0) {
    return Zamek::ziskan;
  }
  if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) {
    return Zamek::nepodporovan;
  }
  if (errno == EAGAIN || errno == EACCES || errno == EINTR) {
    return Zamek::obsazen;
  }
  throw ChybaSouboru(name, errno);
}

// Waits for the lock until the deadline, a little at a time; false where
// the file system has no locks.
bool cekejNaZamek(const std::string& name, int fd, short typ, off_t od, off_t delka,
                  std::chrono::steady_clock::time_point deadline) {
  auto pauza = std::chrono::milliseconds(1);
  for (;;) {
    switch (zkusZamek(name, fd, typ, od, delka)) {
      case Zamek::ziskan:
        return true;
      case Zamek::nepodporovan:
        return false;
      case Zamek::obsazen:
        break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      throw ChybaSouboru(name, EWOULDBLOCK, Krok::zamek);
    }
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pauza, deadline - now));
    pauza = std::min(pauza * 2, std::chrono::milliseconds(50));
  }
}

// Takes an open-file-description lock on the list: shared for reading,
// exclusive for writing. Such a lock belongs to this opening, not to the
// process, so two openings in one program exclude each other as two
// programs do, on local disks and network shares alike. Closing the file
// releases it, also when this fails part way.
void zamkni(const std::string& name, int fd, Pristup pristup,
            std::chrono::steady_clock::time_point deadline) {
  const short typ = pristup == Pristup::zapis ? F_WRLCK : F_RDLCK;
  if (!cekejNaZamek(name, fd, typ, kZavora, 1, deadline)) {
    // A file system without locks: the program works there as before, one
    // command at a time.
    return;
  }
  cekejNaZamek(name, fd, typ, 0, kZavora, deadline);
  zkusZamek(name, fd, F_UNLCK, kZavora, 1);
}

class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(std::chrono::milliseconds cekani) : cekani_(cekani) {}

  std::unique_ptr<RecordFile> open(const std::string& name, Pristup pristup) override {
    return openLocked(name, O_RDWR, pristup);
  }

  std::unique_ptr<RecordFile> create(const std::string& name) override {
    // Emptied only once locked: another program may be working in it.
    auto file = openLocked(name, O_RDWR | O_CREAT, Pristup::zapis);
    file->truncate(0);
    file->syncFolderOnce();
    return file;
  }

  bool sameFile(const std::string& a, const std::string& b) override {
    if (a == b) {
      return true;
    }
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
  }

 private:
  // Opens the file and locks it. While we waited for the lock, another
  // program may have renamed a new file over the name (ranking, deletion);
  // the old file is then no longer the race file, so the name is opened
  // and locked again.
  std::unique_ptr<PosixRecordFile> openLocked(const std::string& name, int flags, Pristup pristup) {
    const auto deadline = std::chrono::steady_clock::now() + cekani_;
    for (;;) {
      const int fd = opakuj([&] { return ::open(name.c_str(), flags | O_CLOEXEC, 0666); });
      if (fd < 0) {
        throw ChybaSouboru(name, errno);
      }
      auto file = std::make_unique<PosixRecordFile>(name, name, fd);
      const struct stat opened = file->check();
      struct stat named;
      // Devices such as /dev/full are shared by everyone and hold no list.
      if (!S_ISREG(opened.st_mode)) {
        return file;
      }
      zamkni(name, fd, pristup, deadline);
      if (::stat(name.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
          named.st_ino == opened.st_ino) {
        // Where the file really lies, as it is now locked: new files are made
        // beside it, and this is the name a replacement takes.
        if (char* resolved = ::realpath(name.c_str(), nullptr)) {
          file->lezi(resolved);
          std::free(resolved);
        }
        return file;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        throw ChybaSouboru(name, EWOULDBLOCK, Krok::zamek);
      }
    }
  }

  std::chrono::milliseconds cekani_;
};

}  // namespace

std::uint64_t RecordFile::count() {
  return size() / kDelkaZaznamu;
}

void Replacement::commit() {
  file().sync();
  file().close();
  rename();
  syncFolder();
}

FileSystem& posixFileSystem() {
  static PosixFileSystem fs(kCekaniNaZamek);
  return fs;
}

std::unique_ptr<FileSystem> posixFileSystem(std::chrono::milliseconds cekaniNaZamek) {
  return std::make_unique<PosixFileSystem>(cekaniNaZamek);
}

void ignorujLimitVelikosti() {
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace zorvely
