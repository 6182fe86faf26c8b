/*
 * Checks how a typed text becomes a 32-bit number of points. A table pairs each text with its
 * value, or with no value, and one loop expects either that value or a thrown ChybaPrevodu. A
 * second test pins the message of the error and the text it carries.
 */
#include <gtest/gtest.h>

#include <optional>

#include "racelist/errors.h"
#include "racelist/points_text.h"

namespace zorvely {
namespace {

struct Case {
  const char* text;
  std::optional<std::int32_t> value;  // nullopt: a conversion error
};

// Hexadecimal texts give a 32-bit pattern and decimal ones a value, so $80000000 is INT32_MIN
// while 2147483648 is rejected. A minus negates what the pattern means: $FFFFFFFF is -1, so
// -$FFFFFFFF is 1. Leading zeros do not count towards overflow.
const Case kCases[] = {
    // accepted forms
    {"0", 0},
    {"12", 12},
    {"-3", -3},
    {" 7", 7},
    {"  -0x1f", -31},
    {"+5", 5},
    {"-0", 0},
    {"007", 7},
    {"0x1f", 31},
    {"0X1F", 31},
    {"x1F", 31},
    {"X1f", 31},
    {"$ff", 255},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"00000000002147483647", 2147483647},
    {"$7FFFFFFF", 2147483647},
    {"$80000000", INT32_MIN},
    {"-$80000000", INT32_MIN},
    {"$FFFFFFFF", -1},
    {"-$1", -1},
    {"-$FFFFFFFF", 1},
    {"0x000000001F", 31},
    {"$000000000", 0},
    // rejected
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$1FFFFFFFF", std::nullopt},
    {"abc", std::nullopt},
    {"--5", std::nullopt},
    {"+-5", std::nullopt},
    {"- 7", std::nullopt},
    {"7 ", std::nullopt},
    {" ", std::nullopt},
    {"", std::nullopt},
    {"0x", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"\t7", std::nullopt},
    {"1.5", std::nullopt},
    {"0x1g", std::nullopt},
    {"$-1", std::nullopt},
    {"0$1", std::nullopt},
    {"00x1", std::nullopt},
    {"１２", std::nullopt},
};

TEST(PointsText, ConvertsExactlyTheAcceptedForms) {
  for (const Case& c : kCases) {
    if (c.value) {
      EXPECT_EQ(prevedBody(c.text), *c.value) << '"' << c.text << '"';
    } else {
      EXPECT_THROW(prevedBody(c.text), ChybaPrevodu) << '"' << c.text << '"';
    }
  }
}

TEST(PointsText, ErrorQuotesTheText) {
  try {
    prevedBody("abc");
    FAIL() << "no error";
  } catch (const ChybaPrevodu& e) {
    EXPECT_STREQ(e.what(), "'abc' není platné celé číslo");
    EXPECT_EQ(e.text(), "abc");
  }
  // The explicit length keeps the zero byte in the view. Taken as a plain C string the text would
  // be just 7, which is accepted.
  EXPECT_THROW(prevedBody(std::string_view("7\0", 2)), ChybaPrevodu);
}

}  // namespace
}  // namespace zorvely
