#pragma once

#include <cstdint>
#include <string_view>

namespace zorvely {

// Converts a points text to a signed 32-bit integer. Accepted: leading spaces;
// at most one '+' or '-'; then decimal digits (value within the 32-bit range)
// or a hexadecimal prefix ("$", "x", "X", "0x", "0X") with 1 to 8 significant
// hexadecimal digits, read as the bits of a 32-bit value and negated in 32
// bits after a '-'; then the end of the text. Anything else throws ChybaPrevodu.
std::int32_t prevedBody(std::string_view text);

}  // namespace zorvely
