#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "racelist/record.h"

namespace zorvely::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

// Makes `dir` the current folder for the guard's lifetime.
class CurrentDir {
 public:
  explicit CurrentDir(const std::string& dir);
  ~CurrentDir();
  CurrentDir(const CurrentDir&) = delete;
  CurrentDir& operator=(const CurrentDir&) = delete;

 private:
  std::string previous_;
};

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);
bool exists(const std::string& path);

// A new record with the given names and points.
Tzaznam zaznam(std::string_view jmeno, std::string_view prijmeni, std::int32_t body);

// The bytes of records laid back to back.
Bytes bytesOf(std::initializer_list<Tzaznam> zaznamy);
Bytes bytesOf(const std::vector<Tzaznam>& zaznamy);

// The bytes of a followed by those of b.
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Splits whole 48-byte records off a file's bytes.
std::vector<Tzaznam::Bajty> recordsOf(const Bytes& bytes);

}  // namespace zorvely::test
