#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "racelist/errors.h"

namespace zorvely::test {

// Runs f, which must fail with a file error, and returns that error for the
// test to judge; a test failure, and an empty error, when f does not fail.
template <class F>
ChybaSouboru fileErrorOf(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const ChybaSouboru& e) {
    return e;
  }
  ADD_FAILURE() << "no file error";
  return ChybaSouboru("", 0);
}

}  // namespace zorvely::test
