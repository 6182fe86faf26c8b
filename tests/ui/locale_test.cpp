// The program speaks Czech whatever the environment; ctest also runs these
// under LANG=C and LC_ALL=C.
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "racelist/errors.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_sizes.h"

namespace zorvely {
namespace {

using test::bytesOf;
using test::zaznam;

class CzechLocale : public test::Windows {
 protected:
  // Opens the preview on a race of one and presses its button; the dialog
  // of type D that it opens is handed to read, then closed. False where no
  // such dialog opened.
  template <class D>
  bool readPreviewsDialog(const char* button, const std::function<void(D*)>& read) {
    newFileWith({{"Jan", "Novák"}});
    menu("tisk");
    test::Modals modals;
    modals.dialog<D>([&](D* dialog) {
      read(dialog);
      dialog->reject();
    });
    click(button);
    return modals.done();
  }
};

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
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return !file.siblingAtColumn(1).data().toString().isEmpty() &&
             !folder.siblingAtColumn(2).data().toString().isEmpty();
    }));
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

// Keeps the text of the last cell a delegate had it draw.
class DrawnText final : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_ItemViewItem) {
      text = static_cast<const QStyleOptionViewItem*>(option)->text;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  mutable QString text;
};

// Qt writes every size below 1 KB with one unit word ("144 bajty"); the
// list of each file dialog, the open one and the save one, shows the word
// that goes with the number.
TEST_F(CzechLocale, FileDialogSizesTakeCzechPlurals) {
  test::writeFile(path("tri.dat"), bytesOf({zaznam("Jan", "Novák", 1), zaznam("Eva", "Malá", 2),
                                            zaznam("Petr", "Kos", 3)}));
  test::writeFile(path("bajt.dat"), test::Bytes(1, 'x'));
  test::writeFile(path("bajty.dat"), test::Bytes(3, 'x'));
  std::filesystem::create_directory(path("slozka"));
  // A cancelled open with no working file lists nothing and says so; a
  // cancelled save says nothing.
  const struct {
    const char* dialog;
    bool box;
  } dialogs[] = {{"otevri", true}, {"uloz", false}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.dialog);
    QString shown, folder;
    QMap<QString, QString> drawn;
    test::Modals modals;
    modals.dialog<QFileDialog>([&](QFileDialog* dialog) {
      dialog->setDirectory(QDir::currentPath());
      auto* model = dialog->findChild<QFileSystemModel*>();
      auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(view, nullptr);
      const QModelIndex file = model->index(qpath("tri.dat"), 1);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !file.data().toString().isEmpty(); }));
      auto* sizes = dynamic_cast<VelikostiSouboru*>(view->itemDelegateForIndex(file));
      ASSERT_NE(sizes, nullptr);
      shown = sizes->text(file);
      folder = sizes->text(model->index(qpath("slozka"), 1));
      // What the cells really show: painted by the view's delegate, with the
      // text its style is given to draw.
      const char* names[] = {"bajt.dat", "bajty.dat", "tri.dat"};
      for (const char* name : names) {
        ASSERT_TRUE(QTest::qWaitFor([&] {
          return !model->index(qpath(name), 1).data().toString().isEmpty();
        })) << name;
      }
      DrawnText style;
      view->setStyle(&style);
      QImage image(view->viewport()->size(), QImage::Format_ARGB32);
      QPainter painter(&image);
      for (const char* name : names) {
        const QModelIndex cell = model->index(qpath(name), 1);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.widget = view;
        option.rect = view->visualRect(cell);
        view->itemDelegateForIndex(cell)->paint(&painter, option, cell);
        drawn[QString::fromUtf8(name)] = style.text;
      }
      painter.end();
      view->setStyle(nullptr);
      dialog->reject();
    });
    if (d.box) {
      modals.box(Qt::Key_Return);
    }
    menu(d.dialog);
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(shown, "144 bajtů");
    EXPECT_EQ(folder, "");  // a folder shows no size
    EXPECT_EQ(drawn,
              (QMap<QString, QString>{
                  {"bajt.dat", "1 bajt"}, {"bajty.dat", "3 bajty"}, {"tri.dat", "144 bajtů"}}));
  }

  struct Case {
    qint64 n;
    const char* text;
  } cases[] = {{0, "0 bajtů"}, {1, "1 bajt"},    {2, "2 bajty"},     {4, "4 bajty"},
               {5, "5 bajtů"}, {48, "48 bajtů"}, {144, "144 bajtů"}, {1023, "1\u00a0023 bajtů"}};
  for (const Case& c : cases) {
    EXPECT_EQ(pocetBajtu(c.n), QString::fromUtf8(c.text)) << c.n;
  }
}

