// Printing into PDF files through the routine "Tisk" in the preview uses after
// its dialog, read back with poppler's pdftotext and pdfinfo.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "tests/support/child_process.h"
#include "tests/support/mounted.h"
#include "tests/ui/window_fixture.h"

namespace zorvely {
namespace {

// The standard output of a command, or a test failure when it cannot run.
std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) {
    out.append(buffer, n);
  }
  return out;
}

std::vector<std::string> nonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // pdftotext ends each page with a form feed
    std::erase(line, '\f');
    if (!line.empty())
      lines.push_back(line);
  }
  return lines;
}

std::string pdfInfo(const std::string& pdf, const std::string& key) {
  std::istringstream in(run("pdfinfo '" + pdf + "'"));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + ":", 0) == 0) {
      const auto value = line.find_first_not_of(' ', key.size() + 1);
      return value == std::string::npos ? std::string() : line.substr(value);
    }
  }
  ADD_FAILURE() << "pdfinfo gave no " << key;
  return {};
}

class Printing : public test::Windows {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(std::system("command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null"), 0)
        << "pdftotext and pdfinfo are needed (apt-get install poppler-utils)";
  }

  // Prints the preview into a PDF file as "Tisk" does after its dialog.
  std::string print(const char* name) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(qpath(name));
    EXPECT_EQ(jmena.vytiskni(printer), Tisk::vytisteno);
    return path(name);
  }

  std::vector<std::string> expectedLines(int n) {
    std::vector<std::string> lines;
    for (int k = 1; k <= n; ++k) {
      lines.push_back(std::to_string(k) + ". Jméno" + std::to_string(k) + " Příjmení " +
                      std::to_string(k * 3));
    }
    return lines;
  }

  // A race file of n competitors, opened and appended to the preview.
  void listOf(int n, const char* name = "zavod.dat") {
    std::vector<Tzaznam> records;
    for (int k = 1; k <= n; ++k) {
      records.push_back(test::zaznam("Jméno" + std::to_string(k), "Příjmení", k * 3));
    }
    test::writeFile(path(name), test::bytesOf(records));
    test::Modals modals;
    modals.file(name);
    menu("otevri");
    ASSERT_TRUE(modals.done());
    menu("tisk");
  }
};

TEST_F(Printing, EveryLineInOrderTitledWithTheWorkingFile) {
  listOf(5);
  const std::string pdf = print("list.pdf");
  EXPECT_EQ(nonEmptyLines(run("pdftotext -layout '" + pdf + "' -")), expectedLines(5));
  EXPECT_EQ(pdfInfo(pdf, "Title"), path("zavod.dat"));
  EXPECT_EQ(pdfInfo(pdf, "Pages"), "1");
}

