#include <acl/libacl.h>
#include <attr/libattr.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>

#include "racelist/errors.h"
#include "racelist/posix_helpers.h"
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

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::int64_t nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

StavSouboru fromStat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size),
          nanoseconds(st.st_mtim),
          nanoseconds(st.st_ctim),
          static_cast<std::uint64_t>(st.st_nlink)};
}

bool sameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct stat statOf(const std::string& name, int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    throw ChybaSouboru(name, errno);
  }
  return st;
}

// The name a new file gets beside `target`, should a kill leave it there:
// "zavod.dat.zorvely-Ab3xYz", the user recognises it as ours. A long name
// is shortened so that the new name still fits the file system, at a whole
// character, and marked with a hash of the whole name: two race files whose
// names begin alike must not take each other's new files for leftovers.
constexpr std::string_view kNewFileInfix = ".zorvely-";
constexpr std::size_t kRandomChars = 6;
constexpr std::size_t kLongestBase = 200;

std::string newFilePrefix(const std::string& target) {
  std::string base = target.substr(target.rfind('/') + 1);  // npos + 1: a name without a folder
  if (base.size() > kLongestBase) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : base) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    char mark[10];  // "~" and eight hex digits
    std::snprintf(mark, sizeof mark, "~%08x", hash);
    std::size_t cut = kLongestBase - (sizeof mark - 1);
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) {
      --cut;  // not inside a UTF-8 character
    }
    base = base.substr(0, cut) + mark;
  }
  return base + std::string(kNewFileInfix);
}

// Removes the new files that killed commands left beside `target`. Only a
// command holding the file's exclusive lock calls this: a live writer of
// such a file would hold that lock, so every one found is a leftover.
void removeLeftovers(const std::string& target) {
  const std::string folder = folderOf(target);
  const std::string prefix = newFilePrefix(target);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    return;  // nothing to tidy where the folder cannot be read
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() == prefix.size() + kRandomChars && name.starts_with(prefix)) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

// The umask, for a new file that stands for no existing one.
mode_t processUmask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Flushes the folder of `path`, so that a name made or changed in it
// survives a power cut; failures are reported for the race file `name`.
void syncFolderOf(const std::string& name, const std::string& path) {
  if (flushFolder(folderOf(path).c_str()) != 0) {
    throw ChybaSouboru(name, errno, Krok::zapisNaDisk);
  }
}

// What RecordFile::sync flushes, fixed when the file is opened.
enum class Flush {
  // The data (fdatasync): a file whose name is on the disk already, or a
  // scratch file without one.
  data,
  // The data, and with the first sync also the folder: a file that create()
  // may just have made, whose name must survive a power cut as well.
  dataAndName,
  // Data and metadata (fsync): a new file that is renamed into place, whose
  // owner and permissions must reach the disk with its data.
  wholeFile,
};

// Whether an opening holds a lock that keeps other programs out.
enum class Lock { none, held };

// One opening of a file. Errors name the race file (`name`), as the user
// knows it; `path` is where the file really lies (for a race file, the
// target of its symbolic links), beside which new files are made.
class PosixRecordFile : public RecordFile {
 public:
  PosixRecordFile(std::string name, std::string path, int fd, Flush flush, Lock lock)
      : name_(std::move(name)), path_(std::move(path)), flush_(flush), lock_(lock), fd_(fd) {}

  ~PosixRecordFile() override {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }

  std::uint64_t size() override { return static_cast<std::uint64_t>(stat().st_size); }

  StavSouboru stav() override { return fromStat(stat()); }

