/*
 * Pins the byte layout of a stored record, which race files depend on. Tests set fields and
 * compare the bytes from bajty, or build bytes, read them with zBajtu and look at the fields.
 * Reading and writing back must lose nothing, even where a byte is meaningless or damaged. The
 * name fields and the listing line are checked on top of that.
 */
#include <gtest/gtest.h>

#include <climits>

#include "racelist/record.h"
#include "tests/support/records.h"

namespace zorvely {
namespace {

using test::Bytes;

// Two names of 1 length byte and 20 characters, a gap of 2 bytes and 4 bytes of points: 21 + 21 +
// 2 + 4 = 48.
static_assert(sizeof(Tzaznam::Bajty) == 48);

TEST(Record, LaysOutFieldsAtTheirOffsets) {
  const Tzaznam z = test::zaznam("Jan", "Novák", -5);
  Tzaznam::Bajty expected{};
  expected[0] = 3;
  expected[1] = 'J', expected[2] = 'a', expected[3] = 'n';
  expected[21] = 5;
  // Each character takes one byte, á being 0xE1, so the length of "Novák" is 5 although its UTF-8
  // text has 6 bytes.
  expected[22] = 'N', expected[23] = 'o', expected[24] = 'v', expected[25] = 0xE1,
  expected[26] = 'k';
  // As a 32-bit number -5 is 0xFFFFFFFB, stored with the lowest byte first.
  expected[44] = 0xFB, expected[45] = 0xFF, expected[46] = 0xFF, expected[47] = 0xFF;
  EXPECT_EQ(z.bajty(), expected);
}

TEST(Record, PointsAreLittleEndianTwosComplement) {
  struct Case {
    std::int32_t body;
    std::array<std::uint8_t, 4> bytes;
    const char* text;
  } cases[] = {
      {0, {0, 0, 0, 0}, "0"},
      {-5, {0xFB, 0xFF, 0xFF, 0xFF}, "-5"},
      {12, {0x0C, 0, 0, 0}, "12"},
      {0x01020304, {4, 3, 2, 1}, "16909060"},
      {INT32_MAX, {0xFF, 0xFF, 0xFF, 0x7F}, "2147483647"},
      {INT32_MIN, {0, 0, 0, 0x80}, "-2147483648"},
  };
  for (const Case& c : cases) {
    Tzaznam z;
    z.body = c.body;
    const auto b = z.bajty();
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), b.begin() + 44)) << c.body;
    EXPECT_EQ(Tzaznam::zBajtu(b).body, c.body);
    EXPECT_EQ(textBodu(c.body), c.text);
  }
}

TEST(Record, EveryByteSurvivesReadingAndWritingBack) {
  // Bytes without meaning (after the names, in the gap) and a damaged length
  // byte must come back exactly as they were.
  for (unsigned seed = 0; seed < 64; ++seed) {
    Tzaznam::Bajty b;
    for (std::size_t i = 0; i < b.size(); ++i) {
      // The first byte is a length, and many seeds push it above 20: seed 1 gives 101. It must be
      // kept, not corrected.
      b[i] = static_cast<std::uint8_t>((i * 37 + seed * 101 + (i * seed) % 7) & 0xFF);
    }
    EXPECT_EQ(Tzaznam::zBajtu(b).bajty(), b) << seed;
  }
}

TEST(Record, NamesAreCutToTwentyCharacters) {
  // The limit counts characters and not the bytes of the UTF-8 text: "Šťastný" has 10 bytes but
  // length 7. The 25 letters up to Y are cut after T.
  struct Case {
    const char* text;
    std::uint8_t length;
    const char* readBack;
  } cases[] = {
      {"", 0, ""},
      {"Jan", 3, "Jan"},
      {"Šťastný", 7, "Šťastný"},
      {"Žaneta", 6, "Žaneta"},
      {"ABCDEFGHIJKLMNOPQRST", 20, "ABCDEFGHIJKLMNOPQRST"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", 20, "ABCDEFGHIJKLMNOPQRST"},
      {"ŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽ", 20, "ŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽ"},
  };
  for (const Case& c : cases) {
    PoleJmena pole;
    pole.nastav(c.text);
    EXPECT_EQ(pole.delka, c.length) << c.text;
    EXPECT_EQ(pole.text(), c.readBack) << c.text;
  }
}

TEST(Record, RewritingANameClearsTheOldCharacters) {
  PoleJmena pole;
  pole.nastav("Bartoloměj");
  // The shorter name leaves positions 3 to 9 of the old one unused, and these must be zeroed, not
  // just hidden by the new length.
  pole.nastav("Jan");
  EXPECT_EQ(pole.delka, 3);
  EXPECT_TRUE(std::all_of(pole.znaky.begin() + 3, pole.znaky.end(), [](auto b) { return b == 0; }));
}

TEST(Record, LengthByteAboveTwentyReadsTwentyCharacters) {
  Tzaznam::Bajty b{};
  b[0] = 200;
  for (int i = 1; i <= 20; ++i)
    b[i] = static_cast<std::uint8_t>('a' + i - 1);
  b[21] = 0;  // the next field's length must not be taken as a character
  const Tzaznam z = Tzaznam::zBajtu(b);
  EXPECT_EQ(z.jmeno.text(), "abcdefghijklmnopqrst");
  // Only the reading of the text is limited to 20; the stored length stays 200, so writing the
  // record back changes nothing.
  EXPECT_EQ(z.jmeno.delka, 200);
  EXPECT_EQ(z.bajty(), b);
}

TEST(Record, ListingLine) {
  EXPECT_EQ(radkaVypisu(3, test::zaznam("Jan", "Novák", 12)), "3. Jan Novák 12");
  // Empty names keep their separating spaces, which gives three in a row between the dot and the
  // points.
  EXPECT_EQ(radkaVypisu(1, test::zaznam("", "", 0)), "1.   0");
  EXPECT_EQ(radkaVypisu(100000, test::zaznam("Eva", "", -7)), "100000. Eva  -7");
}

}  // namespace
}  // namespace zorvely
