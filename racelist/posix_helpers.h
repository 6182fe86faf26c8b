#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace zorvely {

// Retries a call interrupted by a signal; returns its last result.
template <class Call>
auto retryOnEintr(Call call) {
  decltype(call()) r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

// A file descriptor that is closed unless it is handed on (release), for
// the steps between opening a file and what keeps it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  // Closes it now, telling whether what was written reached the file (a
  // network file system may report a lost write only here).
  bool close() { return ::close(release()) == 0; }

 private:
  int fd_;
};

// Renames from to to only while to does not exist; -1 with errno (EEXIST
// where it does) otherwise.
inline int renameNoReplace(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return -1;
  }
  // A file system without it: a link fails just as atomically on an
  // existing name.
  if (::link(from, to) != 0) {
    return -1;
  }
  ::unlink(from);
  return 0;
}

// Flushes a folder, so that a name made or changed in it survives a power
// cut; 0, or -1 with errno. Some file systems cannot flush a folder
// (EINVAL, ENOTSUP); they keep their names in order by themselves.
inline int flushFolder(const char* folder) {
  const int dir = retryOnEintr([&] { return ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (dir < 0) {
    return -1;
  }
  const int r = retryOnEintr([&] { return ::fsync(dir); });
  const int error = errno;
  ::close(dir);
  if (r != 0 && error != EINVAL && error != ENOTSUP) {
    errno = error;
    return -1;
  }
  return 0;
}

}  // namespace zorvely