  bool zamceno() const override { return lock_ == Lock::held; }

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
    if (retryOnEintr([&] { return ::ftruncate(fd_, at); }) != 0) {
      fail();
    }
  }

  void sync() override {
    const bool whole = flush_ == Flush::wholeFile;
    if (retryOnEintr([&] { return whole ? ::fsync(fd_) : ::fdatasync(fd_); }) != 0) {
      throw ChybaSouboru(name_, errno, Krok::zapisNaDisk);
    }
    if (flush_ == Flush::dataAndName && !std::exchange(nameFlushed_, true)) {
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

  void odemkni() override {
    if (std::exchange(lock_, Lock::none) == Lock::none) {
      return;
    }
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;  // from 0 to the end: the list and the turnstile
    // Letting go meets no conflict; should it fail anyway, the lock goes
    // with the file as it did before, which holds up nobody's data.
    [[maybe_unused]] const int ignored = ::fcntl(fd_, F_OFD_SETLK, &lock);
  }

  int descriptor() const { return fd_; }

 private:
  [[noreturn]] void fail() { throw ChybaSouboru(name_, errno); }

  struct stat stat() {
    return statOf(name_, fd_);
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

  const std::string name_;
  const std::string path_;
  const Flush flush_;
  Lock lock_;
  int fd_;
  bool nameFlushed_ = false;
};

// Where a new file goes when it is committed.
enum class Place {
  // Over the file that was opened and read, and nothing else: had another
  // program put something else at its place meanwhile (a link pointed
  // elsewhere), our list would replace that.
  overOpened,
  // Into an empty place: where no file was, or where its holder moved it
  // away; a file that appeared there meanwhile is never replaced.
  empty,
};

class PosixReplacement final : public Replacement {
 public:
  // The new file is renamed over the race file, so its size, owner and
  // permissions must be on the disk before the rename: it flushes whole.
  PosixReplacement(const std::string& name, std::string temp, std::string target, int fd,
                   Place place, const struct stat& original)
      : file_(name, temp, fd, Flush::wholeFile, Lock::none),
        name_(name),
        temp_(std::move(temp)),
        target_(std::move(target)),
        place_(place),
        original_(original),
        lock_(zamkniNovy(fd)) {}
  ~PosixReplacement() override {
    if (!renamed_) {
      ::unlink(temp_.c_str());
    }
  }

  RecordFile& file() override { return file_; }
  int descriptor() const { return file_.descriptor(); }

  void naPrazdneMisto() override { place_ = Place::empty; }

  void rename() override {
    if (place_ == Place::empty) {
      if (renameNoReplace(temp_.c_str(), target_.c_str()) != 0) {
        throw ChybaSouboru(name_, errno == EEXIST ? EBUSY : errno, Krok::nahrazeni);
      }
      renamed_ = true;
      return;
    }
    struct stat now;
    if (::stat(target_.c_str(), &now) != 0 || !sameInode(now, original_)) {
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
  const std::string name_;
  const std::string temp_;
  const std::string target_;
  Place place_;
  const struct stat original_;
  bool renamed_ = false;
  // Renamed, the new file is the race file: another program must wait for
  // the command to end there too, or it could write before the command
  // notes how it left the file, and Zpět would take that write back. The
  // lock is this descriptor's, which commit leaves open.
  Descriptor lock_;

  static int zamkniNovy(int fd) {
    Descriptor drzi(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;  // from 0 to the end: the list and the turnstile
    // Nobody else knows of the file yet, so nothing conflicts; a file
    // system without locks keeps none here either, as for the race file.
    if (drzi.get() >= 0) {
      [[maybe_unused]] const int ignored = ::fcntl(drzi.get(), F_OFD_SETLK, &lock);
    }
    return drzi.release();
  }
};

// A new file beside target, for a replacement of the race file `name`.
std::unique_ptr<PosixReplacement> newFileBeside(const std::string& name, const std::string& target,
                                                Place place, const struct stat& original) {
  std::string temp = folderOf(target) + "/" + newFilePrefix(target) + "XXXXXX";
  const int fd = retryOnEintr([&] { return ::mkostemp(temp.data(), O_CLOEXEC); });
  if (fd < 0) {
    throw ChybaSouboru(name, errno, Krok::novySoubor);
  }
  return std::make_unique<PosixReplacement>(name, temp, target, fd, place, original);
}

std::unique_ptr<Replacement> PosixRecordFile::replacement() {
  const struct stat st = stat();
  // Renaming over a device would replace the device itself.
  if (!S_ISREG(st.st_mode)) {
    throw ChybaSouboru(name_, ESPIPE);
  }
  // Through a symbolic link the file is replaced where it really lies, and
  // the link stays.
  auto r = newFileBeside(name_, path_, Place::overOpened, st);
  const int fd = r->descriptor();
  // The new file keeps the race file's owner and group. Another user's file
  // would become ours: then it is not replaced, rather than lose its owner
  // (and with it the owner's access) without a word.
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
    if (st.st_uid != ::geteuid()) {
      throw ChybaSouboru(name_, EPERM, Krok::vlastnik);
    }
    // A group we do not belong to any more cannot be kept; the owner's
    // access stays.
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  }
  // Then its extended attributes, and its permission bits with its ACL, set
  // last since a change of owner clears the set-id bits.
  if (::attr_copy_fd(path_.c_str(), fd_, "", fd, nullptr, nullptr) != 0 && errno != ENOTSUP) {
    throw ChybaSouboru(name_, errno, Krok::novySoubor);
  }
  if (::perm_copy_fd(path_.c_str(), fd_, "", fd, nullptr) != 0) {
    throw ChybaSouboru(name_, errno, Krok::novySoubor);
  }
  // The ACL carries only the read, write and execute bits; the set-id and
  // sticky bits follow by themselves, the others as the ACL left them. A
  // set-id bit goes only with the owner or group it was set for; where a
  // file system refuses one, the new file does without, as with the group.
  if (mode_t zvlastni = st.st_mode & (S_ISUID | S_ISGID | S_ISVTX); zvlastni != 0) {
    const struct stat nove = statOf(name_, fd);
    if (nove.st_uid != st.st_uid) {
      zvlastni &= ~S_ISUID;
    }
    if (nove.st_gid != st.st_gid) {
      zvlastni &= ~S_ISGID;
    }
    [[maybe_unused]] const int ignored = ::fchmod(fd, zvlastni | (nove.st_mode & 0777));
  }
  return r;
}

std::unique_ptr<RecordFile> PosixRecordFile::scratch() {
  const std::string folder = folderOf(path_);
  int fd =
      retryOnEintr([&] { return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: a named one, unlinked at once.
    std::string temp = folder + "/.zorvely-XXXXXX";
    fd = retryOnEintr([&] { return ::mkostemp(temp.data(), O_CLOEXEC); });
    if (fd >= 0) {
      ::unlink(temp.c_str());
    }
  }
  if (fd < 0) {
    throw ChybaSouboru(name_, errno, Krok::novySoubor);
  }
  return std::make_unique<PosixRecordFile>(name_, folder + "/", fd, Flush::data, Lock::none);
}

// The list's lock covers bytes [0, kTurnstile); the byte at kTurnstile is a
// turnstile that every command passes through on its way to the list's
// lock. A writer waiting there holds the turnstile, so that readers coming
// after it wait for it instead of taking turns with each other forever.
constexpr off_t kTurnstile = off_t{1} << 62;

enum class LockResult { taken, held, unsupported };

class Locker {
 public:
  explicit Locker(Zamykani zamykani) : zamykani_(std::move(zamykani)) {
    if (!zamykani_.zamkni) {
      zamykani_.zamkni = [](int fd, struct flock* lock) { return ::fcntl(fd, F_OFD_SETLK, lock); };
    }
  }

  // Takes an open-file-description lock on the list: shared for reading,
  // exclusive for writing. Such a lock belongs to this opening, not to the
  // process, so two openings in one program exclude each other as two
  // programs do, on local disks and network shares alike. Closing the file
  // releases it, also when this fails part way. None where the file system
  // keeps no locks.
  Lock lock(const std::string& name, int fd, Pristup pristup,
            std::chrono::steady_clock::time_point start) const {
    const short type = pristup == Pristup::zapis ? F_WRLCK : F_RDLCK;
    if (!waitFor(name, fd, type, kTurnstile, 1, start)) {
      return Lock::none;
    }
    waitFor(name, fd, type, 0, kTurnstile, start);
    tryLock(fd, F_UNLCK, kTurnstile, 1);
    return Lock::held;
  }

  // Whether a command that began at `start` may go on waiting; throws when
  // it may not.
  void checkMayWait(const std::string& name, std::chrono::steady_clock::time_point start) const {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (zamykani_.cekej) {
      if (!zamykani_.cekej(waited)) {
        throw ChybaSouboru(name, ECANCELED, Krok::zamek);
      }
    } else if (waited >= zamykani_.cekani) {
      throw ChybaSouboru(name, EWOULDBLOCK, Krok::zamek);
    }
  }

 private:
  // Only a conflict is one: any other error (ENOLCK, EINVAL, EOPNOTSUPP,
  // ENOSYS, EIO, EACCES from a network or FUSE file system) means that the
  // file system keeps no locks, where the program works as before.
  LockResult tryLock(int fd, short type, off_t start, off_t length) const {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (zamykani_.zamkni(fd, &lock) == 0) {
      return LockResult::taken;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      return LockResult::held;
    }
    return LockResult::unsupported;
  }

  // Waits for the lock a little at a time, as long as checkMayWait allows.
  bool waitFor(const std::string& name, int fd, short type, off_t start, off_t length,
               std::chrono::steady_clock::time_point began) const {
    auto pause = std::chrono::milliseconds(1);
    // A window asking the user keeps answering while it waits.
    const auto longest =
        zamykani_.cekej ? std::chrono::milliseconds(20) : std::chrono::milliseconds(50);
    for (;;) {
      switch (tryLock(fd, type, start, length)) {
        case LockResult::taken:
          return true;
        case LockResult::unsupported:
          return false;
        case LockResult::held:
          break;
      }
      checkMayWait(name, began);
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, longest);
    }
  }

  Zamykani zamykani_;
};

class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(Zamykani zamykani) : locker_(std::move(zamykani)) {}

  std::unique_ptr<RecordFile> open(const std::string& name, Pristup pristup) override {
    return openLocked(name, O_RDWR, pristup, Flush::data);
  }

  std::unique_ptr<RecordFile> create(const std::string& name) override {
    // Emptied only once locked: another program may be working in it.
    auto file = openLocked(name, O_RDWR | O_CREAT, Pristup::zapis, Flush::dataAndName);
    file->truncate(0);
    return file;
  }

  std::unique_ptr<Replacement> newFile(const std::string& name) override {
    struct stat none {};
    auto r = newFileBeside(name, name, Place::empty, none);
    // As the file open() would have created.
    if (::fchmod(r->descriptor(), 0666 & ~processUmask()) != 0) {
      throw ChybaSouboru(name, errno, Krok::novySoubor);
    }
    return r;
  }

  std::optional<StavSouboru> stav(const std::string& name) override {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) {
      return std::nullopt;
    }
    return fromStat(st);
  }

  bool sameFile(const std::string& a, const std::string& b) override {
    if (a == b) {
      return true;
    }
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sameInode(sa, sb);
  }

 private:
  // Opens the file and locks it. While we waited for the lock, another
  // program may have renamed a new file over the name (ranking, deletion);
  // the old file is then no longer the race file, so the name is opened
  // and locked again.
  std::unique_ptr<PosixRecordFile> openLocked(const std::string& name, int flags, Pristup pristup,
                                              Flush flush) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      Descriptor fd(retryOnEintr([&] { return ::open(name.c_str(), flags | O_CLOEXEC, 0666); }));
      if (fd.get() < 0) {
        throw ChybaSouboru(name, errno);
      }
      const struct stat opened = statOf(name, fd.get());
      // A race file is a plain file. A pipe or socket would hand its data to
      // us instead of its reader, and a disk's size reads as 0, so the first
      // added competitor would overwrite its start; character devices such
      // as /dev/full behave as files and stay allowed.
      if (S_ISFIFO(opened.st_mode) || S_ISSOCK(opened.st_mode) || S_ISBLK(opened.st_mode)) {
        throw ChybaSouboru(name, ESPIPE);
      }
      // Devices such as /dev/full are shared by everyone and hold no list.
      if (!S_ISREG(opened.st_mode)) {
        return std::make_unique<PosixRecordFile>(name, name, fd.release(), flush, Lock::none);
      }
      const Lock lock = locker_.lock(name, fd.get(), pristup, start);
      struct stat named;
      if (::stat(name.c_str(), &named) == 0 && sameInode(named, opened)) {
        // Where the file really lies, as it is now locked: new files are made
        // beside it, and this is the name a replacement takes.
        std::string path = name;
        if (char* resolved = ::realpath(name.c_str(), nullptr)) {
          path = resolved;
          std::free(resolved);
        }
        if (pristup == Pristup::zapis && lock == Lock::held) {
          removeLeftovers(path);
        }
        return std::make_unique<PosixRecordFile>(name, path, fd.release(), flush, lock);
      }
      locker_.checkMayWait(name, start);
    }
  }

  Locker locker_;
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
  static PosixFileSystem fs(Zamykani{});
  return fs;
}

std::unique_ptr<FileSystem> posixFileSystem(std::chrono::milliseconds cekaniNaZamek) {
  Zamykani zamykani;
  zamykani.cekani = cekaniNaZamek;
  return std::make_unique<PosixFileSystem>(std::move(zamykani));
}

std::unique_ptr<FileSystem> posixFileSystem(Zamykani zamykani) {
  return std::make_unique<PosixFileSystem>(std::move(zamykani));
}

void ignorujLimitVelikosti() {
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace zorvely
