#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <cstdio>

#include "tests/ui/layout_checks.h"
#include "tests/ui/window_fixture.h"
#include "ui/form_scale.h"

namespace zorvely {
namespace {

class Form : public test::Windows {};

struct Control {
  const char* name;
  const char* kind;
  QRect geometry;
  const char* text;
};

const Control kUvod[] = {
    {"Label4", "QLabel", {88, 0, 127, 42}, "Zorvely"},
    {"Label1", "QLabel", {8, 48, 69, 13}, "nový závodník"},
    {"Bevel1", "QFrame", {8, 56, 281, 97}, nullptr},
    {"Label3", "QLabel", {24, 64, 33, 13}, "&jméno:"},
    {"Label2", "QLabel", {176, 64, 41, 13}, "&příjmení:"},
    {"Edit1", "QLineEdit", {24, 80, 97, 21}, ""},
    {"Edit2", "QLineEdit", {176, 80, 97, 21}, ""},
    {"zapsat", "QPushButton", {96, 112, 97, 25}, "zapsat"},
    {"Label10", "QLabel", {8, 160, 51, 13}, "zápis bodů"},
    {"Bevel3", "QFrame", {8, 168, 281, 73}, nullptr},
    {"Label11", "QLabel", {16, 184, 217, 13}, "vyber závodníka v seznamu a zapiš mu &body:"},
    {"Edit5", "QLineEdit", {240, 184, 41, 21}, "0"},
    {"bodiky", "QPushButton", {96, 208, 97, 25}, "uložit"},
    {"Label6", "QLabel", {8, 280, 79, 13}, "opravy seznamu"},
    {"Bevel2", "QFrame", {8, 288, 281, 121}, nullptr},
    {"Label7", "QLabel", {16, 304, 133, 13}, "vyber v seznamu závodníka"},
    {"vymazat", "QPushButton", {176, 296, 97, 25}, "Vymazat"},
    {"Label9", "QLabel", {24, 328, 33, 13}, "jmé&no:"},
    {"Label8", "QLabel", {176, 328, 41, 13}, "příj&mení:"},
    {"Edit3", "QLineEdit", {24, 344, 97, 21}, ""},
    {"Edit4", "QLineEdit", {176, 344, 97, 21}, ""},
    {"opravit", "QPushButton", {96, 376, 97, 25}, "Opravit"},
    {"Label5", "QLabel", {296, 16, 91, 13}, "se&znam závodníků:"},
    {"ListBox1", "QListView", {296, 32, 169, 377}, nullptr},
};

const Control kJmena[] = {
    {"Label1", "QLabel", {48, 0, 205, 13}, "Před tiskem je možné text doplnit a upravit"},
    {"RichEdit1", "QTextEdit", {8, 16, 281, 289}, nullptr},
    {"Button1", "QPushButton", {8, 312, 89, 25}, "Tisk"},
    {"Button3", "QPushButton", {104, 312, 89, 25}, "Písmo"},
    {"Button2", "QPushButton", {200, 312, 89, 25}, "Zpět"},
};

void checkControls(QWidget* form, QWidget* clientArea, const Control* begin, const Control* end) {
  for (const Control* c = begin; c != end; ++c) {
    auto* w = form->findChild<QWidget*>(c->name);
    ASSERT_NE(w, nullptr) << c->name;
    EXPECT_TRUE(w->inherits(c->kind)) << c->name;
    EXPECT_EQ(w->parentWidget(), clientArea) << c->name;
    EXPECT_EQ(navrh(w), c->geometry) << c->name;
    if (c->text != nullptr) {
      EXPECT_EQ(test::textOf(w), QString::fromUtf8(c->text)) << c->name;
    }
  }
  test::expectProportions(form);
}

TEST_F(Form, MainWindowControls) {
  checkControls(&uvod, uvod.centralWidget(), std::begin(kUvod), std::end(kUvod));
  QListView* l = list();
  EXPECT_EQ(l->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(l->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(l->uniformItemSizes());
  // the title
  const QFont title = find<QLabel>("Label4")->font();
  EXPECT_TRUE(title.bold());
  EXPECT_EQ(find<QLabel>("Label4")->palette().color(QPalette::WindowText), QColor(Qt::darkBlue));
}

TEST_F(Form, PreviewControls) {
  checkControls(&jmena, &jmena, std::begin(kJmena), std::end(kJmena));
  EXPECT_EQ(jmena.windowTitle(), "Tisk");
  EXPECT_FALSE(jmena.isVisible());
  EXPECT_TRUE(jmena.isWindow());
}

TEST_F(Form, TabOrder) {
  const char* uvodOrder[] = {"Edit1",   "Edit2", "zapsat", "ListBox1", "opravit",
                             "vymazat", "Edit3", "Edit4",  "Edit5",    "bodiky"};
  const char* jmenaOrder[] = {"RichEdit1", "Button1", "Button2", "Button3"};
  // The next control that takes focus by Tab within the same window.
  auto check = [this](const char* const* begin, const char* const* end) {
    for (auto name = begin; name + 1 != end; ++name) {
      QWidget* w = find<QWidget>(*name);
      QWidget* next = w->nextInFocusChain();
      while (!(next->focusPolicy() & Qt::TabFocus) || next->window() != w->window()) {
        next = next->nextInFocusChain();
      }
      EXPECT_EQ(next->objectName().toStdString(), name[1]) << "after " << *name;
    }
  };
  check(std::begin(uvodOrder), std::end(uvodOrder));
  check(std::begin(jmenaOrder), std::end(jmenaOrder));
}

TEST_F(Form, Menu) {
  struct Item {
    const char* name;
    const char* text;
    const char* under;
  } items[] = {
      {"novy", "Nový", "Soubor1"},           {"otevri", "Otevřít", "Soubor1"},
      {"uloz", "Uložit jako...", "Soubor1"}, {"tisk", "Tisk", "Soubor1"},
      {"Konec1", "Konec", "Soubor1"},        {"poradi", "Vyhodnocení", "pravy1"},
  };
  const QList<QAction*> bar = uvod.menuBar()->actions();
  ASSERT_EQ(bar.size(), 3);
  EXPECT_EQ(bar[0]->text(), "&Soubor");
  EXPECT_EQ(bar[0]->menu()->objectName(), "Soubor1");
  EXPECT_EQ(bar[1]->text(), "&Úpravy");
  EXPECT_EQ(bar[1]->menu()->objectName(), "pravy1");
  EXPECT_EQ(bar[2]->text(), "&Konec");
  for (const Item& item : items) {
    QMenu* menu = find<QMenu>(item.under);
    QAction* action = find<QAction>(item.name);
    EXPECT_TRUE(menu->actions().contains(action)) << item.name;
    EXPECT_EQ(action->text(), QString::fromUtf8(item.text));
  }
  QStringList order;
  for (QAction* a : find<QMenu>("Soubor1")->actions())
    order << a->objectName();
  EXPECT_EQ(order, (QStringList{"novy", "otevri", "uloz", "tisk", "Konec1"}));
}

// The designed 11 px at least, and the desktop's normal size where it is
// larger: on Debian Qt's "Sans Serif" 9 pt, 12 px.
int desktopPixels() {
  return std::max(11, QFontInfo(QApplication::font()).pixelSize());
}

// The room on the tests' screen, 1366 x 768 at 96 dpi.
QSize screenRoom() {
  return mistoNaObrazovce(QGuiApplication::primaryScreen());
}

void layOut(Tuvod& uvod, Tjmena& jmena, const QFont& font, const QSize& room) {
  rozvrhniFormulare({{&uvod, uvod.findChild<QLabel*>("Label4"), 35}, {&jmena}}, font, room);
}

// The desktop's font, and one with Tahoma's metrics (Wine's, from
// fonts-wine), with which the texts are tightest, at the desktop's size.
QList<QFont> everyFont() {
  const int id = QFontDatabase::addApplicationFont("/usr/share/wine/fonts/tahoma.ttf");
  EXPECT_GE(id, 0) << "Tahoma's metrics come from fonts-wine (apt-get install fonts-wine)";
  QFont tahoma(QFontDatabase::applicationFontFamilies(id).value(0));
  tahoma.setPixelSize(desktopPixels());
  EXPECT_EQ(QFontInfo(tahoma).family(), "Tahoma");
  QFont desktop = QApplication::font();
  desktop.setPixelSize(desktopPixels());
  return {desktop, tahoma};
}

TEST_F(Form, LegibleAtTheDesktopsTextSize) {
  newFileWith({{"Jan", "Novák"}});
  EXPECT_EQ(uvod.font().family(), pismoFormulare().family());
  EXPECT_EQ(uvod.font().pixelSize(), desktopPixels());
  EXPECT_EQ(jmena.text()->font().pixelSize(), desktopPixels());
  test::expectLayout(uvod, jmena, screenRoom());
  // a 1366 x 768 screen has room for the design's spacing
  EXPECT_EQ(meritka(&uvod).mezery, meritka(&uvod).obsah);
  std::printf("text %d px (%s), factors %.2f x %.2f, main window %d x %d\n",
              uvod.font().pixelSize(), QFontInfo(uvod.font()).family().toUtf8().constData(),
              meritka(&uvod).obsah.width(), meritka(&uvod).obsah.height(), uvod.width(),
              uvod.height());
}

// The usual screens at the usual desktop scales, as the room Qt gives the
// windows in its own (scaled) pixels: 1366 x 768 at 100 % and 125 %, and
// 1920 x 1080 at 150 %; each less a frame of 16 x 40 and a panel of 40. The
// text stays at the desktop's size on all of them, with every font; where
// the design's spacing does not fit, the room between controls gives way.
TEST_F(Form, TheUsualScreensKeepTheTextAndShrinkTheSpacingFirst) {
  newFileWith({{"Jan", "Novák"}});
  const struct {
    const char* screen;
    QSize room;
  } screens[] = {
      {"1366 x 768 at 100 %", {1366 - 16, 768 - 80}},
      {"1366 x 768 at 125 %", {1093 - 16, 614 - 80}},
      {"1920 x 1080 at 150 %", {1280 - 16, 720 - 80}},
  };
  for (const QFont& font : everyFont()) {
    for (const auto& s : screens) {
      SCOPED_TRACE(QFontInfo(font).family().toStdString() + ", " + s.screen);
      layOut(uvod, jmena, font, s.room);
      EXPECT_EQ(QFontInfo(uvod.font()).family(), QFontInfo(font).family());
      EXPECT_EQ(uvod.font().pixelSize(), desktopPixels());
      test::expectLayout(uvod, jmena, s.room);
      std::printf("%s, %s: text %d px, controls %.2f x %.2f, room %.2f x %.2f, %d x %d\n",
                  QFontInfo(font).family().toUtf8().constData(), s.screen, uvod.font().pixelSize(),
                  meritka(&uvod).obsah.width(), meritka(&uvod).obsah.height(),
                  meritka(&uvod).mezery.width(), meritka(&uvod).mezery.height(), uvod.width(),
                  uvod.height());
    }
  }
  // and Tahoma is what the form takes once it is installed
  EXPECT_EQ(pismoFormulare().family(), "Tahoma");
}

// Too little room even for the least spacing: the text shrinks, and the
// spacing with it.
TEST_F(Form, TheTextShrinksOnlyWhenTheSpacingCannot) {
  newFileWith({{"Jan", "Novák"}});
  QFont huge = QApplication::font();
  huge.setPixelSize(24);
  const struct {
    const char* what;
    QFont font;
    QSize room;
  } cases[] = {
      {"a huge desktop font", huge, screenRoom()},
      {"a screen smaller than the usual", everyFont().at(0), {1077, 420}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    layOut(uvod, jmena, c.font, c.room);
    const int px = uvod.font().pixelSize();
    EXPECT_LT(px, c.font.pixelSize());
    EXPECT_LT(meritka(&uvod).mezery.height(), meritka(&uvod).obsah.height());
    test::expectLayout(uvod, jmena, c.room);
    // the largest text that fits: one pixel more does not
    QFont larger = c.font;
    larger.setPixelSize(px + 1);
    layOut(uvod, jmena, larger, c.room);
    EXPECT_EQ(uvod.font().pixelSize(), px);
  }
}

// Whatever the room, down to where even the smallest text needs more, both
// windows keep within it to the pixel.
TEST_F(Form, EveryRoomIsKeptToThePixel) {
  newFileWith({{"Jan", "Novák"}});
  for (const QFont& font : everyFont()) {
    for (int height = 460; height <= 700; height += 3) {
      const QSize room(1077, height);
      layOut(uvod, jmena, font, room);
      if (uvod.font().pixelSize() == 11 &&
          meritka(&uvod).mezery.height() == meritka(&uvod).obsah.height() / 2)
        continue;  // too small even for the smallest text: legibility first
      SCOPED_TRACE(QFontInfo(font).family().toStdString() + ", " + std::to_string(height));
      EXPECT_LE(uvod.height(), room.height());
      EXPECT_LE(jmena.height(), room.height());
    }
  }
}

TEST_F(Form, SmallerThanTheDesignIsNeverUsed) {
  newFileWith({{"Jan", "Novák"}});
  QFont tiny = QApplication::font();
  tiny.setPixelSize(8);
  const struct {
    const char* what;
    QSize room;
  } cases[] = {{"the screen", screenRoom()}, {"a room too small for anything", {300, 300}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    layOut(uvod, jmena, tiny, c.room);
    EXPECT_EQ(uvod.font().pixelSize(), 11);
    test::expectTextsFit(&uvod);
    test::expectTextsFit(&jmena);
  }
  // and on the screen, everything else holds too
  layOut(uvod, jmena, tiny, screenRoom());
  test::expectLayout(uvod, jmena, screenRoom());
}

// Centred on the screen's free area; a window larger than it keeps its top
// left corner, with its title and menu, on the screen.
TEST(Centring, KeepsTheTopLeftCornerOnTheScreen) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect free = screen->availableGeometry();
  QWidget small, tall, wide;
  small.resize(free.width() / 2, free.height() / 2);
  tall.resize(free.width() / 2, free.height() + 100);
  wide.resize(free.width() + 100, free.height() / 2);
  EXPECT_EQ(QRect(naStredu(small, *screen), small.size()).center(), free.center());
  EXPECT_EQ(naStredu(tall, *screen).y(), free.top());
  EXPECT_EQ(naStredu(tall, *screen).x(), free.center().x() - tall.rect().center().x());
  EXPECT_EQ(naStredu(wide, *screen).x(), free.left());
}

}  // namespace
}  // namespace zorvely
