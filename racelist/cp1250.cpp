/*
 * Converts between UTF-8 text and Windows-1250 bytes, one character to one byte. Towards text, a
 * byte from 0x80 up is looked up in a table of 128 characters and then encoded. Towards bytes,
 * characters are decoded one by one off the front of the text and found by binary search in the
 * same table sorted by character, which is built at the first such lookup. What has no byte
 * becomes '?', so malformed text raises no error and still counts towards the length limit.
 */
#include "racelist/cp1250.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zorvely {
namespace {

// Bytes 0x80 to 0xFF; the lower half is ASCII.
constexpr std::array<char16_t, 128> kHorniPolovina = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  //
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  //
};

// The reverse table, sorted by character, built once.
using Par = std::pair<char16_t, std::uint8_t>;
const std::array<Par, 128>& zpetnaTabulka() {
  static const std::array<Par, 128> tabulka = [] {
    std::array<Par, 128> t{};
    for (std::size_t i = 0; i < 128; ++i) {
      t[i] = {kHorniPolovina[i], static_cast<std::uint8_t>(0x80 + i)};
    }
    // Pairs compare by character first and byte second. The five undefined bytes share U+FFFD, the
    // highest value in the table, and so gather at the end.
    std::sort(t.begin(), t.end());
    return t;
  }();
  return tabulka;
}

constexpr char kNahrada = '?';

std::uint8_t bajt1250(char32_t c) {
  if (c < 0x80) {
    return static_cast<std::uint8_t>(c);
  }
  // Both must be stopped before the search. U+FFFD would match the entry of an undefined byte, and
  // a character above 0xFFFF would lose its upper bits in the cast: U+120AC would pass for U+20AC,
  // the euro sign.
  if (c == 0xFFFD || c > 0xFFFF) {
    return kNahrada;
  }
  const auto& t = zpetnaTabulka();
  // A zero byte makes the key the lowest pair with that character, so lower_bound lands on its
  // entry if there is one. U+0160 finds entry 10 of the upper half, byte 0x8A.
  auto it = std::lower_bound(t.begin(), t.end(), Par{static_cast<char16_t>(c), 0});
  return it != t.end() && it->first == c ? it->second : kNahrada;
}

// Decodes one UTF-8 character from the front of s and removes it. A malformed
// sequence yields U+FFFD and removes its maximal subpart, the way the Unicode
// standard recommends, so that each bad sequence counts as one character.
char32_t vezmiZnak(std::string_view& s) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  // s must not be empty; na1250 tests that before each call.
  const std::uint8_t b0 = b(0);
  std::size_t delka;
  char32_t c;
  std::uint8_t min2 = 0x80, max2 = 0xBF;  // allowed range of the second byte
  if (b0 < 0x80) {
    s.remove_prefix(1);
    return b0;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    // C0 and C1 are left out because they could only begin overlong forms. They end in the last
    // branch, as do stray continuation bytes and F5 to FF.
    delka = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    delka = 3;
    c = b0 & 0x0F;
    if (b0 == 0xE0)
      min2 = 0xA0;  // overlong
    if (b0 == 0xED)
      max2 = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    delka = 4;
    c = b0 & 0x07;
    if (b0 == 0xF0)
      min2 = 0x90;  // overlong
    if (b0 == 0xF4)
      max2 = 0x8F;  // beyond U+10FFFF
  } else {
    s.remove_prefix(1);
    return 0xFFFD;
  }
  std::size_t i = 1;
  for (; i < delka; ++i) {
    if (i >= s.size()) {
      break;
    }
    const std::uint8_t bi = b(i);
    const std::uint8_t lo = i == 1 ? min2 : 0x80;
    const std::uint8_t hi = i == 1 ? max2 : 0xBF;
    if (bi < lo || bi > hi) {
      break;
    }
    // Each further byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
    c = (c << 6) | (bi & 0x3F);
  }
  // The byte that broke the sequence stays in s, as it may begin the next character: E2 82 41
  // gives U+FFFD for two bytes and then 'A'. At least one byte is removed, so the caller's loop
  // always ends.
  s.remove_prefix(i);
  return i == delka ? c : 0xFFFD;
}

}  // namespace

char32_t znak1250(std::uint8_t bajt) {
  return bajt < 0x80 ? bajt : kHorniPolovina[bajt - 0x80];
}

void pridejUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte takes the bits above the lowest six: U+010D gives C4 8D.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string z1250(std::span<const std::uint8_t> bajty) {
  std::string text;
  // Two bytes per character is an estimate; the string grows when many need three, as U+20AC does.
  text.reserve(bajty.size() * 2);
  for (std::uint8_t b : bajty) {
    pridejUtf8(text, znak1250(b));
  }
  return text;
}

std::string na1250(std::string_view utf8, std::size_t nejvic) {
  std::string pole;
  while (!utf8.empty() && pole.size() < nejvic) {
    pole += static_cast<char>(bajt1250(vezmiZnak(utf8)));
  }
  return pole;
}

}  // namespace zorvely
