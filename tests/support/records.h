#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "racelist/record.h"
#include "tests/support/bytes.h"

namespace zorvely::test {

// A new record with the given names and points.
Tzaznam zaznam(std::string_view jmeno, std::string_view prijmeni, std::int32_t body);

// The bytes of records laid back to back.
Bytes bytesOf(std::initializer_list<Tzaznam> zaznamy);
Bytes bytesOf(const std::vector<Tzaznam>& zaznamy);

// Splits whole 48-byte records off a file's bytes.
std::vector<Tzaznam::Bajty> recordsOf(const Bytes& bytes);

}  // namespace zorvely::test
