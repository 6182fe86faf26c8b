/*
 * Mounts a small file system at a folder, a tmpfs by system call or a 2 MiB ext2 image through the
 * shell, and detaches it on destruction. A mount that fails leaves its reason in skip_ rather than
 * throwing.
 */
#include "tests/support/mounted.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace zorvely::test {

Mounted::Mounted(const std::string& kind, const std::string& at, const char* options) : at_(at) {
  std::filesystem::create_directory(at);
  if (::geteuid() != 0) {
    skip_ = "mounting needs root";
    return;
  }
  if (kind == "tmpfs") {
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) {
      skip_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
    return;
  }
  const std::string image = at + ".img";
  const std::string make = "truncate -s 2M " + image + " && mke2fs -q -F " + image +
                           " >/dev/null 2>&1 && mount -o loop " + image + " " + at;
  if (std::system(make.c_str()) != 0) {
    skip_ = "cannot make and mount an ext2 file system in a loop file here";
  }
}

Mounted::~Mounted() {
  // Empty only when the mount succeeded, so a skipped one detaches nothing.
  if (skip_.empty()) {
    ::umount2(at_.c_str(), MNT_DETACH);
  }
}

}  // namespace zorvely::test
