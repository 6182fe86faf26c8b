#pragma once

#include <string>

namespace zorvely::test {

// A small file system of its own, mounted at a folder for a test's while
// (which needs root). The folder is made if missing.
class Mounted {
 public:
  // "tmpfs" with its mount options (a size), or "full": an ext2 file system
  // in a loop file, filled up.
  Mounted(const std::string& kind, const std::string& at, const char* options = "size=1m");
  ~Mounted();
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;

  // Why it could not be mounted; empty when it is.
  const std::string& skip() const { return skip_; }

 private:
  std::string at_;
  std::string skip_;
};

}  // namespace zorvely::test
