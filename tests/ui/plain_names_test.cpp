// Competitors' names and file names are plain text wherever they are shown:
// a name like "<img src=a.png>" shows as typed, never as a picture.
#include <QAccessible>
#include <QStatusBar>
#include <QToolTip>
#include <functional>

#include "tests/ui/window_fixture.h"
#include "ui/message_boxes.h"

namespace zorvely {
namespace {

class PlainNames : public test::Windows {};

TEST_F(PlainNames, ATooltipShowsMarkupAsTyped) {
  newFileWith({{"<img src=a.png>WWWW", "&lt;Novák&gt;"}, {"<b>Jan  Petr</b>", "<h1>Novák</h1>"}});
  for (int row : {0, 1}) {
    select(row);
    type("Edit5", "1234567");
    click("bodiky");
  }
  const QStringList typed = {"1. <img src=a.png>WWWW &lt;Novák&gt; 1234567",
                             "2. <b>Jan  Petr</b> <h1>Novák</h1> 1234567"};
  ASSERT_EQ(rows(), typed);
  for (int row : {0, 1}) {
    ASSERT_GT(QFontMetrics(list()->font()).horizontalAdvance(typed[row]),
              list()->viewport()->width());
    EXPECT_EQ(shownTooltip(row), typed[row]);
  }
}

// The status line's tooltip holds its whole text, names as typed; the
// screen reader's name is plain text already.
TEST_F(PlainNames, TheStatusLinesTooltipShowsMarkupAsTyped) {
  newFileWith({{"<b>Jan  Petr</b>", "&lt;Novák&gt;"}});
  const QString said = "Zapsán závodník <b>Jan  Petr</b> &lt;Novák&gt;.";
  auto* bar = uvod.findChild<QStatusBar*>(QStringLiteral("statusbar"));
  ASSERT_EQ(bar->currentMessage(), said);
  EXPECT_EQ(bar->accessibleName(), said);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Description), said);
  QHelpEvent help(QEvent::ToolTip, bar->rect().center(), bar->mapToGlobal(bar->rect().center()));
  QApplication::sendEvent(bar, &help);
  ASSERT_TRUE(QToolTip::isVisible());
  QString shown;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QStringLiteral("qtooltip_label") && w->isVisible()) {
      shown = test::shownText(qobject_cast<QLabel*>(w));
    }
  }
  EXPECT_EQ(shown, said);
  QToolTip::hideText();
}

// Every box that can show a name or a file name shows it as typed.
TEST_F(PlainNames, BoxesShowMarkupAsTyped) {
  const QString name = "<h1>Jan</h1> <img src=a.png> &amp;";
  const struct {
    const char* box;
    std::function<void(QWidget*)> show;
    QString text;
  } boxes[] = {
      {"zprava", [&](QWidget* w) { ukazZpravu(w, name); }, name},
      {"chyba", [&](QWidget* w) { ukazChybu(w, name); }, name},
      {"varovani", [&](QWidget* w) { ukazVarovani(w, name); }, name},
      {"vyprazdnit", [&](QWidget* w) { otazkaVyprazdnit(w, name, 2); },
       "Soubor „" + name + "“ obsahuje 2 závodníky. Opravdu ho vyprázdnit?"},
  };
  for (const auto& b : boxes) {
    test::Modals modals;
    modals.box(Qt::Key_Escape);
    b.show(&uvod);
    ASSERT_TRUE(modals.done()) << b.box;
    EXPECT_EQ(modals.boxes().at(0).shown, b.text) << b.box;
  }

  // as the window shows them: a file name in a failure
  test::Modals modals;
  modals.file("<img src=a.png>.dat").box(Qt::Key_Return);
  menu("otevri");
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(modals.boxes().at(0).shown, "Soubor nenalezen: " + qpath("<img src=a.png>.dat"));
}

}  // namespace
}  // namespace zorvely
