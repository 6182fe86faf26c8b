#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "racelist/errors.h"
#include "racelist/record_file.h"

namespace zorvely {

// This program never writes a name longer than 20 characters. A record whose
// name length byte says more is damaged, and a file with one is most likely
// not a race file at all (a text file opened by mistake).

// The number (1-based) of the first of the n records of f that is damaged;
// 0 when none is. Reads the records in runs of 64 KiB.
std::uint64_t prvniPoskozeny(RecordFile& f, std::uint64_t n);

// The same for records already read: the 1-based place of the first damaged
// one among `zaznamy`, 0 when none is.
std::uint64_t prvniPoskozeny(std::span<const std::uint8_t> zaznamy);

// Refusal of a command that would write into a file with a damaged record:
// every one but "Opravit" of a damaged record, which repairs it. Its text
// names the record and how to repair it.
class ChybaPoskozenehoZaznamu : public Chyba {
 public:
  ChybaPoskozenehoZaznamu(std::string soubor, std::uint64_t k);

  const std::string& soubor() const { return soubor_; }
  std::uint64_t k() const { return k_; }

 private:
  std::string soubor_;
  std::uint64_t k_;
};

// Throws ChybaPoskozenehoZaznamu when one of the n records of f, the file
// named soubor, is damaged.
void odmitniPoskozeny(RecordFile& f, std::uint64_t n, const std::string& soubor);

// The warning after opening such a file: that it is probably no race file,
// that nothing is written into it until it is repaired, and how.
std::string varovaniPoskozeny(const std::string& soubor, std::uint64_t k);

}  // namespace zorvely