// The Czech sizes are longer than Qt's English ones, for which it makes the
// size column as wide as "128.88 GB": each one shows whole, without "…".
TEST_F(CzechLocale, FileDialogSizesFitTheirColumn) {
  const char* names[] = {"bajt.dat", "tri.dat", "skoro-kilo.dat"};
  test::writeFile(path("bajt.dat"), test::Bytes(1, 'x'));
  test::writeFile(path("tri.dat"), test::Bytes(144, 'x'));
  test::writeFile(path("skoro-kilo.dat"), test::Bytes(1023, 'x'));  // "1 023 bajtů"
  const char* dialogs[] = {"otevri", "uloz"};
  for (const char* d : dialogs) {
    SCOPED_TRACE(d);
    QMap<QString, int> missing;  // each file's pixels that the column lacks
    test::Modals modals;
    modals.dialog<QFileDialog>([&](QFileDialog* dialog) {
      dialog->setDirectory(QDir::currentPath());
      auto* model = dialog->findChild<QFileSystemModel*>();
      auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(view, nullptr);
      for (const char* name : names) {
        const QModelIndex cell = model->index(qpath(name), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cell.data().toString().isEmpty(); })) << name;
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.widget = view;
        const int needed = view->itemDelegateForIndex(cell)->sizeHint(option, cell).width();
        missing[QString::fromUtf8(name)] = std::max(0, needed - view->columnWidth(1));
      }
      dialog->reject();
    });
    if (std::strcmp(d, "otevri") == 0) {
      modals.box(Qt::Key_Return);  // no working file: nothing to list
    }
    menu(d);
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(missing,
              (QMap<QString, int>{{"bajt.dat", 0}, {"tri.dat", 0}, {"skoro-kilo.dat", 0}}));
  }
}

// The file dialog Qt makes itself behind the print dialog's "..." (the PDF's
// name) shows the sizes as the program's own dialogs do.
TEST_F(CzechLocale, PrintIntoAFileDialogShowsCzechSizes) {
  test::writeFile(path("tri.dat"), test::Bytes(144, 'x'));
  QString shown;
  int missing = -1;  // the pixels the size column lacks
  ASSERT_TRUE(readPreviewsDialog<QPrintDialog>("Button1", [&](QPrintDialog* dialog) {
    auto* browse = dialog->findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    ASSERT_NE(browse, nullptr);
    // Runs within the file dialog's own event loop.
    QTimer::singleShot(0, dialog, [&] {
      auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(files, nullptr);
      files->setDirectory(QDir::currentPath());
      auto* model = files->findChild<QFileSystemModel*>();
      auto* view = files->findChild<QTreeView*>(QStringLiteral("treeView"));
      const QModelIndex cell = model->index(qpath("tri.dat"), 1);
      if (QTest::qWaitFor([&] { return !cell.data().toString().isEmpty(); })) {
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.widget = view;
        auto* sizes = dynamic_cast<VelikostiSouboru*>(view->itemDelegateForIndex(cell));
        shown = sizes != nullptr ? sizes->text(cell) : cell.data().toString();
        missing = std::max(0, view->itemDelegateForIndex(cell)->sizeHint(option, cell).width() -
                                  view->columnWidth(1));
      }
      files->reject();
    });
    browse->click();
  }));
  EXPECT_EQ(shown, "144 bajtů");
  EXPECT_EQ(missing, 0);
}

// Every text a dialog's widgets show or hand to a screen reader: labels,
// buttons, group titles, tabs, list items, tooltips and accessible names,
// each under its widget's place among the dialog's widgets, its name and
// what the text is.
QMap<QString, QString> everyText(QWidget* dialog) {
  QMap<QString, QString> texts;
  const QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
  for (qsizetype n = 0; n < widgets.size(); ++n) {
    QWidget* w = widgets[n];
    const auto add = [&](const char* what, const QString& text, int i = 0) {
      if (!text.isEmpty())
        texts[QStringLiteral("%1 %2 %3 %4").arg(n).arg(w->objectName(), what).arg(i)] = text;
    };
    if (auto* label = qobject_cast<QLabel*>(w))
      add("text", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
      add("text", button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w))
      add("title", group->title());
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        add("tab", tabs->tabText(i), i);
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < combo->count(); ++i)
        add("item", combo->itemText(i), i);
    }
    add("toolTip", w->toolTip());
    add("whatsThis", w->whatsThis());
    add("accessibleName", w->accessibleName());
    add("accessibleDescription", w->accessibleDescription());
  }
  return texts;
}

