/*
 * Builds records and converts between lists of them and the bytes of a file, so tests can write
 * and compare whole files.
 */
#include "tests/support/records.h"

#include <algorithm>

namespace zorvely::test {

Tzaznam zaznam(std::string_view jmeno, std::string_view prijmeni, std::int32_t body) {
  Tzaznam z;
  z.jmeno.nastav(jmeno);
  z.prijmeni.nastav(prijmeni);
  z.body = body;
  return z;
}

Bytes bytesOf(const std::vector<Tzaznam>& zaznamy) {
  Bytes out;
  for (const Tzaznam& z : zaznamy) {
    const auto b = z.bajty();
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

Bytes bytesOf(std::initializer_list<Tzaznam> zaznamy) {
  return bytesOf(std::vector<Tzaznam>(zaznamy));
}

std::vector<Tzaznam::Bajty> recordsOf(const Bytes& bytes) {
  // The division rounds down, so a partial record at the end is dropped: 100 bytes give two
  // records and leave 4 bytes out.
  std::vector<Tzaznam::Bajty> out(bytes.size() / kDelkaZaznamu);
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * kDelkaZaznamu), kDelkaZaznamu,
                out[i].begin());
  }
  return out;
}

}  // namespace zorvely::test
