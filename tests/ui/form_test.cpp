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

QString textOf(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w))
    return l->text();
  if (auto* b = qobject_cast<const QPushButton*>(w))
    return b->text();
  if (auto* e = qobject_cast<const QLineEdit*>(w))
    return e->text();
  return {};
}

// A designed edge at scale s, allowing for the rounding to whole pixels.
void expectScaled(int actual, int designed, double s, const char* what, const char* name) {
  EXPECT_LE(std::abs(actual - designed * s), 1.0)
      << name << " " << what << " designed " << designed;
}

void checkControls(QWidget* form, QWidget* clientArea, const Control* begin, const Control* end) {
  const double s = meritko(form);
  for (const Control* c = begin; c != end; ++c) {
    auto* w = form->findChild<QWidget*>(c->name);
    ASSERT_NE(w, nullptr) << c->name;
    EXPECT_TRUE(w->inherits(c->kind)) << c->name;
    EXPECT_EQ(w->parentWidget(), clientArea) << c->name;
    EXPECT_EQ(navrh(w), c->geometry) << c->name;
    const QRect g = w->geometry();
    expectScaled(g.left(), c->geometry.left(), s, "left", c->name);
    expectScaled(g.top(), c->geometry.top(), s, "top", c->name);
    expectScaled(g.left() + g.width(), c->geometry.left() + c->geometry.width(), s, "right",
                 c->name);
    expectScaled(g.top() + g.height(), c->geometry.top() + c->geometry.height(), s, "bottom",
                 c->name);
    if (c->text != nullptr) {
      EXPECT_EQ(textOf(w), QString::fromUtf8(c->text)) << c->name;
    }
  }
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

// Checked here by the text's own extent against the room the style leaves
// inside each box, whatever font the form ended up with.
void checkTextsFit(QWidget* form) {
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (w->window() != form)
      continue;  // the dialogs' own controls are Qt's
    // as drawn: an access key's "&" takes no room
    const QString text = QString(textOf(w)).replace(QRegularExpression("&(.)"), "\\1");
    if (text.isEmpty() && !qobject_cast<QLineEdit*>(w))
      continue;
    const QFontMetrics fm(w->font());
    QRect room;
    int margin = 0;
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      QStyleOptionButton o;
      o.initFrom(b);
      room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      QStyleOptionFrame o;
      o.initFrom(e);
      o.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
      room = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
      margin = 4;
    } else {
      room = w->contentsRect();
    }
    EXPECT_LE(fm.horizontalAdvance(text) + margin, room.width()) << w->objectName().toStdString();
    EXPECT_LE(fm.height(), room.height()) << w->objectName().toStdString();
  }
}

// The designed 11 px at least, and the desktop's normal size where it is
// larger: on Debian Qt's "Sans Serif" 9 pt, 12 px.
int desktopPixels() {
  return std::max(11, QFontInfo(QApplication::font()).pixelSize());
}

// What every layout must give, whatever the font: legible text that fits its
// box, one factor for the whole form, rows of 13 units, room on a small screen.
void checkLayout(Tuvod& uvod, Tjmena& jmena) {
  for (QWidget* form : {static_cast<QWidget*>(&uvod), static_cast<QWidget*>(&jmena)}) {
    SCOPED_TRACE(form->objectName().toStdString());
    const double s = meritko(form);
    const int px = form->font().pixelSize();
    EXPECT_GE(px, 11);
    EXPECT_GE(s, px / 11.0 - 1e-9);
    checkTextsFit(form);
    // a 1366 x 768 screen with a panel of 40 px and a window frame of 40 px
    EXPECT_LE(form->width(), 1366 - 16);
    EXPECT_LE(form->height(), 768 - 40 - 40);
    expectScaled(form->width(), navrh(form).width(), s, "width", "form");
    expectScaled(form->height(), navrh(form).height(), s, "height", "form");
  }
  EXPECT_EQ(meritko(&uvod), meritko(&jmena)) << "both windows at one scale";
  // the list's rows: 13 designed pixels, and room for their text
  auto* list = uvod.findChild<QListView*>("ListBox1");
  ASSERT_GT(list->model()->rowCount(), 0);
  const int row = list->visualRect(list->model()->index(0, 0)).height();
  EXPECT_EQ(row, qRound(13 * meritko(&uvod)));
  EXPECT_GE(row, QFontMetrics(list->font()).height());
  auto* title = uvod.findChild<QLabel*>("Label4");
  EXPECT_TRUE(title->font().bold());
  EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(title->text()), title->width());
}

TEST_F(Form, LegibleAtTheDesktopsTextSize) {
  newFileWith({{"Jan", "Novák"}});
  EXPECT_EQ(uvod.font().family(), pismoFormulare().family());
  EXPECT_EQ(uvod.font().pixelSize(), desktopPixels());
  EXPECT_EQ(jmena.text()->font().pixelSize(), desktopPixels());
  checkLayout(uvod, jmena);
  std::printf("text %d px (%s), factor %.2f, main window %d x %d\n", uvod.font().pixelSize(),
              QFontInfo(uvod.font()).family().toUtf8().constData(), meritko(&uvod), uvod.width(),
              uvod.height());
}

// Each font the form may meet: the desktop's own, and one with Tahoma's
// metrics (Wine's, from fonts-wine), with which the texts are tightest.
TEST_F(Form, EveryFontGetsTheSameChecks) {
  newFileWith({{"Jan", "Novák"}});
  const int id = QFontDatabase::addApplicationFont("/usr/share/wine/fonts/tahoma.ttf");
  ASSERT_GE(id, 0) << "Tahoma's metrics come from fonts-wine (apt-get install fonts-wine)";
  QFont tahoma(QFontDatabase::applicationFontFamilies(id).at(0));
  tahoma.setPixelSize(desktopPixels());
  ASSERT_EQ(QFontInfo(tahoma).family(), "Tahoma");
  QFont desktop = QApplication::font();
  desktop.setPixelSize(desktopPixels());

  for (const QFont& font : {desktop, tahoma}) {
    SCOPED_TRACE(QFontInfo(font).family().toStdString());
    rozvrhniFormulare({{&uvod, find<QLabel>("Label4"), 35}, {&jmena}}, font);
    EXPECT_EQ(QFontInfo(uvod.font()).family(), QFontInfo(font).family());
    EXPECT_EQ(uvod.font().pixelSize(), desktopPixels());
    checkLayout(uvod, jmena);
    std::printf("%s: text %d px, factor %.2f\n", QFontInfo(font).family().toUtf8().constData(),
                uvod.font().pixelSize(), meritko(&uvod));
  }
  // and Tahoma is what the form takes once it is installed
  EXPECT_EQ(pismoFormulare().family(), "Tahoma");
}

TEST_F(Form, AHugeDesktopFontShrinksToFitTheScreen) {
  newFileWith({{"Jan", "Novák"}});
  QFont huge = QApplication::font();
  huge.setPixelSize(24);
  rozvrhniFormulare({{&uvod, find<QLabel>("Label4"), 35}, {&jmena}}, huge);
  EXPECT_LT(uvod.font().pixelSize(), 24);
  checkLayout(uvod, jmena);
}

TEST_F(Form, SmallerThanTheDesignIsNeverUsed) {
  newFileWith({{"Jan", "Novák"}});
  QFont tiny = QApplication::font();
  tiny.setPixelSize(8);
  rozvrhniFormulare({{&uvod, find<QLabel>("Label4"), 35}, {&jmena}}, tiny);
  EXPECT_EQ(uvod.font().pixelSize(), 11);
  checkLayout(uvod, jmena);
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
