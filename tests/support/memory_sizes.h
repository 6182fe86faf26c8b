#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "racelist/ranking.h"

namespace zorvely::test {

// How the commands move records, named for the test's name: small batches
// and sort runs make small files cross their boundaries and merge in
// several passes.
struct Sizes {
  const char* name;
  Pamet pamet;
};

inline void PrintTo(const Sizes& sizes, std::ostream* os) {
  *os << sizes.name;
}

// Names a parameterized test after its parameter's `name`.
template <class P>
std::string nameOf(const ::testing::TestParamInfo<P>& info) {
  return info.param.name;
}

}  // namespace zorvely::test
