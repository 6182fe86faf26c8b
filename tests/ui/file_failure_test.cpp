// Ranking and deletion that cannot write their result: the window shows the
// Czech error, and the file and the list stay as they were.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "racelist/record.h"
#include "tests/ui/window_fixture.h"

namespace zorvely {
namespace {

using test::Bytes;

class FileFailure : public test::Windows {
 protected:
  ~FileFailure() override {
    if (mounted_) {
      ::umount2(folder_.c_str(), MNT_DETACH);
    }
    ::chmod(folder_.c_str(), 0700);
  }

  // A folder in which no new file fits: a small full tmpfs as root, whom
  // permissions do not stop, otherwise a folder without write permission.
  // Returns the text the error box must begin with.
  std::string prepareFolder() {
    folder_ = dir / "zavody";
    std::filesystem::create_directory(folder_);
    if (::geteuid() == 0) {
      if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") != 0) {
        skip_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
        return {};
      }
      mounted_ = true;
      return "Disk je plný: ";
    }
    return "Ve složce souboru nelze vytvořit nový soubor (přístup odepřen), soubor zůstal beze "
           "změny: ";
  }

  void closeFolder() {
    if (!mounted_) {
      ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
    }
  }

  std::string folder_;
  std::string skip_;
  bool mounted_ = false;
};

TEST_F(FileFailure, RankingAndDeletionShowTheCzechErrorAndChangeNothing) {
  const std::string expected = prepareFolder();
  if (!skip_.empty()) {
    GTEST_SKIP() << skip_;
  }
  // 150 KiB of competitors in reverse order: a second copy does not fit.
  std::vector<Tzaznam> records;
  for (int i = 0; i < 3200; ++i) {
    records.push_back(test::zaznam("J" + std::to_string(i), "P", i));
  }
  const std::string name = folder_ + "/z.dat";
  const Bytes before = test::bytesOf(records);
  test::writeFile(name, before);
  closeFolder();
  uvod.otevriSoubor(QString::fromStdString(name));
  const QStringList listed = rows();
  ASSERT_EQ(listed.size(), 3200);

  for (const char* command : {"poradi", "vymazat"}) {
    SCOPED_TRACE(command);
    test::Modals modals;
    modals.box(Qt::Key_Return);
    if (std::string(command) == "poradi") {
      menu("poradi");
    } else {
      select(0);
      click("vymazat");
    }
    ASSERT_TRUE(modals.done());
    const test::Box& box = modals.boxes().at(0);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text, QString::fromStdString(expected + name));
    EXPECT_EQ(test::readFile(name), before);
    EXPECT_EQ(rows(), listed);
    EXPECT_EQ(test::namesIn(folder_), std::set<std::string>{"z.dat"});
  }
}

}  // namespace
}  // namespace zorvely
