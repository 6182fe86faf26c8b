#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
//
// It also keeps what a power cut would leave, as LevelDB's fault-injection
// test does: a file's content as of its last sync, and for each name the file
// it held when its folder was last flushed (a name made by create, or a
// rename over it, is lost until then; create's first sync flushes its
// folder, Replacement::syncFolder the race file's). Race files are small, so
// whole contents are kept.
class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner = posixFileSystem()) : inner_(inner) {}

  // Fail the n-th operation from now on; 0 fails none.
  void failAt(int n, Fault fault = Fault::whole);
  // The operation that failed ("open", "write", "rename", ...), if one did.
  const std::optional<std::string>& failed() const { return failed_; }
  int openFiles() const { return openFiles_; }
  // Runs before every operation with its name: what another program, or the
  // user, does at that moment.
  void beforeEach(std::function<void(const std::string& operation)> hook) {
    beforeEach_ = std::move(hook);
  }

  // From now on every file's times stand still, as where the writes fall
  // within one tick of the file system's clock (FAT counts two seconds): a
  // look at a file tells another program's write from ours only by its
  // size or identity.
  void freezeTimes() { timesFrozen_ = true; }

  // Takes the disk as it is now for flushed: what a power cut goes back to.
  void assumeFlushed();
  // A power cut: every file touched since assumeFlushed gets back its
  // content at its last sync, under the names as their folder last flushed
  // them; a name not flushed yet disappears. Then takes that as flushed.
  void powerCut();

  std::unique_ptr<RecordFile> open(const std::string& name, Pristup pristup) override;
  std::unique_ptr<RecordFile> create(const std::string& name) override;
  std::unique_ptr<Replacement> newFile(const std::string& name) override;
  // A look at the name, which never fails: beforeEach hears of it ("stav"),
  // failAt does not count it.
  std::optional<StavSouboru> stav(const std::string& name) override {
    if (beforeEach_) {
      beforeEach_("stav");
    }
    auto stav = inner_.stav(name);
    if (stav) {
      *stav = frozen(*stav);
    }
    return stav;
  }
  bool sameFile(const std::string& a, const std::string& b) override;

 private:
  friend class FaultyFile;
  friend class FaultyReplacement;
  using Path = std::filesystem::path;
  // One file on the disk, whatever its names.
  struct Inode {
    std::vector<std::uint8_t> flushed;  // its content as of its last sync
  };

  // The file as it stands, with its times frozen where freezeTimes asked so.
  StavSouboru frozen(StavSouboru stav) const {
    if (timesFrozen_) {
      stav.zmenaNs = 0;
      stav.stavNs = 0;
    }
    return stav;
  }
  // Counts an operation; throws when it is the one to fail.
  void step(const char* operation, const std::string& name);
  // Counts a write; returns how many of its bytes land before it fails, or
  // nothing when it does not fail.
  std::optional<std::size_t> writeStep(const std::string& name, std::uint64_t offset,
                                       std::size_t size);

  // The file a name reaches now. A name new to us: its present file counts
  // as flushed; where it reaches nothing, create is about to make a new,
  // empty file there whose name is not flushed yet. Nothing for a device.
  std::shared_ptr<Inode> inodeAt(const std::string& name);
  // Flushes the names of a folder: each holds its present file after a cut.
  void syncFolder(const Path& folder);

  FileSystem& inner_;
  int failAt_ = 0;
  bool timesFrozen_ = false;
  Fault fault_ = Fault::whole;
  int operations_ = 0;
  int openFiles_ = 0;
  std::optional<std::string> failed_;
  std::function<void(const std::string&)> beforeEach_;
  // For each name touched: its file now, and its file as its folder was
  // last flushed (nullptr: the name did not exist then).
  std::map<Path, std::shared_ptr<Inode>> present_;
  std::map<Path, std::shared_ptr<Inode>> flushedNames_;
};

}  // namespace zorvely::test
