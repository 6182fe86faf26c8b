// Running out of memory while listing or appending: the window keeps what
// fitted, says so in a Czech error box and goes on working. Each case runs in
// a child process of its own whose address space is capped.
#include <sys/resource.h>
#include <unistd.h>

#include <QTextEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/ui/window_fixture.h"

namespace zorvely {
namespace {

constexpr std::uint64_t kZaznamu = 30'000'000;  // far more than the cap holds
constexpr rlim_t kNavic = 192u << 20;           // address space left to the child

class OutOfMemory : public test::Windows {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // Opens a race file of one competitor, then lets it grow to kZaznamu
  // records of zeros (a sparse file, no disk space taken).
  void openHugeFile() {
    test::writeFile(path("velky.dat"), test::bytesOf({test::zaznam("Jan", "Novák", 1)}));
    test::Modals modals;
    modals.file("velky.dat");
    menu("otevri");
    ASSERT_TRUE(modals.done());
    ASSERT_EQ(::truncate(path("velky.dat").c_str(), kZaznamu * kDelkaZaznamu), 0);
  }

  // The process's address space now, in bytes.
  static rlim_t addressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmSize:", 0) == 0)
        return std::stoull(line.substr(7)) << 10;
    }
    return 0;
  }

  // Ends the child, which runs no destructors: its folders, one with the
  // huge file, go first.
  [[noreturn]] void leave(int code) {
    std::error_code ignored;
    std::filesystem::remove_all(dir.path(), ignored);
    std::filesystem::remove_all(qgetenv("ZORVELY_TEST_HOME").toStdString(), ignored);
    std::_Exit(code);
  }

  static void capMemory() {
    const rlimit cap{addressSpace() + kNavic, RLIM_INFINITY};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &cap), 0);
  }
};

// In the child: exits 0 only when everything held.
#define CHILD_EXPECT(condition)                       \
  if (!(condition)) {                                 \
    std::fprintf(stderr, "failed: %s\n", #condition); \
    leave(1);                                         \
  }

TEST_F(OutOfMemory, ListingKeepsWhatFitted) {
  openHugeFile();
  EXPECT_EXIT(
      {
        capMemory();
        test::Modals modals;
        // "Opravit" with nothing selected answers, then re-lists
        modals.box(Qt::Key_Return).box(Qt::Key_Return);
        click("opravit");
        CHILD_EXPECT(modals.done());
        CHILD_EXPECT(modals.boxes().at(1).text == "Nedostatek paměti: příkaz se nedokončil.");
        CHILD_EXPECT(modals.boxes().at(1).icon == QMessageBox::Critical);
        const int n = rowCount();
        CHILD_EXPECT(n > 4096 && static_cast<std::uint64_t>(n) < kZaznamu);
        CHILD_EXPECT(list()->model()->index(0, 0).data().toString() == "1. Jan Novák 1");
        // the list still draws, at its end too, and takes commands
        list()->scrollToBottom();
        list()->viewport()->repaint();
        QApplication::processEvents();
        select(n - 1);
        CHILD_EXPECT(selectedRows().size() == 1);
        leave(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The competitor is written; only the listing after it runs out of memory.
// The box says both, in Czech.
TEST_F(OutOfMemory, AChangeSavedButNotListedSaysWhyInCzech) {
  openHugeFile();
  EXPECT_EXIT(
      {
        capMemory();
        type("Edit1", "Eva");
        test::Modals modals;
        modals.box(Qt::Key_Return);
        click("zapsat");
        CHILD_EXPECT(modals.done());
        CHILD_EXPECT(modals.boxes().at(0).text ==
                     "Změna je uložena, seznam se ale nepodařilo obnovit (nedostatek paměti). "
                     "Obnoví se sám, jakmile to půjde.");
        CHILD_EXPECT(std::filesystem::file_size(path("velky.dat")) ==
                     (kZaznamu + 1) * kDelkaZaznamu);
        leave(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(OutOfMemory, TiskKeepsWhatFitted) {
  openHugeFile();
  EXPECT_EXIT(
      {
        capMemory();
        test::Modals modals;
        modals.box(Qt::Key_Return);
        menu("tisk");
        CHILD_EXPECT(modals.done());
        CHILD_EXPECT(modals.boxes().at(0).text == "Nedostatek paměti: příkaz se nedokončil.");
        QTextEdit* text = jmena.text();
        CHILD_EXPECT(jmena.isVisible());
        CHILD_EXPECT(text->document()->blockCount() > 1);
        CHILD_EXPECT(text->toPlainText().startsWith("1. Jan Novák 1\n"));
        jmena.repaint();
        QApplication::processEvents();
        leave(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zorvely
