// The least a Qt Widgets program does to show a window, built the same way as
// the program, for the start-up benchmark to stand beside; with --text the
// window shows one line of text, which loads the font configuration and a
// font as any window with text must.
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  if (argc > 1 && qstrcmp(argv[1], "--text") == 0) {
    new QLabel(QStringLiteral("Zorvely"), &window);
  }
  window.show();
  const char* fd = std::getenv("ZORVELY_PROBE_FD");
  QTimer::singleShot(0, &window, [fd] {
    if (fd != nullptr && ::write(std::atoi(fd), "x", 1) != 1)
      std::abort();
    QCoreApplication::quit();
  });
  return app.exec();
}
