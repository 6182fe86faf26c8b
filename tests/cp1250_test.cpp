#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>

#include "racelist/cp1250.h"

namespace zorvely {
namespace {

// What glibc's iconv makes of one Windows-1250 byte; nullopt where it refuses.
std::optional<std::string> iconvByte(std::uint8_t b) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv has no WINDOWS-1250";
    return std::nullopt;
  }
  char in[1] = {static_cast<char>(b)};
  char out[8];
  char* ip = in;
  char* op = out;
  std::size_t il = 1, ol = sizeof out;
  const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  return std::string(out, op);
}

TEST(Cp1250, EveryByteAgreesWithIconv) {
  int undefined = 0;
  for (int i = 0; i < 256; ++i) {
    const auto b = static_cast<std::uint8_t>(i);
    const std::string ours = z1250(std::span(&b, 1));
    if (const auto theirs = iconvByte(b)) {
      EXPECT_EQ(ours, *theirs) << "byte " << i;
      // and back: every defined character is stored as its own byte
      EXPECT_EQ(na1250(ours, 20), std::string(1, static_cast<char>(b))) << "byte " << i;
    } else {
      ++undefined;
      EXPECT_EQ(ours, "\uFFFD") << "byte " << i;
    }
  }
  EXPECT_EQ(undefined, 5);  // 0x81 0x83 0x88 0x90 0x98
}

TEST(Cp1250, TextToField) {
  struct Case {
    std::string utf8;
    std::string field;
  } cases[] = {
      {"Novák", "Nov\xE1k"},
      {"Šťastný",
       "\x8A\x9D"
       "astn\xFD"},
      {"Žaneta Řeřicha",
       "\x8E"
       "aneta \xD8"
       "e\xF8icha"},
      {"€", "\x80"},
      // characters the code page lacks
      {"Søren", "S?ren"},
      {"日本", "??"},
      {"😀x", "?x"},
      {"\uFFFD", "?"},
      // a tag character: glibc's iconv drops it silently, but it is a lacking
      // character like any other and must leave its mark
      {"a\U000E0041b", "a?b"},
      // malformed UTF-8: each maximal bad sequence is one '?'
      {"a\xC3", "a?"},
      {"\xC3(", "?("},
      {"\xC0\xAF", "??"},
      {"\xE0\x80\x80", "???"},
      {"\xED\xA0\x80", "???"},
      {"\xE2\x82"
       "A",
       "?A"},
      {"\xF4\x90\x80\x80", "????"},
      {"\xF0\x9F\x98", "?"},
      {"\xFF\xFE", "??"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(na1250(c.utf8, 20), c.field) << c.utf8;
  }
}

TEST(Cp1250, LimitCountsCharactersNotBytes) {
  std::string text;
  for (int i = 0; i < 25; ++i)
    text += "ř";
  EXPECT_EQ(na1250(text, 20), std::string(20, '\xF8'));
  EXPECT_EQ(na1250(std::string(19, 'a') + "\xC3\xC3", 20), std::string(19, 'a') + "?");
}

}  // namespace
}  // namespace zorvely
