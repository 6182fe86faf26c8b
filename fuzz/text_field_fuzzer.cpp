// Text to field and back. Any bytes give at most 20 field bytes and never
// throw; text made only of Windows-1250 characters, 20 or fewer, comes back
// exactly, and its field bytes are what glibc's iconv makes of it.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "racelist/cp1250.h"
#include "racelist/record.h"

namespace {

// The text in Windows-1250 by iconv, or nothing when it is not valid UTF-8 or
// holds a character the code page lacks. glibc's iconv drops the tag characters
// U+E0000 to U+E007F instead of failing on them, so text holding one (its UTF-8
// starts F3 A0 80 or F3 A0 81) is no case for comparison either.
std::optional<std::string> byIconv(const std::string& utf8) {
  static const iconv_t cd = iconv_open("WINDOWS-1250", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1))
    std::abort();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out(utf8.size() + 1, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1))
    return std::nullopt;
  if (utf8.find("\xF3\xA0\x80") != std::string::npos ||
      utf8.find("\xF3\xA0\x81") != std::string::npos)
    return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string field = zorvely::na1250(text, 20);
  if (field.size() > 20)
    std::abort();

  zorvely::PoleJmena pole;
  pole.nastav(text);
  if (pole.delka != field.size())
    std::abort();

  const auto cp1250 = byIconv(text);
  // U+FFFD is valid UTF-8 that no Windows-1250 byte stands for.
  if (cp1250 && cp1250->size() <= 20 && text.find("\xEF\xBF\xBD") == std::string::npos) {
    if (field != *cp1250)
      std::abort();
    if (pole.text() != text)
      std::abort();
  }
  // Whatever the field holds reads back as text that converts to the same field.
  if (zorvely::na1250(pole.text(), 20) != field)
    std::abort();
  return 0;
}
