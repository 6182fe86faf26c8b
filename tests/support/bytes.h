#pragma once

#include <cstdint>
#include <vector>

namespace zorvely::test {

// A file's bytes, as the tests write and compare them.
using Bytes = std::vector<std::uint8_t>;

// The bytes of a followed by those of b.
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace zorvely::test
