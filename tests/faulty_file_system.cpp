#include "tests/faulty_file_system.h"

#include <cerrno>

#include "racelist/errors.h"

namespace zorvely::test {

class FaultyFile final : public RecordFile {
 public:
  FaultyFile(FaultyFileSystem& fs, std::string name, std::unique_ptr<RecordFile> inner)
      : fs_(fs), name_(std::move(name)), inner_(std::move(inner)) {
    ++fs_.openFiles_;
  }
  ~FaultyFile() override { --fs_.openFiles_; }

  std::uint64_t count() override {
    fs_.step("count", name_);
    return inner_->count();
  }
  void read(std::uint64_t p, std::span<std::uint8_t> bytes) override {
    fs_.step("read", name_);
    inner_->read(p, bytes);
  }
  std::size_t readUpTo(std::uint64_t p, std::span<std::uint8_t> bytes) override {
    fs_.step("read", name_);
    return inner_->readUpTo(p, bytes);
  }
  void write(std::uint64_t p, std::span<const std::uint8_t> bytes) override {
    fs_.step("write", name_);
    inner_->write(p, bytes);
  }
  void truncate(std::uint64_t p) override {
    fs_.step("truncate", name_);
    inner_->truncate(p);
  }
  void close() override {
    // Like close(2), a failing close still releases the file.
    inner_->close();
    fs_.step("close", name_);
  }

 private:
  FaultyFileSystem& fs_;
  std::string name_;
  std::unique_ptr<RecordFile> inner_;
};

void FaultyFileSystem::failAt(int n) {
  failAt_ = n;
  operations_ = 0;
  failed_.reset();
}

void FaultyFileSystem::step(const char* operation, const std::string& name) {
  if (++operations_ == failAt_) {
    failed_ = operation;
    throw ChybaSouboru(name, EIO);
  }
}

std::unique_ptr<RecordFile> FaultyFileSystem::open(const std::string& name) {
  step("open", name);
  return std::make_unique<FaultyFile>(*this, name, inner_.open(name));
}

std::unique_ptr<RecordFile> FaultyFileSystem::create(const std::string& name) {
  step("create", name);
  return std::make_unique<FaultyFile>(*this, name, inner_.create(name));
}

bool FaultyFileSystem::sameFile(const std::string& a, const std::string& b) {
  return inner_.sameFile(a, b);
}

}  // namespace zorvely::test
