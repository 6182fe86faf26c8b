/*
 * Wraps files and their replacements so that operations report to one shared fault counter before
 * the real call goes through. FaultyFileSystem hands out the wrappers, and these hand out further
 * wrappers for scratch files and replacements, so the numbering runs on across them. The wrappers
 * keep a reference to the file system and update its counts even in their destructors, so it must
 * outlive them.
 */
#include "tests/faulty_file_system.h"

#include <cerrno>

#include "racelist/errors.h"
#include "racelist/record.h"

namespace zorvely::test {

class FaultyFile final : public RecordFile {
 public:
  // Owns the inner file, or only borrows it (a replacement's file).
  FaultyFile(FaultyFileSystem& fs, std::string name, std::unique_ptr<RecordFile> owned,
             RecordFile* borrowed = nullptr)
      : fs_(fs),
        name_(std::move(name)),
        owned_(std::move(owned)),
        inner_(owned_ ? owned_.get() : borrowed) {
    ++fs_.openFiles_;
  }
  ~FaultyFile() override { --fs_.openFiles_; }

  std::uint64_t size() override {
    fs_.step("size", name_);
    return inner_->size();
  }
  StavSouboru stav() override {
    fs_.step("size", name_);
    return inner_->stav();
  }
  bool zamceno() const override { return inner_->zamceno(); }
  void read(std::uint64_t p, std::span<std::uint8_t> bytes) override {
    fs_.step("read", name_);
    inner_->read(p, bytes);
  }
  std::size_t readUpTo(std::uint64_t p, std::span<std::uint8_t> bytes) override {
    fs_.step("read", name_);
    return inner_->readUpTo(p, bytes);
  }
  void write(std::uint64_t p, std::span<const std::uint8_t> bytes) override {
    // p counts records while the page arithmetic needs bytes, hence the multiplication. The part
    // that lands may end inside a record.
    if (const auto landed = fs_.writeStep(name_, p * kDelkaZaznamu, bytes.size())) {
      if (*landed > 0) {
        inner_->write(p, bytes.first(*landed));
      }
      throw ChybaSouboru(name_, ENOSPC);
    }
    inner_->write(p, bytes);
  }
  void truncate(std::uint64_t p) override {
    fs_.step("truncate", name_);
    inner_->truncate(p);
  }
  void sync() override {
    fs_.step("sync", name_);
    inner_->sync();
  }
  std::unique_ptr<Replacement> replacement() override;
  std::unique_ptr<RecordFile> scratch() override {
    fs_.step("scratch", name_);
    return std::make_unique<FaultyFile>(fs_, name_, inner_->scratch());
  }
  void close() override {
    // Like close(2), a failing close still releases the file.
    inner_->close();
    // Counted after the real close, so an injected failure cannot leave the inner file open.
    // openFiles_ drops only when the wrapper is destroyed.
    fs_.step("close", name_);
  }

 private:
  FaultyFileSystem& fs_;
  std::string name_;
  // Declared before inner_, whose initializer reads it; null when the file is borrowed.
  std::unique_ptr<RecordFile> owned_;
  RecordFile* inner_;
};

class FaultyReplacement final : public Replacement {
 public:
  FaultyReplacement(FaultyFileSystem& fs, std::string name, std::unique_ptr<Replacement> inner)
      : fs_(fs),
        name_(name),
        inner_(std::move(inner)),
        file_(fs, std::move(name), nullptr, &inner_->file()) {}
  ~FaultyReplacement() override {
    if (!renamed_) {
      ++fs_.operations_;  // the removal; it comes after a failure, which it never hides
    }
  }

  RecordFile& file() override { return file_; }
  void naPrazdneMisto() override { inner_->naPrazdneMisto(); }
  void rename() override {
    fs_.step("rename", name_);
    inner_->rename();
    // Reached only when the rename succeeded; after a failed one the destructor still counts a
    // removal.
    renamed_ = true;
  }
  void syncFolder() override {
    fs_.step("syncFolder", name_);
    inner_->syncFolder();
  }

 private:
  FaultyFileSystem& fs_;
  std::string name_;
  std::unique_ptr<Replacement> inner_;
  // Declared after inner_, because it borrows that object's file and must be destroyed first.
  FaultyFile file_;
  bool renamed_ = false;
};

std::unique_ptr<Replacement> FaultyFile::replacement() {
  fs_.step("replacement", name_);
  return std::make_unique<FaultyReplacement>(fs_, name_, inner_->replacement());
}

// Restarts the count, so n = 1 means the very next operation. openFiles_ is kept, since wrappers
// may still be alive.
void FaultyFileSystem::failAt(int n, Fault fault) {
  failAt_ = n;
  fault_ = fault;
  operations_ = 0;
  failed_.reset();
}

void FaultyFileSystem::step(const char* operation, const std::string& name) {
  if (beforeEach_) {
    beforeEach_(operation);
  }
  // The count is at least 1 here, so a failAt_ of 0 never matches. Equality makes the fault strike
  // once, and later operations succeed.
  if (++operations_ == failAt_) {
    failed_ = operation;
    throw ChybaSouboru(name, EIO);
  }
}

std::optional<std::size_t> FaultyFileSystem::writeStep(const std::string& name,
                                                       std::uint64_t offset, std::size_t size) {
  if (fault_ == Fault::whole) {
    step("write", name);
    return std::nullopt;
  }
  if (beforeEach_) {
    beforeEach_("write");
  }
  if (++operations_ != failAt_) {
    return std::nullopt;
  }
  failed_ = "short write";
  constexpr std::uint64_t kPage = 4096;
  const auto toBoundary = static_cast<std::size_t>(kPage - offset % kPage);
  // At offset 4000 a 200-byte write lands 96 bytes, up to 4096. A 64-byte write at 4096 stays
  // within its page and lands 32. One ending exactly on the boundary is halved too.
  return toBoundary < size ? toBoundary : size / 2;
}

std::unique_ptr<RecordFile> FaultyFileSystem::open(const std::string& name, Pristup pristup) {
  step("open", name);
  // If the inner open throws, no wrapper is built and openFiles_ stays unchanged, though the
  // operation was counted.
  return std::make_unique<FaultyFile>(*this, name, inner_.open(name, pristup));
}

std::unique_ptr<Replacement> FaultyFileSystem::newFile(const std::string& name) {
  step("replacement", name);
  return std::make_unique<FaultyReplacement>(*this, name, inner_.newFile(name));
}

std::unique_ptr<RecordFile> FaultyFileSystem::create(const std::string& name) {
  step("create", name);
  return std::make_unique<FaultyFile>(*this, name, inner_.create(name));
}

bool FaultyFileSystem::sameFile(const std::string& a, const std::string& b) {
  // Neither counted nor shown to the hook, so it does not shift the numbering.
  return inner_.sameFile(a, b);
}

}  // namespace zorvely::test
