#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorvely {

// The record holds names in Windows-1250; the rest of the program speaks UTF-8.

// The character a Windows-1250 byte stands for; U+FFFD for the five bytes the
// code page leaves undefined (0x81 0x83 0x88 0x90 0x98).
char32_t znak1250(std::uint8_t bajt);

// Field to text: each byte becomes its character, encoded as UTF-8.
std::string z1250(std::span<const std::uint8_t> bajty);

// Text to field: each character of the UTF-8 text becomes one Windows-1250
// byte; a character the code page lacks, and each malformed UTF-8 sequence,
// becomes '?'. Only the first `nejvic` characters are converted.
std::string na1250(std::string_view utf8, std::size_t nejvic);

// Appends code point c to out as UTF-8.
void pridejUtf8(std::string& out, char32_t c);

}  // namespace zorvely
