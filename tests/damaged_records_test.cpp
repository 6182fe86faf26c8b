// Files with a damaged record (a name length above 20, which this program
// never writes), such as a text file opened by mistake: "Vyhodnocení" and
// "Vymazat" refuse them unchanged; everything else keeps working, so that
// "Opravit" can repair them.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "racelist/damaged_records.h"
#include "racelist/race_list.h"
#include "tests/support/race_file.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::readFile;
using test::zaznam;
using test::operator+;

// The bytes of a record whose first name's (offset 0) or surname's (offset
// 21) length byte is set to delka.
Bytes withLength(const Tzaznam& z, std::size_t offset, std::uint8_t delka) {
  const auto b = z.bajty();
  Bytes bytes(b.begin(), b.end());
  bytes[offset] = delka;
  return bytes;
}

class DamagedRecords : public test::OpenedRaceFile {
 protected:
  const Bytes jan = bytesOf({zaznam("Jan", "Novák", 5)});
  const Bytes eva = bytesOf({zaznam("Eva", "Malá", 9)});
};

TEST_F(DamagedRecords, TheFirstDamagedRecordIsFound) {
  const Tzaznam z = zaznam("Petr", "Kos", 1);
  const Bytes text =
      Bytes{'T', 'o', 't', 'o', ' ', 'j', 'e', ' ', 't', 'e', 'x', 't'} + Bytes(100, 'x');
  struct Case {
    const char* what;
    Bytes bytes;
    std::uint64_t k;
  } cases[] = {
      {"none", jan + eva, 0},
      {"an empty file", {}, 0},
      {"names of 20 exactly", withLength(z, 0, 20) + withLength(z, 21, 20), 0},
      {"first name 21", jan + withLength(z, 0, 21), 2},
      {"surname 255", jan + eva + withLength(z, 21, 255), 3},
      {"two damaged", withLength(z, 21, 30) + withLength(z, 0, 30), 1},
      {"a text file", text, 1},
      {"damage in the stray bytes after the last record", jan + Bytes{200, 200}, 0},
  };
  for (const Case& c : cases) {
    openWith(c.bytes);
    EXPECT_EQ(s.PrvniPoskozeny(), c.k) << c.what;
  }
}

TEST_F(DamagedRecords, FoundBeyondTheFirstRunOfRecords) {
  std::vector<Tzaznam> many(3 * Pamet{}.zaznamuVDavce, zaznam("A", "B", 1));
  const std::uint64_t k = many.size() - 2;
  openWith(bytesOf(many));
  EXPECT_EQ(s.PrvniPoskozeny(), 0u);
  Bytes bytes = bytesOf(many);
  bytes[(k - 1) * kDelkaZaznamu + 21] = 99;
  openWith(bytes);
  EXPECT_EQ(s.PrvniPoskozeny(), k);
}

TEST_F(DamagedRecords, RankingAndDeletionRefuseTheFileUnchanged) {
  const Bytes before = jan + withLength(zaznam("Petr", "Kos", 7), 0, 64) + eva;
  const std::string name = openWith(before);
  const std::string text =
      "Soubor „" + name +
      "“ není v pořádku: závodník č. 2 má poškozený záznam (jméno nebo "
      "příjmení delší než 20 znaků). Opravte ho příkazem Opravit a zkuste to znovu.";
  const std::function<Vysledek()> commands[] = {
      [&] { return s.Seradit(); }, [&] { return s.Odebrat(1); },
      [&] { return s.Odebrat(3); },  // the last one too, though only a cut
  };
  for (const auto& command : commands) {
    try {
      command();
      ADD_FAILURE() << "not refused";
    } catch (const ChybaPoskozenehoZaznamu& e) {
      EXPECT_EQ(e.what(), text);
      EXPECT_EQ(e.k(), 2u);
      EXPECT_EQ(e.soubor(), name);
    }
    EXPECT_EQ(readFile(name), before);
    EXPECT_FALSE(s.zmeneno());
  }
  // Without a selection the organiser is asked to choose first, as ever.
  EXPECT_EQ(s.Odebrat(0), (Vysledek{Zprava::vyberZavodnika, false}));
}

