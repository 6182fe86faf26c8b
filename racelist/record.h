#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorvely {

inline constexpr std::size_t kDelkaZaznamu = 48;
inline constexpr std::size_t kMistoJmena = 20;

// A length-prefixed name as it lies in the file. All 20 character bytes and
// the length byte are kept as read, so that a record rewritten without
// changing this name keeps its exact bytes.
struct PoleJmena {
  std::uint8_t delka = 0;  // as stored; a damaged file may hold more than 20
  std::array<std::uint8_t, kMistoJmena> znaky{};

  // A length byte above 20 is read as 20: the field never reaches further.
  std::size_t pouzito() const { return std::min<std::size_t>(delka, kMistoJmena); }

  // Field to text, as UTF-8.
  std::string text() const;

  // Text to field: the first 20 characters; the unused bytes become zeros.
  void nastav(std::string_view utf8);

  bool operator==(const PoleJmena&) const = default;
};

// One competitor, 48 bytes on disk:
//   0 length of jmeno, 1..20 jmeno, 21 length of prijmeni, 22..41 prijmeni,
//   42..43 gap without meaning, 44..47 body (little-endian, two's complement).
struct Tzaznam {
  PoleJmena jmeno;
  PoleJmena prijmeni;
  std::array<std::uint8_t, 2> mezera{};
  std::int32_t body = 0;

  using Bajty = std::array<std::uint8_t, kDelkaZaznamu>;

  static Tzaznam zBajtu(std::span<const std::uint8_t, kDelkaZaznamu> bajty);
  // Only the points of a record's bytes, for comparing records unread.
  static std::int32_t bodyZBajtu(std::span<const std::uint8_t, kDelkaZaznamu> bajty);
  void doBajtu(std::span<std::uint8_t, kDelkaZaznamu> bajty) const;
  Bajty bajty() const;

  bool operator==(const Tzaznam&) const = default;
};

// Points to text: decimal, "-" for negative values.
std::string textBodu(std::int32_t body);

// The listing line of record k: "3. Jan Novák 12".
std::string radkaVypisu(std::uint64_t k, const Tzaznam& z);

}  // namespace zorvely
