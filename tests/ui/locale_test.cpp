// The program speaks Czech whatever the environment; ctest also runs these
// under LANG=C and LC_ALL=C.
#include <unistd.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "racelist/errors.h"
#include "tests/ui/window_fixture.h"

namespace zorvely {
namespace {

using test::bytesOf;
using test::zaznam;

class CzechLocale : public test::Windows {};

// Every text a widget of the dialog shows: labels, buttons, tooltips, headers
// and the cells of the listed files.
QStringList textsOf(QFileDialog* dialog) {
  QStringList texts;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(w))
      texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
      texts << button->text();
    texts << w->toolTip();
  }
  auto* model = dialog->findChild<QFileSystemModel*>();
  for (int c = 0; c < model->columnCount(); ++c)
    texts << model->headerData(c, Qt::Horizontal).toString();
  texts.removeAll(QString());
  return texts;
}

TEST_F(CzechLocale, FileDialogShowsCzechSizesDatesAndTypes) {
  std::filesystem::create_directory(path("slozka"));
  test::writeFile(path("z.dat"), bytesOf({zaznam("Jan", "Novák", 1)}));
  const QLocale cestina(QLocale::Czech, QLocale::CzechRepublic);

  QString size, folderType, date, expectedDate;
  QStringList texts;
  test::Modals modals;
  modals.dialog<QFileDialog>([&](QFileDialog* dialog) {
    dialog->setDirectory(QDir::currentPath());
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex file = model->index(qpath("z.dat"));
    const QModelIndex folder = model->index(qpath("slozka"));
    // The model learns sizes and types from a thread of its own.
    QTRY_VERIFY(!file.siblingAtColumn(1).data().toString().isEmpty() &&
                !folder.siblingAtColumn(2).data().toString().isEmpty());
    size = file.siblingAtColumn(1).data().toString();
    folderType = folder.siblingAtColumn(2).data().toString();
    date = file.siblingAtColumn(3).data().toString();
    expectedDate = cestina.toString(model->lastModified(file), QLocale::ShortFormat);
    texts = textsOf(dialog);
    dialog->reject();
  });
  modals.box(Qt::Key_Return);  // a cancelled open with no working file lists nothing
  menu("otevri");
  ASSERT_TRUE(modals.done());

  EXPECT_EQ(QLocale::system().language(), QLocale::Czech);
  EXPECT_EQ(size, cestina.formattedDataSize(48));
  EXPECT_NE(size, "48 bytes");
  EXPECT_EQ(folderType, "Složka");
  EXPECT_EQ(date, expectedDate);
  const char* english[] = {"Folder",
                           "Look in:",
                           "File name:",
                           "Files of type:",
                           "Open",
                           "Cancel",
                           "Back",
                           "Forward",
                           "Parent Directory",
                           "Create New Folder",
                           "List View",
                           "Detail View",
                           "Name",
                           "Size",
                           "Type",
                           "Date Modified"};
  for (const char* word : english) {
    EXPECT_FALSE(texts.contains(QString::fromLatin1(word))) << word;
  }
}

TEST(CzechFileErrors, ReasonsTheOsGivesInEnglishAreCzech) {
  struct Case {
    int cislo;
    const char* text;
  } cases[] = {
      {ELOOP, "Příliš mnoho úrovní symbolických odkazů: a.dat"},
      {EMFILE, "Příliš mnoho otevřených souborů: a.dat"},
      {ENOMEM, "Nedostatek paměti: a.dat"},
      {EINVAL, "Soubor nelze takto použít: a.dat"},
      {ESTALE, "Síťový disk není dostupný: a.dat"},
      {EPROTO, "Chyba systému č. 71: a.dat"},  // one this program has no text of its own for
  };
  for (const Case& c : cases) {
    const std::string text = ChybaSouboru("a.dat", c.cislo).what();
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.find(std::strerror(c.cislo)), std::string::npos) << text;
  }
  // no name at all: a command before any file was made or opened
  EXPECT_STREQ(ChybaSouboru("", ENOENT).what(),
               "Soubor nenalezen: žádný soubor nebyl založen ani otevřen");
}

TEST_F(CzechLocale, ASymbolicLinkLoopIsReportedInCzech) {
  newFileWith({{"Jan", "Novák"}});
  std::filesystem::remove(path("novy.dat"));
  ASSERT_EQ(::symlink("kruh.dat", path("novy.dat").c_str()), 0);
  ASSERT_EQ(::symlink("novy.dat", path("kruh.dat").c_str()), 0);
  test::Modals modals;
  modals.box(Qt::Key_Return);
  click("zapsat");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(modals.boxes().at(0).text, "Příliš mnoho úrovní symbolických odkazů: novy.dat");
  EXPECT_EQ(modals.boxes().at(0).icon, QMessageBox::Critical);
}

}  // namespace
}  // namespace zorvely
