/*
 * Reads a points text from left to right, taking spaces, sign and prefix off the front and then
 * treating what is left as digits up to the end. Hexadecimal digits are gathered as 32 bits,
 * decimal ones as a magnitude checked against a limit that depends on the sign. Every rejection
 * throws the same exception, quoting the whole text as it was given.
 */
#include "racelist/points_text.h"

#include <string>

#include "racelist/errors.h"

namespace zorvely {
namespace {

int hodnotaHex(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace

std::int32_t prevedBody(std::string_view text) {
  const auto chyba = [&] { return ChybaPrevodu(std::string(text)); };
  // s shrinks as parts are taken off, while text stays whole for the error.
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') {
    s.remove_prefix(1);
  }
  bool zaporne = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    zaporne = s.front() == '-';
    s.remove_prefix(1);
  }
  bool hex = false;
  // One prefix at most is removed: in "$0x10" the 'x' is left among the digits and is rejected.
  if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) {
    hex = true;
    s.remove_prefix(1);
  } else if (s.starts_with("0x") || s.starts_with("0X")) {
    hex = true;
    s.remove_prefix(2);
  }
  // Catches a text with no digits: empty, only spaces, a lone sign or a lone prefix.
  if (s.empty()) {
    throw chyba();
  }

  if (hex) {
    std::uint32_t bity = 0;
    int platnych = 0;
    for (char c : s) {
      const int h = hodnotaHex(c);
      if (h < 0) {
        throw chyba();
      }
      // Zeros count only after the first other digit, so "$0000000001" has one significant digit.
      // With eight at most, the shift below pushes out nothing but zeros.
      if (platnych > 0 || h != 0) {
        if (++platnych > 8) {
          throw chyba();
        }
      }
      bity = bity << 4 | static_cast<std::uint32_t>(h);
    }
    // Negation wraps in 32 bits: "-$80000000" is the lowest value itself.
    return static_cast<std::int32_t>(zaporne ? 0u - bity : bity);
  }

  // The magnitude may reach 2147483648 only with a '-'.
  const std::uint64_t mez = zaporne ? 2147483648u : 2147483647u;
  std::uint64_t hodnota = 0;
  for (char c : s) {
    if (c < '0' || c > '9') {
      throw chyba();
    }
    hodnota = hodnota * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so hodnota stays far below the 64-bit limit however long the text
    // is.
    if (hodnota > mez) {
      throw chyba();
    }
  }
  // The subtraction wraps in 64 bits and the cast keeps the low 32: a magnitude of 5 becomes -5,
  // and 2147483648 becomes the lowest value.
  return static_cast<std::int32_t>(zaporne ? 0 - hodnota : hodnota);
}

}  // namespace zorvely