// What make() gives while the program's translations are taken away: Qt's
// dialogs as they are in English, to compare with the Czech ones.
template <class Make>
auto untranslated(Make make) {
  const QList<QTranslator*> translators =
      qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
  EXPECT_FALSE(translators.isEmpty()) << "no translation to compare with";
  for (QTranslator* t : translators)
    QCoreApplication::removeTranslator(t);
  auto result = make();
  for (QTranslator* t : translators)
    QCoreApplication::installTranslator(t);
  return result;
}

// Each access key of a dialog leads to one place: where two texts share one,
// Alt and the letter only move between them.
void expectOneTextPerAccessKey(const QMap<QString, QString>& texts, qsizetype atLeast) {
  QMap<QChar, QString> keys;
  for (const QString& text : texts) {
    const qsizetype amp = text.indexOf(u'&');
    if (amp < 0 || amp + 1 >= text.size() || text[amp + 1] == u'&')
      continue;
    const QChar key = text[amp + 1].toLower();
    EXPECT_FALSE(keys.contains(key)) << text.toStdString() << " and " << keys[key].toStdString();
    keys.insert(key, text);
  }
  EXPECT_GE(keys.size(), atLeast) << "too few access keys were found";
}

// Compares each text of a dialog made without any translation with the
// Czech dialog's text under the same name: a text with a letter in it that
// stayed the same was not translated. Names the Czech dialog lacks (shown
// only once it is) and those `same` accepts are left out; returns how many
// were compared.
int expectEachTranslated(const QMap<QString, QString>& czech, const QMap<QString, QString>& english,
                         const std::function<bool(const QString&, const QString&)>& same = {}) {
  const QRegularExpression letter(QStringLiteral("\\p{L}"));
  int compared = 0;
  for (auto it = english.cbegin(); it != english.cend(); ++it) {
    if (!czech.contains(it.key()) || (same && same(it.key(), it.value())))
      continue;
    ++compared;
    EXPECT_FALSE(czech[it.key()] == it.value() && it.value().contains(letter))
        << "in English: " << it.key().toStdString() << ": " << it.value().toStdString();
  }
  return compared;
}

// The print dialog, its options and their tooltips included, of which Qt's
// Czech translation leaves a few in English. Each text is compared with the
// same dialog's text made without any translation: a text with a letter in
// it that stayed the same was not translated.
TEST_F(CzechLocale, PrintDialogIsCzech) {
  QMap<QString, QString> czech;
  QString title, expanded;
  ASSERT_TRUE(readPreviewsDialog<QPrintDialog>("Button1", [&](QPrintDialog* dialog) {
    czech = everyText(dialog);
    title = dialog->windowTitle();
    // the options button, pressed, keeps its access key
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->text().startsWith(QStringLiteral("N&astavení"))) {
        button->click();
        expanded = button->text();
      }
    }
  }));

  QString englishTitle;
  const QMap<QString, QString> english = untranslated([&] {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, &jmena);
    englishTitle = dialog.windowTitle();
    return everyText(&dialog);
  });

  EXPECT_NE(title, englishTitle);
  EXPECT_GE(expectEachTranslated(czech, english), 30)
      << "the two dialogs differ; little was compared";
  // the options Qt's translation lacks, among them
  const QStringList shown = czech.values();
  for (const char* option : {"Oboustranný tisk", "Vypnuto", "Vazba na delší straně",
                             "Vazba na kratší straně", "Strany"}) {
    EXPECT_TRUE(shown.contains(QString::fromUtf8(option))) << option;
  }
  // the print range, which Qt's Czech calls "Tisk oblasti" (printing of an area)
  EXPECT_TRUE(shown.contains(QString::fromUtf8("Rozsah tisku")));
  // Qt's Czech gives N to both "&Název:" and "&Nastavení >>".
  expectOneTextPerAccessKey(czech, 5);
  EXPECT_EQ(expanded, "N&astavení <<");
}

// What the print dialog's "Vlastnosti" button shows: its window's title and
// every text, read while it is open and then closed.
std::pair<QString, QMap<QString, QString>> printerProperties(QPrintDialog* dialog) {
  std::pair<QString, QMap<QString, QString>> shown;
  auto* button = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
  EXPECT_NE(button, nullptr);
  if (button == nullptr)
    return shown;
  // Runs within the properties dialog's own event loop.
  QTimer::singleShot(0, dialog, [&shown] {
    auto* properties = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(properties, nullptr);
    shown = {properties->windowTitle(), everyText(properties)};
    properties->reject();
  });
  button->click();
  return shown;
}

