/*
 * Checks the geometry of a form after scaling, by comparing the live widgets with the design
 * rectangles from navrh() and the factors from meritka(). expectLayout() drives the rest: for each
 * window it checks the factors against the font, runs the text and proportion checks, then settles
 * the layout and compares sizes. Most checks are EXPECTs, so one run reports several misfits,
 * named by widget and window.
 */
#include "tests/ui/layout_checks.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <array>

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/form_scale.h"

namespace zorvely::test {
namespace {

// Other controls have no size check of their own; only the distance ranges in expectProportions()
// bind them.
bool holdsText(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QPushButton*>(w) ||
         qobject_cast<const QLineEdit*>(w);
}

// Leaves a main window's menu bar and status bar out of the measurements. Callers dereference the
// result, so a main window needs its central widget set first.
QWidget* clientArea(QWidget* form) {
  if (auto* window = qobject_cast<QMainWindow*>(form))
    return window->centralWidget();
  return form;
}

// The two edges of a control in one direction.
std::array<int, 2> edges(const QRect& r, bool down) {
  // Adds the height because QRect::bottom() is one pixel short: top 10 and height 20 end at 30
  // here, where bottom() gives 29.
  return down ? std::array<int, 2>{r.top(), r.top() + r.height()}
              : std::array<int, 2>{r.left(), r.left() + r.width()};
}

}  // namespace

QString textOf(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w))
    return l->text();
  if (auto* b = qobject_cast<const QPushButton*>(w))
    return b->text();
  if (auto* e = qobject_cast<const QLineEdit*>(w))
    return e->text();
  return {};
}

void expectTextsFit(QWidget* form) {
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (w->window() != form || !w->isVisibleTo(form))
      continue;  // the dialogs' own controls are Qt's
    // as drawn: an access key's "&" takes no room
    const QString text = QString(textOf(w)).replace(QRegularExpression("&(.)"), "\\1");
    // An empty line edit is still measured, since its box must be tall enough for text typed
    // later.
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
      // initFrom() doesn't fill in the frame width, and the style needs it to take the frame off
      // the contents rectangle.
      o.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
      room = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
      margin = 4;
    } else {
      // Only labels get here: textOf() gives nothing for other types, so they were skipped above.
      room = w->contentsRect();
    }
    EXPECT_LE(fm.horizontalAdvance(text) + margin, room.width()) << w->objectName().toStdString();
    EXPECT_LE(fm.height(), room.height()) << w->objectName().toStdString();
  }
}

void expectProportions(QWidget* form) {
  const Meritka m = meritka(form);
  // Direct children share one parent, so their geometries use the same coordinates and can be
  // subtracted.
  const QList<QWidget*> controls =
      clientArea(form)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const bool down : {false, true}) {
    const double content = down ? m.obsah.height() : m.obsah.width();
    const double room = down ? m.mezery.height() : m.mezery.width();
    for (QWidget* a : controls) {
      const auto designedA = edges(navrh(a), down);
      const auto actualA = edges(a->geometry(), down);
      if (holdsText(a)) {
        // One pixel of slack covers rounding: 13 designed units at 1.5 make 19.5, so 19 and 20
        // both pass.
        EXPECT_NEAR(actualA[1] - actualA[0], (designedA[1] - designedA[0]) * content, 1.0)
            << a->objectName().toStdString() << (down ? " height" : " width");
      }
      // Includes a itself, so a control without text may have any size between the two factors.
      for (QWidget* b : controls) {
        const auto designedB = edges(navrh(b), down);
        const auto actualB = edges(b->geometry(), down);
        for (int i : {0, 1}) {
          for (int j : {0, 1}) {
            const int designed = designedB[j] - designedA[i];
            if (designed < 0)
              continue;  // the same pair the other way round
            const int actual = actualB[j] - actualA[i];
            // With factors 1.5 for room and 2 for controls, a designed 10 may become 14 to 21
            // pixels. Edges aligned in the design may drift by one pixel at most.
            EXPECT_GE(actual, designed * room - 1.0)
                << a->objectName().toStdString() << " to " << b->objectName().toStdString();
            EXPECT_LE(actual, designed * content + 1.0)
                << a->objectName().toStdString() << " to " << b->objectName().toStdString();
          }
        }
      }
    }
  }
}

void expectLayout(Tuvod& uvod, Tjmena& jmena, const QSize& room) {
  for (QWidget* form : {static_cast<QWidget*>(&uvod), static_cast<QWidget*>(&jmena)}) {
    SCOPED_TRACE(form->objectName().toStdString());
    const Meritka m = meritka(form);
    const int px = form->font().pixelSize();
    EXPECT_GE(px, 11);
    for (const auto& [content, between] : {std::pair{m.obsah.width(), m.mezery.width()},
                                           std::pair{m.obsah.height(), m.mezery.height()}}) {
      // A 22 px font needs a factor of at least 2; the 1e-9 absorbs floating-point error.
      EXPECT_GE(content, px / 11.0 - 1e-9);
      EXPECT_LE(between, content + 1e-9);
      EXPECT_GE(between, content / 2 - 1e-9);
    }
    expectTextsFit(form);
    expectProportions(form);
    // the menu bar and the status bar as Qt lays them out leave the
    // controls their room
    if (form->layout() != nullptr) {
      // Applies a pending layout at once; otherwise the geometries below could be out of date.
      form->layout()->activate();
    }
    QWidget* client = clientArea(form);
    for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      EXPECT_TRUE(client->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    EXPECT_LE(form->width(), room.width());
    EXPECT_LE(form->height(), room.height());
  }
  EXPECT_EQ(meritka(&uvod).obsah, meritka(&jmena).obsah) << "both windows at one scale";
  EXPECT_EQ(uvod.font().pixelSize(), jmena.font().pixelSize());
  // the list's rows: 13 designed pixels, and room for their text
  auto* list = uvod.findChild<QListView*>("ListBox1");
  // Without a row the index is invalid and its rectangle empty, so the height checks would mean
  // nothing.
  ASSERT_GT(list->model()->rowCount(), 0);
  const int row = list->visualRect(list->model()->index(0, 0)).height();
  EXPECT_EQ(row, qRound(13 * meritka(&uvod).obsah.height()));
  EXPECT_GE(row, QFontMetrics(list->font()).height());
  auto* title = uvod.findChild<QLabel*>("Label4");
  EXPECT_TRUE(title->font().bold());
  EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(title->text()), title->width());
}

}  // namespace zorvely::test
