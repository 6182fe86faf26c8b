/*
 * Finds records whose name length bytes exceed the limit and reports them, as an exception that
 * stops a command or as a warning text. The search over a file reads it in batches and hands each
 * batch to the search over bytes in memory, which does the actual test. Record numbers count from
 * 1 throughout, so that 0 can mean that none is damaged.
 */
#include "racelist/damaged_records.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "racelist/race_list.h"
#include "racelist/record.h"

namespace zorvely {
namespace {

constexpr std::size_t kDelkaPrijmeni = 1 + kMistoJmena;  // offset of the surname's length byte

// Only the two length bytes are judged, not the characters: 20 is still a full name, 21 is damage.
bool poskozeny(const std::uint8_t* zaznam) {
  return zaznam[0] > kMistoJmena || zaznam[kDelkaPrijmeni] > kMistoJmena;
}

// "jméno" alone would be the first name, as the window's fields call it; the
// damage may be in either.
std::string popis(const std::string& soubor, std::uint64_t k) {
  return "Soubor „" + soubor + "“ není v pořádku: závodník č. " + std::to_string(k) +
         " má poškozený záznam (jméno nebo příjmení delší než 20 znaků)";
}

}  // namespace

std::uint64_t prvniPoskozeny(RecordFile& f, std::uint64_t n) {
  // A small file gets a buffer of its own size. With n of 0 the buffer is empty and the loop does
  // not run, so nothing is read.
  const std::uint64_t davka = std::min<std::uint64_t>(n, Pamet{}.zaznamuVDavce);
  std::vector<std::uint8_t> bajty(davka * kDelkaZaznamu);
  for (std::uint64_t p = 0; p < n;) {
    // The last batch may be shorter, and the span is cut to match so that no bytes of the previous
    // batch are tested again.
    const std::size_t m = static_cast<std::size_t>(std::min(davka, n - p));
    const auto zaznamy = std::span(bajty).first(m * kDelkaZaznamu);
    f.read(p, zaznamy);
    // i counts within this batch and p is the number of records before it: p = 1000 and i = 3 give
    // record 1003.
    if (const std::uint64_t i = prvniPoskozeny(zaznamy); i != 0) {
      return p + i;
    }
    p += m;
  }
  return 0;
}

std::uint64_t prvniPoskozeny(std::span<const std::uint8_t> zaznamy) {
  // zaznamy must hold whole records, because the test reads the surname's length byte at offset 21
  // of each one begun.
  for (std::size_t i = 0; i * kDelkaZaznamu < zaznamy.size(); ++i) {
    if (poskozeny(zaznamy.data() + i * kDelkaZaznamu)) {
      return i + 1;
    }
  }
  return 0;
}

// The base is initialised before the members, so the text is built from soubor before the name is
// moved out of it.
ChybaPoskozenehoZaznamu::ChybaPoskozenehoZaznamu(std::string soubor, std::uint64_t k)
    : Chyba(popis(soubor, k) + ". Opravte ho příkazem Opravit a zkuste to znovu."),
      soubor_(std::move(soubor)),
      k_(k) {}

void odmitniPoskozeny(RecordFile& f, std::uint64_t n, const std::string& soubor) {
  if (const std::uint64_t k = prvniPoskozeny(f, n); k != 0) {
    throw ChybaPoskozenehoZaznamu(soubor, k);
  }
}

std::string varovaniPoskozeny(const std::string& soubor, std::uint64_t k) {
  return popis(soubor, k) +
         ". Nejspíš to vůbec není závodní soubor. Nic se do něj nezapíše, dokud poškozené "
         "záznamy neopravíte příkazem Opravit.";
}

std::uint64_t Tseznam::PrvniPoskozeny() {
  auto f = fs_->open(soubor_, Pristup::cteni);
  const std::uint64_t k = prvniPoskozeny(*f, f->count());
  f->close();
  return k;
}

}  // namespace zorvely
