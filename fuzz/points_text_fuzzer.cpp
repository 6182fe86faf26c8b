// The points text conversion against a second, deliberately plain reading of
// the same grammar: both must accept the same texts with the same values, and
// an error must name the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "racelist/errors.h"
#include "racelist/points_text.h"

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Splits the text into sign, prefix and digits, then checks the digits, and only then converts
// them. strtoul and strtoll would also take spaces, signs and prefixes of their own, so they must
// see checked digits alone.
std::optional<std::int32_t> plainReading(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ')
    ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::string_view digits = s.substr(i);
  bool hex = false;
  // substr stops at the end of the view, so a text shorter than two characters is no special case;
  // "0" goes on as a decimal digit.
  if (digits.substr(0, 2) == "0x" || digits.substr(0, 2) == "0X") {
    hex = true;
    digits.remove_prefix(2);
  } else if (!digits.empty() && (digits[0] == '$' || digits[0] == 'x' || digits[0] == 'X')) {
    hex = true;
    digits.remove_prefix(1);
  }
  if (digits.empty())
    return std::nullopt;
  for (char c : digits) {
    if (hex ? !isHexDigit(c) : !isDigit(c))
      return std::nullopt;
  }
  const std::size_t first = digits.find_first_not_of('0');
  // Without leading zeros the length bounds the value: "$000000001F" leaves "1F", and eight
  // hexadecimal digits fill exactly 32 bits.
  const std::string significant(first == std::string_view::npos ? "" : digits.substr(first));
  if (hex) {
    if (significant.size() > 8)
      return std::nullopt;
    const std::uint32_t bits =
        significant.empty()
            ? 0
            : static_cast<std::uint32_t>(std::strtoul(significant.c_str(), nullptr, 16));
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  // Ten digits reach at most 9999999999, which long long holds, so strtoll cannot overflow and the
  // range test below decides: "-2147483648" passes, "2147483648" does not.
  if (significant.size() > 10)
    return std::nullopt;
  long long value = significant.empty() ? 0 : std::strtoll(significant.c_str(), nullptr, 10);
  if (negative)
    value = -value;
  if (value < INT32_MIN || value > INT32_MAX)
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> expected = plainReading(text);
  try {
    const std::int32_t value = zorvely::prevedBody(text);
    if (!expected || *expected != value)
      std::abort();
  } catch (const zorvely::ChybaPrevodu& e) {
    if (expected || e.text() != text)
      std::abort();
    // what() is a C string: the quoted text shows up to its first NUL.
    const std::string what = e.what();
    // Without a NUL, find gives npos and substr takes the whole text.
    if (what.find(text.substr(0, text.find('\0'))) == std::string::npos)
      std::abort();
  }
  return 0;
}
