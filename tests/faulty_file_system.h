#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "racelist/record_file.h"

namespace zorvely::test {

// How the chosen operation fails.
enum class Fault {
  // It fails whole with EIO, as a broken disk would.
  whole,
  // A write lands in part and then fails with ENOSPC, as when the disk
  // fills up or the program is killed part way: it stops at the first page
  // boundary inside the write, or halfway when the write lies within one
  // page. Other operations fail whole.
  shortWrite,
};

// Passes every record-level operation to the real file system, but makes the
// N-th one fail. Counts the openings still alive, so a test can check that
// none outlives its command.
class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner = posixFileSystem()) : inner_(inner) {}

  // Fail the n-th operation from now on; 0 fails none.
  void failAt(int n, Fault fault = Fault::whole);
  // The operation that failed ("open", "write", "rename", ...), if one did.
  const std::optional<std::string>& failed() const { return failed_; }
  int operations() const { return operations_; }
  int openFiles() const { return openFiles_; }
  // Runs before every operation with its name: what another program, or the
  // user, does at that moment.
  void beforeEach(std::function<void(const std::string& operation)> hook) {
    beforeEach_ = std::move(hook);
  }

  std::unique_ptr<RecordFile> open(const std::string& name, Pristup pristup) override;
  std::unique_ptr<RecordFile> create(const std::string& name) override;
  std::unique_ptr<Replacement> newFile(const std::string& name) override;
  std::optional<StavSouboru> stav(const std::string& name) override { return inner_.stav(name); }
  bool sameFile(const std::string& a, const std::string& b) override;

 private:
  friend class FaultyFile;
  friend class FaultyReplacement;
  // Counts an operation; throws when it is the one to fail.
  void step(const char* operation, const std::string& name);
  // Counts a write; returns how many of its bytes land before it fails, or
  // nothing when it does not fail.
  std::optional<std::size_t> writeStep(const std::string& name, std::uint64_t offset,
                                       std::size_t size);

  FileSystem& inner_;
  int failAt_ = 0;
  Fault fault_ = Fault::whole;
  int operations_ = 0;
  int openFiles_ = 0;
  std::optional<std::string> failed_;
  std::function<void(const std::string&)> beforeEach_;
};

}  // namespace zorvely::test
