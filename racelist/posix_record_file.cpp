#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "racelist/errors.h"
#include "racelist/record.h"
#include "racelist/record_file.h"

namespace zorvely {
namespace {

off_t offsetOf(const std::string& name, std::uint64_t p) {
  if (p > static_cast<std::uint64_t>(INT64_MAX) / kDelkaZaznamu) {
    throw ChybaSouboru(name, EFBIG);
  }
  return static_cast<off_t>(p * kDelkaZaznamu);
}

class PosixRecordFile final : public RecordFile {
 public:
  PosixRecordFile(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}

  // Checks what the opening reached and keeps its size for the count that
  // every command takes right after opening, sparing a second fstat.
  void check() {
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
      fail();
    }
    // A race file is a plain file. A pipe or socket would hand its data to us
    // instead of its reader, and a disk's size reads as 0, so the first added
    // competitor would overwrite its start; character devices such as
    // /dev/full behave as files and stay allowed.
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISBLK(st.st_mode)) {
      throw ChybaSouboru(name_, ESPIPE);
    }
    velikostPriOtevreni_ = st.st_size;
  }
  ~PosixRecordFile() override {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }

  std::uint64_t count() override {
    off_t size = std::exchange(velikostPriOtevreni_, -1);
    if (size < 0) {
      struct stat st;
      if (::fstat(fd_, &st) != 0) {
        fail();
      }
      size = st.st_size;
    }
    return static_cast<std::uint64_t>(size) / kDelkaZaznamu;
  }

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
    while (::ftruncate(fd_, at) != 0) {
      if (errno != EINTR) {
        fail();
      }
    }
  }

  void close() override {
    const int fd = fd_;
    fd_ = -1;
    // On Linux the descriptor is released even when close fails, EINTR
    // included, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR) {
      fail();
    }
  }

 private:
  [[noreturn]] void fail() { throw ChybaSouboru(name_, errno); }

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
  int fd_;
  off_t velikostPriOtevreni_ = -1;  // until the first count
};

std::unique_ptr<RecordFile> openWith(const std::string& name, int flags) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    throw ChybaSouboru(name, errno);
  }
  auto file = std::make_unique<PosixRecordFile>(name, fd);
  file->check();
  return file;
}

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<RecordFile> open(const std::string& name) override {
    return openWith(name, O_RDWR);
  }

  std::unique_ptr<RecordFile> create(const std::string& name) override {
    return openWith(name, O_RDWR | O_CREAT | O_TRUNC);
  }

  bool sameFile(const std::string& a, const std::string& b) override {
    if (a == b) {
      return true;
    }
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
  }
};

}  // namespace

FileSystem& posixFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace zorvely
