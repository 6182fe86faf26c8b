#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace zorvely {

class Replacement;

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
  // the race file stays untouched until Replacement::commit.
  virtual std::unique_ptr<Replacement> replacement() = 0;

  // A scratch file beside this one, without a name: it disappears when it is
  // closed or the program dies, and never needs flushing.
  virtual std::unique_ptr<RecordFile> scratch() = 0;

  // Closes the file and reports a failing close. Destroying an open file
  // closes it silently; that is for leaving a command that already failed.
  virtual void close() = 0;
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
  // rename the race file holds its old bytes, afterwards the new ones.
  void commit();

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

  // Whether both names reach the same file (same device and inode), so that a
  // relative and an absolute name, or two links, count as one file. A name
  // that reaches no file is the same only as itself, spelled alike.
  virtual bool sameFile(const std::string& a, const std::string& b) = 0;
};

// How long a command waits for another program's lock on the race file
// before it gives up; the other program's commands take milliseconds.
inline constexpr std::chrono::milliseconds kCekaniNaZamek{3000};

// The file system of this machine, over open/pread/pwrite/ftruncate/close.
// Every opening holds a lock on the file until it is closed: shared for
// reading, exclusive for writing, between programs and between openings in
// one program alike. A lock held elsewhere is waited for up to
// kCekaniNaZamek (or the given time), then the opening fails.
FileSystem& posixFileSystem();
std::unique_ptr<FileSystem> posixFileSystem(std::chrono::milliseconds cekaniNaZamek);

// Makes a write beyond the process's file-size limit (ulimit -f) fail with
// EFBIG, reported like any other failure, instead of the OS ending the
// program with SIGXFSZ.
void ignorujLimitVelikosti();

}  // namespace zorvely
