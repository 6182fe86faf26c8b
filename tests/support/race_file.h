#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "racelist/race_list.h"
#include "tests/support/temp_dir.h"

namespace zorvely::test {

// A race list in a fresh folder, and the race file it works on.
class OpenedRaceFile : public ::testing::Test {
 protected:
  // Writes the bytes into the folder's file `name` and opens it, as the open
  // dialog would; returns the file's path.
  std::string openWith(const Bytes& bytes, std::string_view name = "z.dat") {
    const std::string path = dir / name;
    writeFile(path, bytes);
    s.Otevrit(path);
    return path;
  }
  // The working file's bytes now.
  Bytes file() const { return readFile(s.soubor()); }

  TempDir dir;
  Tseznam s;
};

}  // namespace zorvely::test
