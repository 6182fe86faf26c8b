// Both windows on a real screen at a desktop scale, with the frames a window
// manager puts around them. Run by scaled_screen.sh, which starts the X
// server and says the screen's size in device pixels (ZORVELY_SCREEN) and
// the desktop's Xft.dpi (ZORVELY_DPI); elsewhere these tests are disabled.
#include <QFontInfo>
#include <QScreen>
#include <cstdio>

#include "tests/ui/layout_checks.h"
#include "tests/ui/window_fixture.h"
#include "ui/form_scale.h"

namespace zorvely {
namespace {

class ScaledScreen : public test::Windows {};

// A top-level window's frame, title bar included, in device pixels, once
// the window manager has put it around the window.
QRect frameOnScreen(QWidget& window) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 5000))
      << window.windowTitle().toStdString() << ": no frame from the window manager";
  const double dpr = window.devicePixelRatioF();
  const QRect f = window.frameGeometry();
  return QRectF(f.x() * dpr, f.y() * dpr, f.width() * dpr, f.height() * dpr).toAlignedRect();
}

TEST_F(ScaledScreen, DISABLED_BothWindowsFitWithTheirFramesAndLegibleText) {
  const QStringList size = qEnvironmentVariable("ZORVELY_SCREEN").split(u'x');
  ASSERT_EQ(size.size(), 2) << "run by scaled_screen.sh";
  const QRect screen(0, 0, size[0].toInt(), size[1].toInt());
  const double scale = qEnvironmentVariable("ZORVELY_DPI").toDouble() / 96;
  // the desktop's scale reached Qt as X desktops pass it
  ASSERT_DOUBLE_EQ(uvod.devicePixelRatioF(), scale);

  std::vector<std::pair<QString, QString>> competitors;
  for (int i = 1; i <= 50; ++i)
    competitors.emplace_back(QStringLiteral("Závodník"), QString::number(i));
  newFileWith(competitors);
  menu("tisk");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&jmena));

  for (QWidget* window : {static_cast<QWidget*>(&uvod), static_cast<QWidget*>(&jmena)}) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    const QRect frame = frameOnScreen(*window);
    EXPECT_TRUE(screen.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                        << frame.width() << " x " << frame.height();
    // no text below 11 px, in the desktop's pixels and on the screen
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (w->window() == window) {
        EXPECT_GE(QFontInfo(w->font()).pixelSize(), 11) << w->objectName().toStdString();
      }
    }
    std::printf("%s at %.0f %%: %s %d x %d with its frame, text %d px on the screen\n",
                qPrintable(qEnvironmentVariable("ZORVELY_SCREEN")), scale * 100,
                qPrintable(window->windowTitle()), frame.width(), frame.height(),
                qRound(QFontInfo(window->font()).pixelSize() * scale));
  }
  test::expectLayout(uvod, jmena, mistoNaObrazovce(uvod.screen()));
}

}  // namespace
}  // namespace zorvely
