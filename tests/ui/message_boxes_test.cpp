// The texts of the message boxes: the application's title and the number of
// competitors a question names.
#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <utility>

#include "ui/message_boxes.h"

namespace zorvely {
namespace {

// Both tests walk a table of inputs and expected texts, and a failure names the input that caused
// it.
TEST(ApplicationTitle, FromTheProgramFileName) {
  // The folder goes, then everything from the name's first dot: závod.v2.exe gives závod, while
  // the dot in /a.b/ cuts nothing. ZORVELY keeps only its first capital.
  struct Case {
    const char* file;
    const char* title;
  } cases[] = {
      {"/usr/bin/zorvely", "zorvely"}, {"/opt/ZORVELY.bin", "Zorvely"}, {"Zorvely.exe", "Zorvely"},
      {"/x/závod.v2.exe", "závod"},    {"/x/ŽLUŤOUČKÝ", "Žluťoučký"},   {"/a.b/prog", "prog"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titulAplikace(QString::fromUtf8(c.file)), QString::fromUtf8(c.title)) << c.file;
  }
}

TEST(CompetitorCount, CzechPlural) {
  // The whole number picks the form, not its last digit: 22 takes závodníků although 2 takes
  // závodníky. A no-break space separates thousands.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {1, "1 závodníka"},
      {2, "2 závodníky"},
      {4, "4 závodníky"},
      {5, "5 závodníků"},
      {11, "11 závodníků"},
      {21, "21 závodníků"},
      {22, "22 závodníků"},
      {100, "100 závodníků"},
      {1002, "1\u00a0002 závodníků"},
      {123456, "123\u00a0456 závodníků"},
  };
  for (const auto& [n, text] : cases) {
    EXPECT_EQ(pocetZavodniku(n), QString::fromUtf8(text)) << n;
  }
}

}  // namespace
}  // namespace zorvely
