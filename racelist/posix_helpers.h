#pragma once

#include <unistd.h>

#include <utility>

namespace zorvely {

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

}  // namespace zorvely