// The printer's properties, behind the print dialog's "Vlastnosti", compared
// with the same dialog made without any translation, as the print dialog is.
TEST_F(CzechLocale, PrinterPropertiesAreCzech) {
  std::pair<QString, QMap<QString, QString>> czech;
  ASSERT_TRUE(readPreviewsDialog<QPrintDialog>(
      "Button1", [&](QPrintDialog* dialog) { czech = printerProperties(dialog); }));

  const auto english = untranslated([&] {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, &jmena);
    dialog.show();  // as exec() does, it lists printing into a file
    auto shown = printerProperties(&dialog);
    dialog.hide();
    return shown;
  });

  EXPECT_NE(czech.first, english.first);
  // Names of paper sizes (A4, Letter) and of printers' units (Pica, Didot),
  // counts such as "4 (2x2)" and "OK" are the same in Czech.
  const QRegularExpression sizes(QStringLiteral("^\\d+ (pageSizeCombo|pagesPerSheetCombo) item "));
  const QRegularExpression names(QStringLiteral("^(Pica|Didot|Cicero) |^OK$"));
  const int compared = expectEachTranslated(
      czech.second, english.second, [&](const QString& key, const QString& text) {
        return sizes.match(key).hasMatch() || names.match(text).hasMatch();
      });
  EXPECT_GE(compared, 20) << "the two dialogs differ; little was compared";
  // the paper's orientation, which Qt's Czech calls "Zaměření" (aim)
  EXPECT_TRUE(czech.second.values().contains(QStringLiteral("Orientace")));
  expectOneTextPerAccessKey(czech.second, 0);
}

// The font dialog of the preview, with the colour choice the program adds
// to it. Its widgets are not made in the same order with and without the
// translation, so its texts are compared as a whole: an English text with a
// letter in it that the Czech dialog shows too was not translated. The
// writing systems are left out: Czech names several of them as English does
// (Gurmukhi, Telugu …).
TEST_F(CzechLocale, FontDialogIsCzech) {
  QMap<QString, QString> czech;
  ASSERT_TRUE(readPreviewsDialog<QFontDialog>(
      "Button3", [&](QFontDialog* dialog) { czech = everyText(dialog); }));

  const QMap<QString, QString> english = untranslated([&] {
    QFontDialog dialog(&jmena);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    return everyText(&dialog);
  });

  const auto texts = [](const QMap<QString, QString>& all) {
    QStringList result;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
      if (!it.key().contains(QStringLiteral(" item ")))
        result << it.value();
    }
    return result;
  };
  const QStringList shown = texts(czech);
  const QRegularExpression letter(QStringLiteral("\\p{L}"));
  int compared = 0;
  for (const QString& text : texts(english)) {
    ++compared;
    EXPECT_FALSE(shown.contains(text) && text.contains(letter) && text != "OK")
        << "in English: " << text.toStdString();
  }
  EXPECT_GE(compared, 10) << "little was compared";
  for (const char* added : {"&Barva:", "Černá", "Bílá"}) {
    EXPECT_TRUE(czech.values().contains(QString::fromUtf8(added))) << added;
  }
  // Qt's Czech gives P to both "&Písmo" and "&Podtrhnout".
  expectOneTextPerAccessKey(czech, 7);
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

// Within a sentence, the reason in parentheses starts small; alone, it starts
// the box's text with a capital.
TEST(CzechFileErrors, AReasonInParenthesesStartsSmall) {
  using Krok = ChybaSouboru::Krok;
  struct Case {
    int cislo;
    Krok krok;
    const char* text;
  } cases[] = {
      {ENOSPC, Krok::zapisNaDisk, "Zápis na disk se nezdařil (disk je plný): a.dat"},
      {ChybaSouboru::kZaKoncem, Krok::zapisNaDisk,
       "Zápis na disk se nezdařil (čtení za koncem souboru): a.dat"},
      {EACCES, Krok::novySoubor,
       "Ve složce souboru nelze vytvořit nový soubor (přístup odepřen), soubor zůstal beze "
       "změny: a.dat"},
      {EBUSY, Krok::nahrazeni,
       "Soubor nelze nahradit novým (soubor je používán), zůstal beze změny: a.dat"},
      {ENOSPC, Krok::prace, "Disk je plný: a.dat"},
      {ChybaSouboru::kZaKoncem, Krok::prace, "Čtení za koncem souboru: a.dat"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ChybaSouboru("a.dat", c.cislo, c.krok).what(), c.text);
  }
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
