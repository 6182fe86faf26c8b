#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace zorvely {

// The record-level operations on a race file. Every failure throws
// ChybaSouboru. Records are addressed by their 0-based position p; record p
// starts at byte 48 * p.
class RecordFile {
 public:
  virtual ~RecordFile() = default;

  // The number of whole records; the bytes of an incomplete last record are
  // not counted.
  virtual std::uint64_t count() = 0;

  // Reads bytes.size() / 48 consecutive records starting at p. Fewer bytes in
  // the file than asked for is a failure (reading past the end).
  virtual void read(std::uint64_t p, std::span<std::uint8_t> bytes) = 0;

  // Like read, but stops at the end of the file: returns how many whole
  // records it read, fewer than asked for when the file ends sooner.
  virtual std::size_t readUpTo(std::uint64_t p, std::span<std::uint8_t> bytes) = 0;

  // Writes whole records starting at p; writing at the end extends the file.
  // A short write is a failure (disk full).
  virtual void write(std::uint64_t p, std::span<const std::uint8_t> bytes) = 0;

  // Cuts the file after its first p records.
  virtual void truncate(std::uint64_t p) = 0;

  // Closes the file and reports a failing close. Destroying an open file
  // closes it silently; that is for leaving a command that already failed.
  virtual void close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading and writing; never creates one.
  virtual std::unique_ptr<RecordFile> open(const std::string& name) = 0;

  // Creates the file, or empties an existing one, and opens it.
  virtual std::unique_ptr<RecordFile> create(const std::string& name) = 0;

  // Whether both names reach the same file (same device and inode), so that a
  // relative and an absolute name, or two links, count as one file. A name
  // that reaches no file is the same only as itself, spelled alike.
  virtual bool sameFile(const std::string& a, const std::string& b) = 0;
};

// The file system of this machine, over open/pread/pwrite/ftruncate/close.
FileSystem& posixFileSystem();

}  // namespace zorvely
