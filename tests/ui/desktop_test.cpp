// What a Linux desktop expects of a program: its own icon, Ctrl shortcuts
// shown in the menus, Escape leaving the preview.
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTextEdit>

#include "tests/ui/window_fixture.h"
#include "ui/program_icon.h"

namespace zorvely {
namespace {

class Desktop : public test::Windows {
 protected:
  void SetUp() override {
    uvod.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&uvod));
  }
};

QImage at48(const QIcon& icon) {
  return icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(Desktop, TheProgramsIconOnBothWindowsAndTheTaskbar) {
  // The drawing built into the program, through a pixmap as an icon's is.
  const QImage own = at48(QIcon(QPixmap(":/ikona/zorvely-48.png")));
  ASSERT_FALSE(own.isNull());
  EXPECT_EQ(at48(QApplication::windowIcon()), own);
  // The main window's own, not only what it takes from the application;
  // the preview, its child, shows its parent's.
  const QIcon app = QApplication::windowIcon();
  QApplication::setWindowIcon(QIcon());
  EXPECT_EQ(at48(uvod.windowIcon()), own);
  EXPECT_EQ(at48(jmena.windowIcon()), own);
  QApplication::setWindowIcon(app);
}

// The menu bar's overflow arrows are read only when drawn (see the style);
// they must still be the style's own arrows then, at every size asked.
TEST(DeferredIcons, TheMenuBarsOverflowArrowsAreTheStylesOwn) {
  auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  for (const auto arrow :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    const QIcon deferred = QApplication::style()->standardIcon(arrow);
    EXPECT_FALSE(deferred.isNull());
    for (const int size : {16, 32}) {
      const QImage drawn = deferred.pixmap(size, size).toImage();
      ASSERT_FALSE(drawn.isNull()) << size;
      EXPECT_EQ(drawn, style->baseStyle()->standardIcon(arrow).pixmap(size, size).toImage())
          << size;
    }
  }
}

// Each shortcut is shown in its menu and works from the window; the boxes
// and dialogs its command opens are answered as the organiser would.
TEST_F(Desktop, CtrlShortcutsInTheMenus) {
  struct Case {
    const char* action;
    const char* keys;
    std::function<void(test::Modals&)> answers;
  } cases[] = {
      {"novy", "Ctrl+N", [](test::Modals&) {}},
      {"otevri", "Ctrl+O", [](test::Modals& m) { m.file(""); }},
      {"uloz", "Ctrl+Shift+S", [](test::Modals& m) { m.file(""); }},
      {"tisk", "Ctrl+P", [](test::Modals&) {}},
      {"poradi", "F9", [](test::Modals&) {}},
      {"Konec1", "Ctrl+Q", [](test::Modals& m) { m.box(Qt::Key_Escape); }},
  };
  for (const Case& c : cases) {
    QAction* action = find<QAction>(c.action);
    EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), c.keys) << c.action;
    const QKeySequence keys(QString::fromLatin1(c.keys));
    QSignalSpy triggered(action, &QAction::triggered);
    test::Modals modals;
    c.answers(modals);
    uvod.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&uvod)) << c.action;
    QTest::keyClick(&uvod, keys[0].key(), keys[0].keyboardModifiers());
    EXPECT_TRUE(modals.done()) << c.action;
    EXPECT_EQ(triggered.count(), 1) << c.action;
  }
  EXPECT_TRUE(caption().endsWith("novy.dat"));  // Ctrl+N made it
  // Ctrl+Q asked, and "Ne" kept the program
  EXPECT_TRUE(uvod.isVisible());
}

TEST_F(Desktop, EscapeLeavesThePreviewAsZpetDoes) {
  newFileWith({{"Jan", "Novák"}});
  menu("tisk");
  jmena.activateWindow();
  for (int i = 0; i < 100 && QApplication::activeWindow() != &jmena; ++i) {
    QTest::qWait(10);
  }
  ASSERT_EQ(QApplication::activeWindow(), &jmena);
  jmena.text()->setFocus();
  QTest::keyClick(jmena.text(), Qt::Key_Escape);
  EXPECT_FALSE(jmena.isVisible());
  EXPECT_EQ(jmena.text()->toPlainText(), "1. Jan Novák 0");  // only hidden
}

}  // namespace
}  // namespace zorvely