TEST_F(DamagedRecords, NothingButTheRepairWritesAndOpravitRepairs) {
  // A file that is no race file stays byte for byte as it was, whatever is
  // pressed, until "Opravit" on a damaged record repairs it.
  const Bytes damaged = withLength(zaznam("Petr", "Kos", 7), 21, 200);
  const std::string name = openWith(jan + damaged + eva);
  const Bytes before = readFile(name);

  std::vector<std::string> lines;
  EXPECT_EQ(s.Radky([](auto) {}, [&](const std::string& l) { lines.push_back(l); }), Zprava::zadna);
  EXPECT_EQ(lines.size(), 3u);
  const std::function<void()> refused[] = {
      [&] { s.Pridat("Eva", "Malá"); },
      [&] { s.Bodovat(1, "3"); },
      [&] { s.Bodovat(2, "3"); },
      [&] { s.Prejmenovat(1, "Jan", "Novák"); },
      [&] { s.Prejmenovat(3, "Eva", "Malá"); },
      [&] { s.Seradit(); },
      [&] { s.Odebrat(1); },
  };
  for (const auto& command : refused) {
    try {
      command();
      ADD_FAILURE() << "not refused";
    } catch (const ChybaPoskozenehoZaznamu& e) {
      EXPECT_EQ(e.k(), 2u);
    }
    EXPECT_EQ(readFile(name), before);
    EXPECT_FALSE(s.zmeneno());
  }
  // A copy is no writing into it.
  s.UlozitJako(dir / "kopie.dat");
  EXPECT_EQ(readFile(dir / "kopie.dat"), before);
  s.Otevrit(name);

  EXPECT_EQ(s.Prejmenovat(2, "Petr", "Kos"), (Vysledek{Zprava::zadna, true}));
  EXPECT_EQ(s.PrvniPoskozeny(), 0u);
  EXPECT_EQ(s.Seradit(), (Vysledek{Zprava::zadna, true}));
  EXPECT_EQ(readFile(name), bytesOf({zaznam("Eva", "Malá", 9), zaznam("Petr", "Kos", 7),
                                     zaznam("Jan", "Novák", 5)}));
}

TEST_F(DamagedRecords, ADamageAnotherProgramWritesAfterACheckIsFound) {
  // The list reads the file for damaged records once, and again only when
  // someone else has written it since.
  const std::string name = openWith(jan + eva);
  s.Pridat("Ota", "Kos");
  s.Bodovat(1, "2");
  // The file's times tell another program's write from ours; they move in
  // steps of the kernel's clock tick (up to 10 ms), so it writes a tick later.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::fstream other(name, std::ios::in | std::ios::out | std::ios::binary);
  other.seekp(kDelkaZaznamu);
  other.put(static_cast<char>(30));  // Eva's first name now "30 characters long"
  other.close();
  const Bytes damaged = readFile(name);
  EXPECT_THROW(s.Pridat("Petr", "Žák"), ChybaPoskozenehoZaznamu);
  EXPECT_THROW(s.Bodovat(3, "1"), ChybaPoskozenehoZaznamu);
  EXPECT_EQ(readFile(name), damaged);
}

TEST_F(DamagedRecords, ADamageWrittenAfterACheckWithoutAWriteIsFound) {
  // A check whose command then wrote nothing (a bad points text) proves
  // nothing of the file once someone else has written it.
  const std::string name = openWith(jan + eva);
  EXPECT_THROW(s.Bodovat(1, "x"), ChybaPrevodu);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a clock tick later
  std::fstream other(name, std::ios::in | std::ios::out | std::ios::binary);
  other.seekp(kDelkaZaznamu);
  other.put(static_cast<char>(30));
  other.close();
  const Bytes damaged = readFile(name);
  EXPECT_THROW(s.Pridat("Petr", "Žák"), ChybaPoskozenehoZaznamu);
  EXPECT_EQ(readFile(name), damaged);
}

TEST(DamagedRecordWarning, SaysWhatIsRefusedAndHowToRepair) {
  EXPECT_EQ(
      varovaniPoskozeny("dopis.txt", 1),
      "Soubor „dopis.txt“ není v pořádku: závodník č. 1 má poškozený záznam (jméno nebo "
      "příjmení delší než 20 znaků). Nejspíš to vůbec není závodní soubor. Nic se do něj nezapíše, "
      "dokud poškozené záznamy neopravíte příkazem Opravit.");
}

}  // namespace
}  // namespace zorvely
