#pragma once

#include <memory>
#include <optional>
#include <string>

#include "racelist/record_file.h"

namespace zorvely::test {

// Passes every record-level operation to the real file system, but makes the
// N-th one fail with EIO, as a broken disk would. Counts the openings still
// alive, so a test can check that none outlives its command.
class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner = posixFileSystem()) : inner_(inner) {}

  // Fail the n-th operation from now on; 0 fails none.
  void failAt(int n);
  // The operation that failed ("open", "read", ...), if one did.
  const std::optional<std::string>& failed() const { return failed_; }
  int operations() const { return operations_; }
  int openFiles() const { return openFiles_; }

  std::unique_ptr<RecordFile> open(const std::string& name) override;
  std::unique_ptr<RecordFile> create(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;

 private:
  friend class FaultyFile;
  void step(const char* operation, const std::string& name);

  FileSystem& inner_;
  int failAt_ = 0;
  int operations_ = 0;
  int openFiles_ = 0;
  std::optional<std::string> failed_;
};

}  // namespace zorvely::test