// Czech names, 20 characters long too, read back from the PDF letter for
// letter, so that a search for a name there finds it: "fi" in "Žofie" or
// "ffl" in "Kofflerová" is no ligature sign of its own (U+FB01), in the
// preview's font and in one chosen with "Písmo".
TEST_F(Printing, NamesReadBackFromThePdfAsTheyAreWritten) {
  test::writeFile(
      path("zavod.dat"),
      test::bytesOf({test::zaznam("Žofie", "Šťastný", 12), test::zaznam("Ňůňa", "Ďáblová", 0),
                     test::zaznam("Ďobromila Ňůňa Žofie", "Šťastná-Rafflová Ťuk", -3),
                     test::zaznam("Steffi", "Kofflerová", 7)}));
  uvod.otevriSoubor(qpath("zavod.dat"));
  menu("tisk");
  const std::vector<std::string> expected = {"1. Žofie Šťastný 12", "2. Ňůňa Ďáblová 0",
                                             "3. Ďobromila Ňůňa Žofie Šťastná-Rafflová Ťuk -3",
                                             "4. Steffi Kofflerová 7"};
  EXPECT_EQ(nonEmptyLines(run("pdftotext -layout '" + print("preview.pdf") + "' -")), expected);

  jmena.text()->selectAll();
  test::Modals modals;
  modals.dialog<QFontDialog>([](QFontDialog* dialog) {
    dialog->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  click("Button3");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(nonEmptyLines(run("pdftotext -layout '" + print("chosen.pdf") + "' -")), expected);
}

TEST_F(Printing, TheTitleIsTheFileOpenAtPrintingTime) {
  listOf(2, "prvni.dat");
  test::writeFile(path("druhy.dat"), {});
  test::Modals modals;
  modals.file("druhy.dat");
  menu("otevri");
  ASSERT_TRUE(modals.done());
  const std::string pdf = print("list.pdf");
  EXPECT_EQ(pdfInfo(pdf, "Title"), path("druhy.dat"));
  EXPECT_EQ(nonEmptyLines(run("pdftotext '" + pdf + "' -")), expectedLines(2));
}

TEST_F(Printing, ALongListBreaksIntoPagesWithoutLosingALine) {
  listOf(400);
  const std::string pdf = print("long.pdf");
  EXPECT_GE(std::stoi(pdfInfo(pdf, "Pages")), 3);
  EXPECT_EQ(nonEmptyLines(run("pdftotext -layout '" + pdf + "' -")), expectedLines(400));
}

// The first line of each page.
std::vector<std::string> firstLines(const std::string& pdf) {
  std::vector<std::string> first;
  std::istringstream in(run("pdftotext -layout '" + pdf + "' -"));
  for (std::string page; std::getline(in, page, '\f');) {
    const auto lines = nonEmptyLines(page);
    first.push_back(lines.empty() ? std::string() : lines.front());
  }
  return first;
}

// A PDF file makes no copies of its own (a printer does): the copies and the
// order the print dialog asks for are the file's pages.
TEST_F(Printing, APdfHoldsTheCopiesAndOrderAskedFor) {
  listOf(100);
  const std::vector<std::string> one = firstLines(print("one.pdf"));
  ASSERT_EQ(one.size(), 2u) << "the case needs a list of two pages";
  const std::string p1 = one[0], p2 = one[1];
  ASSERT_EQ(p1, expectedLines(1).front());

  const struct {
    int copies;
    bool collate;
    bool reverse;
    std::vector<std::string> pages;
  } cases[] = {
      {1, true, false, {p1, p2}},          {3, true, false, {p1, p2, p1, p2, p1, p2}},
      {2, false, false, {p1, p1, p2, p2}}, {1, false, true, {p2, p1}},
      {2, true, true, {p2, p1, p2, p1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.copies << " copies, collate " << c.collate << ", reverse " << c.reverse);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(qpath("copies.pdf"));
    // as the print dialog sets them for a file
    printer.setCopyCount(c.copies);
    printer.setCollateCopies(c.collate);
    printer.setPageOrder(c.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    ASSERT_EQ(jmena.vytiskni(printer), Tisk::vytisteno);
    EXPECT_EQ(firstLines(path("copies.pdf")), c.pages);
  }
}

// A printer that notes whether painting on it began, which starts a job on
// a real one (a PDF file is written only afterwards, and would not show it).
class NotedPrinter : public QPrinter {
 public:
  NotedPrinter() : QPrinter(QPrinter::HighResolution) {}
  QPaintEngine* paintEngine() const override {
    begun = true;
    return QPrinter::paintEngine();
  }
  mutable bool begun = false;
};

// "Strany od … do", which Qt's print dialog offers wherever CUPS is: the job
// holds those pages of the text, with the copies and order asked for; a
// range the text has no page of starts no job and leaves the file alone.
TEST_F(Printing, APageRangePrintsThosePagesOnly) {
  listOf(200);
  const std::vector<std::string> all = firstLines(print("all.pdf"));
  ASSERT_EQ(all.size(), 3u) << "the case needs a list of three pages";
  const std::string p1 = all[0], p2 = all[1], p3 = all[2];

  const struct {
    int from, to, copies;
    bool reverse;
    Tisk result;
    std::vector<std::string> pages;
  } cases[] = {
      {2, 2, 1, false, Tisk::vytisteno, {p2}},
      {2, 3, 1, false, Tisk::vytisteno, {p2, p3}},
      {2, 9, 1, false, Tisk::vytisteno, {p2, p3}},  // cut at the last page
      {1, 2, 2, true, Tisk::vytisteno, {p2, p1, p2, p1}},
      {4, 5, 1, false, Tisk::mimoText, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pages " << c.from << " to " << c.to << ", " << c.copies
                                    << " copies, reverse " << c.reverse);
    test::writeFile(path("range.pdf"), {'o', 'l', 'd'});
    NotedPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(qpath("range.pdf"));
    // as the print dialog sets them
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(c.from, c.to);
    printer.setCopyCount(c.copies);
    printer.setPageOrder(c.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    ASSERT_EQ(jmena.vytiskni(printer), c.result);
    EXPECT_EQ(printer.begun, c.result == Tisk::vytisteno) << "whether a job began";
    if (c.result == Tisk::vytisteno) {
      EXPECT_EQ(firstLines(path("range.pdf")), c.pages);
    } else {
      EXPECT_EQ(test::readFile(path("range.pdf")), (test::Bytes{'o', 'l', 'd'}));
    }
  }
}

// A folder that takes no new file, whose PDF its user may still rewrite in
// place: a print that stops before its PDF is whole (here: pages the text
// does not have) leaves the old one as it was; one printed whole is written
// there. As an unprivileged user, whom the folder's permissions stop.
TEST_F(Printing, APrintThatStopsLeavesTheOldPdfInAFolderThatTakesNoNewFile) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to become another user whom the folder stops";
  }
  listOf(200);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // the way to the folder
  ASSERT_EQ(::mkdir(path("cizi").c_str(), 0755), 0);
  test::writeFile(path("cizi/list.pdf"), {'o', 'l', 'd'});
  ASSERT_EQ(::chmod(path("cizi/list.pdf").c_str(), 0666), 0);
  const int exitCode = test::asUnprivileged([&] {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(qpath("cizi/list.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(7, 8);
    if (jmena.vytiskni(printer) != Tisk::mimoText ||
        test::readFile(path("cizi/list.pdf")) != test::Bytes{'o', 'l', 'd'}) {
      return false;
    }
    printer.setPrintRange(QPrinter::AllPages);
    return jmena.vytiskni(printer) == Tisk::vytisteno;
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(firstLines(path("cizi/list.pdf")).size(), 3u);
}

// The same through "Tisk" and its dialog, as the organiser asks for page 2,
// or for pages the text does not have, which is said.
TEST_F(Printing, TheDialogsPageRangeReachesAPdf) {
  listOf(200);
  const std::vector<std::string> all = firstLines(print("all.pdf"));
  ASSERT_EQ(all.size(), 3u) << "the case needs a list of three pages";
  const auto pages = [&](const char* pdf, int from, int to) {
    return [=, this](QPrintDialog* dialog) {
      test::choosePdf(dialog, qpath(pdf));
      auto* rozsah = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
      ASSERT_NE(rozsah, nullptr);
      ASSERT_FALSE(rozsah->isHidden());
      ASSERT_TRUE(rozsah->isEnabled());
      rozsah->setChecked(true);
      dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(from);
      dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(to);
      dialog->accept();
    };
  };
  {
    test::Modals modals;
    modals.dialog<QPrintDialog>(pages("druha.pdf", 2, 2));
    click("Button1");
    ASSERT_TRUE(modals.done());
    EXPECT_TRUE(modals.boxes().empty());
    EXPECT_EQ(firstLines(path("druha.pdf")), std::vector<std::string>{all[1]});
  }
  test::Modals modals;
  modals.dialog<QPrintDialog>(pages("zadna.pdf", 7, 8)).box(Qt::Key_Return);
  click("Button1");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(modals.boxes().at(0).text, "Text k tisku tolik stran nemá, nic se nevytisklo.");
  EXPECT_FALSE(std::filesystem::exists(path("zadna.pdf")));
}

// On X, Qt's dialog proposes a PDF named after the job: after the race, not
// "print.pdf".
TEST_F(Printing, TheProposedPdfIsNamedAfterTheRace) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    GTEST_SKIP() << "Qt proposes a PDF's name on X only";
  }
  listOf(2);
  QString proposed;
  test::Modals modals;
  modals.dialog<QPrintDialog>([&](QPrintDialog* dialog) {
    // printing into a file, which Qt lists last; the name as it proposes it
    auto* tiskarny = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(tiskarny, nullptr);
    tiskarny->setCurrentIndex(tiskarny->count() - 1);
    proposed = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->text();
    dialog->reject();
  });
  click("Button1");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("zavod.pdf"));
}

// The PDF printed last is proposed again for its own race only: proposed
// for the race opened next, it had that race's results printed over the
// first one's printout. The next race's PDF goes where the last one went.
TEST_F(Printing, TheProposedPdfIsTheLastOneOnlyForItsRace) {
  std::filesystem::create_directory(path("tisky"));
  const auto proposed = [this] {
    QString shown;
    test::Modals modals;
    modals.dialog<QPrintDialog>([&](QPrintDialog* dialog) {
      shown = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->text();
      dialog->reject();
    });
    click("Button1");
    EXPECT_TRUE(modals.done());
    return shown;
  };
  listOf(2);
  {
    test::Modals modals;
    modals.dialog<QPrintDialog>([this](QPrintDialog* dialog) {
      test::choosePdf(dialog, qpath("tisky/vysledky.pdf"));
      dialog->accept();
    });
    click("Button1");
    ASSERT_TRUE(modals.done());
  }
  EXPECT_EQ(proposed(), qpath("tisky/vysledky.pdf"));
  listOf(3, "druhy.dat");
  EXPECT_EQ(proposed(), qpath("tisky/druhy.pdf"));
  EXPECT_EQ(nonEmptyLines(run("pdftotext -layout '" + path("tisky/vysledky.pdf") + "' -")),
            expectedLines(2));
}

// The first word's box on a page, in points from the paper's top left
// corner: left, top, bottom.
std::array<double, 3> firstWord(const std::string& pdf, int page = 1) {
  const std::string strana = std::to_string(page);
  const std::string html =
      run("pdftotext -f " + strana + " -l " + strana + " -bbox '" + pdf + "' -");
  const auto at = html.find("<word xMin=\"");
  EXPECT_NE(at, std::string::npos) << html;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  EXPECT_EQ(
      std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                  &xMin, &yMin, &xMax, &yMax),
      4);
  return {xMin, yMin, yMax};
}

// The layout breaks pages at a height it rounds to 1/64 pixel; a printed page
// cut at the exact height drifts from it by a little on every page, and far
// into a long race's list each page began with the last line of the one
// before and the top of its own first line cut off.
TEST_F(Printing, AVeryLongListKeepsItsPagesInStep) {
  // Past 100 pages the drift was more than the half pixel the page's clip
  // leaves, whatever the preview's font.
  constexpr int kPocet = 15000;
  listOf(kPocet);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(qpath("long.pdf"));
  printer.setPageSize(QPageSize(QPageSize::A4));
  ASSERT_EQ(jmena.vytiskni(printer), Tisk::vytisteno);
  const std::string pdf = path("long.pdf");
  const int stran = std::stoi(pdfInfo(pdf, "Pages"));
  ASSERT_GE(stran, 120);
  EXPECT_EQ(nonEmptyLines(run("pdftotext -layout '" + pdf + "' -")), expectedLines(kPocet));
  // the last page's first line stands where the first page's does
  EXPECT_NEAR(firstWord(pdf, stran)[1], firstWord(pdf)[1], 0.1);
}

constexpr double kPetMm = 5 / 25.4 * 72;  // in points

// A PDF file has no unprintable edge of its own: the text keeps 5 mm from the
// paper's edge, in the preview's legible font.
TEST_F(Printing, APdfKeepsItsTextFiveMillimetresFromTheEdge) {
  listOf(1);
  const auto [left, top, bottom] = firstWord(print("edge.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QRectF printable = printer.pageRect(QPrinter::Point);
  ASSERT_LT(printable.left(), kPetMm) << "Qt's own PDF margin grew; the case shows nothing";
  // to a fraction of a millimetre (1 mm is 2.8 pt): the first word's box
  // starts at its line's corner
  EXPECT_NEAR(left, kPetMm, 0.5);
  EXPECT_NEAR(top, kPetMm, 1.0);
  // the words stand as high as the preview's text: 11 px at least, 8.25 pt
  EXPECT_GE(bottom - top, 8.25) << "printed font too small";
}

// Where the printable area already keeps more than 5 mm, the text starts at
// its edge, with no margin of the program's own.
TEST_F(Printing, TextStartsAtAWiderPrintableAreasEdge) {
  listOf(1);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(qpath("wide.pdf"));
  printer.setPageMargins(QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter);
  ASSERT_EQ(jmena.vytiskni(printer), Tisk::vytisteno);
  const auto word = firstWord(path("wide.pdf"));
  EXPECT_NEAR(word[0], 20 / 25.4 * 72, 3.0);
  EXPECT_NEAR(word[1], 15 / 25.4 * 72, 6.0);
}

TEST_F(Printing, APrinterThatCannotStartIsReported) {
  listOf(1);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(qpath("chybi/list.pdf"));  // a folder that does not exist
  EXPECT_EQ(jmena.vytiskni(printer), Tisk::nezdaril);
}

// A disk that fills up while the PDF is written: Qt's PDF writer reports
// nothing, so a cut file must not read as printed, and the PDF the dialog
// agreed to overwrite keeps its pages rather than turn into a cut one.
TEST_F(Printing, APdfTheDiskCannotHoldIsReportedAndTheOldOneStays) {
  listOf(400);
  const std::string folder = path("plny");
  const test::Mounted tmpfs("tmpfs", folder, "size=16k");
  if (!tmpfs.skip().empty()) {
    GTEST_SKIP() << tmpfs.skip();
  }
  const std::string pdf = folder + "/list.pdf";
  const test::Bytes old(4096, 'x');
  test::writeFile(pdf, old);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  EXPECT_EQ(jmena.vytiskni(printer), Tisk::nezdaril);
  EXPECT_TRUE(test::readFile(pdf) == old) << "the old PDF did not stay whole";
  EXPECT_EQ(printer.outputFileName(), QString::fromStdString(pdf));

  // where it fits, the same printer prints it whole
  EXPECT_EQ(::umount2(folder.c_str(), MNT_DETACH), 0);
  ASSERT_EQ(jmena.vytiskni(printer), Tisk::vytisteno);
  EXPECT_EQ(nonEmptyLines(run("pdftotext -layout '" + pdf + "' -")), expectedLines(400));
}

// The pixels of the first page drawn at 50 dpi in grey that are darker than
// mid-grey: the ink on the paper.
int inkedPixels(const std::string& pdf) {
  const std::string pgm = run("pdftoppm -gray -r 50 -singlefile '" + pdf + "'");
  int width = 0, height = 0, max = 0, header = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &header) != 3 ||
      pgm.size() < std::size_t(header + 1 + width * height)) {
    ADD_FAILURE() << "pdftoppm gave no page";
    return 0;
  }
  return int(std::count_if(pgm.begin() + header + 1, pgm.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 128; }));
}

// On a dark desktop the preview's text is light. A font chosen for it keeps
// the colour the dialog proposed, the text's own: on paper that is black,
// not the screen's light colour, white on white.
TEST_F(Printing, AFontChosenOnADarkDesktopPrintsInBlack) {
  struct Tmava {
    const QPalette svetla = QApplication::palette();
    Tmava() {
      QPalette tmava = svetla;
      tmava.setColor(QPalette::Base, QColor(35, 38, 41));
      tmava.setColor(QPalette::Text, QColor(252, 252, 252));
      QApplication::setPalette(tmava);
    }
    ~Tmava() { QApplication::setPalette(svetla); }
  } plocha;
  Tjmena nahled(uvod.seznam(), &uvod);

  nahled.text()->setPlainText(QStringLiteral("Výsledky závodu"));
  nahled.text()->selectAll();
  test::Modals modals;
  modals.dialog<QFontDialog>([](QFontDialog* dialog) {
    QFont vetsi = dialog->currentFont();
    vetsi.setPointSize(vetsi.pointSize() + 10);
    dialog->setCurrentFont(vetsi);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  QTest::mouseClick(nahled.findChild<QPushButton*>(QStringLiteral("Button3")), Qt::LeftButton);
  ASSERT_TRUE(modals.done());
  // on the screen the text stays light on the dark ground
  nahled.text()->setTextCursor(QTextCursor(nahled.text()->document()));
  const QImage obrazovka = nahled.text()->viewport()->grab().toImage();
  int svetlych = 0;
  for (int y = 0; y < obrazovka.height(); ++y) {
    for (int x = 0; x < obrazovka.width(); ++x) {
      svetlych += qGray(obrazovka.pixel(x, y)) > 200;
    }
  }
  EXPECT_GT(svetlych, 20) << "the text is dark on the dark ground";

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(qpath("tmava.pdf"));
  ASSERT_EQ(nahled.vytiskni(printer), Tisk::vytisteno);
  EXPECT_EQ(nonEmptyLines(run("pdftotext '" + path("tmava.pdf") + "' -")),
            std::vector<std::string>{"Výsledky závodu"});
  EXPECT_GT(inkedPixels(path("tmava.pdf")), 20) << "the text printed invisible";
}

// A text's letters without its white space: where a line wrapped does not
// matter, only that nothing went missing.
std::string letters(std::string text) {
  std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  return text;
}

// Results pasted from a web page into the preview often come as preformatted
// text, in lines that must not wrap or in a table of a fixed width (or of
// more than 100 % of it); wider than the paper, their ends were cut off at its edge. On paper every
// line wraps, as the preview's own do, and a table is as wide as the page at most.
TEST_F(Printing, PastedLinesThatDoNotWrapAreWrappedOnPaper) {
  const std::string radek =
      "1. Šťastný Žofie SK Ďáblice 0:41:07 120 bodů 2. Ňůňa Ďáblová TJ Sokol Žďár 0:42:55 "
      "110 bodů 3. Nováčková Eva AC Černošice 0:43:10 100 bodů KONEC";
  for (const char* html : {"<pre>%1</pre>", "<p style=\"white-space: nowrap\">%1</p>",
                           "<table width=\"1500\" border=\"1\"><tr><td>%1</td></tr></table>",
                           "<table width=\"180%\" border=\"1\"><tr><td>%1</td></tr></table>",
                           "<table border=\"1\"><tr><td width=\"900\">Pořadí</td>"
                           "<td width=\"900\">%1</td></tr></table>"}) {
    SCOPED_TRACE(html);
    jmena.text()->clear();
    jmena.text()->textCursor().insertHtml(
        QString::fromUtf8(html).arg(QString::fromStdString(radek).toHtmlEscaped()));
    EXPECT_EQ(
        letters(run("pdftotext '" + print("vlozeno.pdf") + "' -")),
        letters((std::string(html).find("Pořadí") != std::string::npos ? "Pořadí" : "") + radek));
  }
}

TEST_F(Printing, AnEmptyPreviewIsOneBlankPage) {
  ASSERT_TRUE(jmena.text()->document()->isEmpty());
  const std::string pdf = print("empty.pdf");
  EXPECT_EQ(pdfInfo(pdf, "Pages"), "1");
  EXPECT_TRUE(nonEmptyLines(run("pdftotext '" + pdf + "' -")).empty());
}

}  // namespace
}  // namespace zorvely
