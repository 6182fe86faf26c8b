#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct flock;

namespace zorvely {

class Replacement;

// Which file a name led to, and how it stood: another program's change or a
// new file renamed over the name shows in it.
struct StavSouboru {
  std::uint64_t zarizeni = 0;  // device
  std::uint64_t uzel = 0;      // inode
  std::uint64_t velikost = 0;  // bytes
  std::int64_t zmenaNs = 0;    // last change of the data (mtime)
  std::int64_t stavNs = 0;     // last change of the data or metadata (ctime)
  // Names leading to it (hard links). Compared with the rest, it adds
  // nothing the change time does not already tell: a link made or removed
  // moves the change time too.
  std::uint64_t jmena = 0;

  // The same file on the disk, whatever happened to its contents.
  bool tentyzSoubor(const StavSouboru& o) const { return zarizeni == o.zarizeni && uzel == o.uzel; }
  bool operator==(const StavSouboru&) const = default;
};

// The record-level operations on one opening of a race file. Every failure
// throws ChybaSouboru naming the race file. Records are addressed by their
// 0-based position p; record p starts at byte 48 * p.
class RecordFile {
 public:
  virtual ~RecordFile() = default;

  // The file's size in bytes now.
  virtual std::uint64_t size() = 0;

  // The number of whole records now; the bytes of an incomplete last record
  // are not counted.
  std::uint64_t count();

  // The file this opening reached, as it stands now.
  virtual StavSouboru stav() = 0;

  // Whether this opening holds a lock that keeps other programs out. False
  // on a file system without working locks (some network and FUSE ones).
  virtual bool zamceno() const = 0;

  // Reads bytes.size() bytes starting at record p. Fewer bytes in the file
  // than asked for is a failure (reading past the end).
  virtual void read(std::uint64_t p, std::span<std::uint8_t> bytes) = 0;

  // Like read, but stops at the end of the file: returns how many whole
  // records it read, fewer than asked for when the file ends sooner.
  virtual std::size_t readUpTo(std::uint64_t p, std::span<std::uint8_t> bytes) = 0;

  // Writes bytes starting at record p; writing at the end extends the file.
  // A short write is a failure (disk full).
  virtual void write(std::uint64_t p, std::span<const std::uint8_t> bytes) = 0;

  // Cuts the file after its first p records.
  virtual void truncate(std::uint64_t p) = 0;

  // Flushes what was written to the disk; a change is not reported done
  // before this succeeds.
  virtual void sync() = 0;

  // A new, empty file beside this one that will take its place by rename:
  // the race file stays untouched until Replacement::commit. It keeps the
  // race file's owner, permissions, ACL and extended attributes; where the
  // owner cannot be kept it is not made.
  virtual std::unique_ptr<Replacement> replacement() = 0;

  // A scratch file beside this one, without a name: it disappears when it is
  // closed or the program dies, and never needs flushing.
  virtual std::unique_ptr<RecordFile> scratch() = 0;

  // Closes the file and reports a failing close. Destroying an open file
  // closes it silently; that is for leaving a command that already failed.
  virtual void close() = 0;

  // Lets go of this opening's lock and keeps the file open, to be read
  // only: a file that a new one has replaced at its name, kept to take a
  // command back. A program that opened it before the replacement waits for
  // that lock, and must get past it to the file at the name.
  virtual void odemkni() = 0;
};

// A new race file being written beside the one it replaces. Destroying it
// before commit removes it, so a failure leaves the race file as it was and
// nothing beside it.
class Replacement {
 public:
  virtual ~Replacement() = default;

  virtual RecordFile& file() = 0;

  // Flushes the new file, renames it over the race file (at a symbolic
  // link's target, the link staying) and flushes the folder. Until the
  // rename the race file holds its old bytes, afterwards the new ones. Only
  // the file that was opened is replaced; a replacement of a file that was
  // moved away meanwhile by its own holder (into the trash), or of a name
  // without a file (newFile), takes the empty place and never another
  // program's new file.
  void commit();

  // The file it replaces has been moved away by the one who holds its lock
  // (into the trash): commit puts the new file at the empty name, and never
  // over a file that has appeared there since.
  virtual void naPrazdneMisto() = 0;

  // The steps of commit after the flush; each throws on failure.
  virtual void rename() = 0;
  virtual void syncFolder() = 0;
};

// Whether a command only reads the race file or also writes it.
enum class Pristup { cteni, zapis };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading and writing, whatever the command
  // does with it; never creates one. `pristup` says what the command does.
  virtual std::unique_ptr<RecordFile> open(const std::string& name, Pristup pristup) = 0;

  // Creates the file, or empties an existing one, and opens it for writing.
  // Its first sync also flushes its name in its folder.
  virtual std::unique_ptr<RecordFile> create(const std::string& name) = 0;

  // A new file beside `name`, where no file is yet, that commit puts at the
  // name unless a file has appeared there meanwhile.
  virtual std::unique_ptr<Replacement> newFile(const std::string& name) = 0;

  // How the named file stands now, without opening it; nothing when no file
  // is there.
  virtual std::optional<StavSouboru> stav(const std::string& name) = 0;

  // Whether both names reach the same file (same device and inode), so that a
  // relative and an absolute name, or two links, count as one file. A name
  // that reaches no file is the same only as itself, spelled alike.
  virtual bool sameFile(const std::string& a, const std::string& b) = 0;
};

// How long a command waits for another program's lock on the race file
// before it gives up; the other program's commands take milliseconds.
inline constexpr std::chrono::milliseconds kCekaniNaZamek{3000};

// How the file system waits for other programs' locks.
struct Zamykani {
  // The bound of the wait when there is nobody to ask.
  std::chrono::milliseconds cekani = kCekaniNaZamek;
  // Asked again and again while a command waits, with the time waited so
  // far; false gives up (the user cancelled). Where it is set the wait has
  // no bound of its own: a window lets the user decide.
  std::function<bool(std::chrono::milliseconds cekano)> cekej;
  // The lock call, fcntl(fd, F_OFD_SETLK, lock) unless replaced; tests put
  // the errors of other file systems here.
  std::function<int(int fd, struct flock* zamek)> zamkni;
};

// The file system of this machine, over open/pread/pwrite/ftruncate/close.
// Every opening holds a lock on the file until it is closed: shared for
// reading, exclusive for writing, between programs and between openings in
// one program alike. A lock held elsewhere is waited for as `zamykani`
// says, kCekaniNaZamek by default, then the opening fails. Any lock error
// other than a conflict means the file system keeps no locks: the opening
// goes on unlocked (RecordFile::zamceno). A command that holds a file's
// exclusive lock removes the new files that killed commands left beside it.
FileSystem& posixFileSystem();
std::unique_ptr<FileSystem> posixFileSystem(std::chrono::milliseconds cekaniNaZamek);
std::unique_ptr<FileSystem> posixFileSystem(Zamykani zamykani);

// Makes a write beyond the process's file-size limit (ulimit -f) fail with
// EFBIG, reported like any other failure, instead of the OS ending the
// program with SIGXFSZ.
void ignorujLimitVelikosti();

}  // namespace zorvely
