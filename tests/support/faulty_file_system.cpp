#include "tests/support/faulty_file_system.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "racelist/errors.h"
#include "racelist/record.h"

namespace zorvely::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Where a name leads, symbolic links followed, as the file layer replaces
// the file there; empty for a name that leads nowhere we can say.
std::filesystem::path whereIs(const std::string& name) {
  std::error_code e;
  if (name.empty()) {
    return {};
  }
  auto path = std::filesystem::weakly_canonical(std::filesystem::absolute(name, e), e);
  return e ? std::filesystem::path{} : path;
}

std::optional<Bytes> readPlainFile(const std::filesystem::path& path) {
  std::error_code e;
  if (!std::filesystem::is_regular_file(path, e)) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return bytes;
}

// Read past the fault counting: the fault model looks, the command does not.
Bytes contentOf(RecordFile& f) {
  Bytes bytes(f.size());
  f.read(0, bytes);
  return bytes;
}

}  // namespace

class FaultyFile final : public RecordFile {
 public:
  using Inode = FaultyFileSystem::Inode;

  // Owns the inner file, or only borrows it (a replacement's file). `inode`
  // is the file whose flushed content sync keeps, none for a scratch file;
  // `path` where its name lies. Created files flush their folder with their
  // first sync.
  FaultyFile(FaultyFileSystem& fs, std::string name, std::unique_ptr<RecordFile> owned,
             RecordFile* borrowed, std::shared_ptr<Inode> inode, std::filesystem::path path,
             bool syncsFolderOnce)
      : fs_(fs),
        name_(std::move(name)),
        owned_(std::move(owned)),
        inner_(owned_ ? owned_.get() : borrowed),
        inode_(std::move(inode)),
        path_(std::move(path)),
        syncsFolderOnce_(syncsFolderOnce) {
    ++fs_.openFiles_;
  }
  ~FaultyFile() override { --fs_.openFiles_; }

  std::uint64_t size() override {
    fs_.step("size", name_);
    return inner_->size();
  }
  StavSouboru stav() override {
    fs_.step("size", name_);
    return fs_.frozen(inner_->stav());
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
    if (inode_) {
      inode_->flushed = contentOf(*inner_);
    }
    if (std::exchange(syncsFolderOnce_, false) && !path_.empty()) {
      fs_.syncFolder(path_.parent_path());
    }
  }
  std::unique_ptr<Replacement> replacement() override;
  std::unique_ptr<RecordFile> scratch() override {
    fs_.step("scratch", name_);
    return std::make_unique<FaultyFile>(fs_, name_, inner_->scratch(), nullptr, nullptr,
                                        std::filesystem::path{}, false);
  }
  void close() override {
    // Like close(2), a failing close still releases the file.
    inner_->close();
    fs_.step("close", name_);
  }
  void odemkni() override { inner_->odemkni(); }

 private:
  FaultyFileSystem& fs_;
  std::string name_;
  std::unique_ptr<RecordFile> owned_;
  RecordFile* inner_;
  std::shared_ptr<Inode> inode_;
  std::filesystem::path path_;
  bool syncsFolderOnce_;
};

class FaultyReplacement final : public Replacement {
 public:
  // `target` is where the race file lies, empty when the fault model does
  // not follow it.
  FaultyReplacement(FaultyFileSystem& fs, std::string name, std::filesystem::path target,
                    std::unique_ptr<Replacement> inner)
      : fs_(fs),
        name_(name),
        target_(std::move(target)),
        inner_(std::move(inner)),
        // a new, empty file, whose own name a power cut never shows: it is
        // either renamed over the race file or removed
        inode_(std::make_shared<FaultyFileSystem::Inode>()),
        file_(fs, std::move(name), nullptr, &inner_->file(), inode_, std::filesystem::path{},
              false) {}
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
    renamed_ = true;
    if (!target_.empty()) {
      fs_.present_[target_] = inode_;
    }
  }
  void syncFolder() override {
    fs_.step("syncFolder", name_);
    inner_->syncFolder();
    if (!target_.empty()) {
      fs_.syncFolder(target_.parent_path());
    }
  }

 private:
  FaultyFileSystem& fs_;
  std::string name_;
  std::filesystem::path target_;
  std::unique_ptr<Replacement> inner_;
  std::shared_ptr<FaultyFileSystem::Inode> inode_;
  FaultyFile file_;
  bool renamed_ = false;
};

std::unique_ptr<Replacement> FaultyFile::replacement() {
  fs_.step("replacement", name_);
  return std::make_unique<FaultyReplacement>(fs_, name_, inode_ ? path_ : std::filesystem::path{},
                                             inner_->replacement());
}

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
  return toBoundary < size ? toBoundary : size / 2;
}

std::shared_ptr<FaultyFileSystem::Inode> FaultyFileSystem::inodeAt(const std::string& name) {
  const Path path = whereIs(name);
  if (path.empty()) {
    return nullptr;
  }
  if (const auto it = present_.find(path); it != present_.end()) {
    return it->second;
  }
  std::error_code e;
  const bool absent = !std::filesystem::exists(std::filesystem::symlink_status(path, e));
  if (absent) {
    // create makes it; the name lasts once the folder is flushed
    auto inode = std::make_shared<Inode>();
    present_[path] = inode;
    flushedNames_[path] = nullptr;
    return inode;
  }
  const auto bytes = readPlainFile(path);
  if (!bytes) {
    return nullptr;  // a device: no content of its own to lose
  }
  auto inode = std::make_shared<Inode>(Inode{*bytes});
  present_[path] = inode;
  flushedNames_[path] = inode;
  return inode;
}

void FaultyFileSystem::syncFolder(const Path& folder) {
  for (const auto& [path, inode] : present_) {
    if (path.parent_path() == folder) {
      flushedNames_[path] = inode;
    }
  }
}

void FaultyFileSystem::assumeFlushed() {
  present_.clear();
  flushedNames_.clear();
}

void FaultyFileSystem::powerCut() {
  for (const auto& [path, inode] : flushedNames_) {
    if (!inode) {
      std::filesystem::remove(path);
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(inode->flushed.data()),
              static_cast<std::streamsize>(inode->flushed.size()));
    if (!out.flush()) {
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  assumeFlushed();
}

std::unique_ptr<RecordFile> FaultyFileSystem::open(const std::string& name, Pristup pristup) {
  step("open", name);
  auto inner = inner_.open(name, pristup);
  auto inode = inodeAt(name);  // an existing file: open never makes one
  return std::make_unique<FaultyFile>(*this, name, std::move(inner), nullptr, inode,
                                      inode ? whereIs(name) : Path{}, false);
}

std::unique_ptr<Replacement> FaultyFileSystem::newFile(const std::string& name) {
  step("replacement", name);
  // The name as it stands now is what a power cut before the folder's flush
  // goes back to: usually no file at all.
  auto inode = inodeAt(name);
  return std::make_unique<FaultyReplacement>(*this, name, inode ? whereIs(name) : Path{},
                                             inner_.newFile(name));
}

std::unique_ptr<RecordFile> FaultyFileSystem::create(const std::string& name) {
  step("create", name);
  // Taken before the file is emptied: an existing file keeps its flushed
  // content until the new one is synced.
  auto inode = inodeAt(name);
  return std::make_unique<FaultyFile>(*this, name, inner_.create(name), nullptr, inode,
                                      inode ? whereIs(name) : Path{}, true);
}

bool FaultyFileSystem::sameFile(const std::string& a, const std::string& b) {
  return inner_.sameFile(a, b);
}

}  // namespace zorvely::test
