#include "app/startup.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "racelist/record_file.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/application_setup.h"

namespace zorvely {
namespace {

QtMessageHandler predchoziVypis = nullptr;

// Where no window can be shown, Qt ends the program while the application
// object is being made, with abort() (a core dump) and advice to reinstall
// it. The organiser is told in Czech what is missing instead, after Qt's own
// lines that name the display and the platform, and the program ends with 1.
void vypisPriStartu(QtMsgType typ, const QMessageLogContext& kontext, const QString& text) {
  if (typ != QtFatalMsg) {
    predchoziVypis(typ, kontext, text);
    return;
  }
  const QByteArray display = qgetenv("DISPLAY");
  const QByteArray kde = display.isEmpty() ? QByteArray("proměnná DISPLAY není nastavena")
                                           : "DISPLAY=„" + display + "“";
  std::fprintf(stderr,
               "zorvely: Okno programu nelze otevřít, grafické prostředí není k dispozici "
               "(%s). Spusťte program na pracovní ploše.\n",
               kde.constData());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

int spustProgram(int& argc, char** argv, const std::function<void()>& poZobrazeni) {
  ignorujLimitVelikosti();
  nastavProstredi();
  predchoziVypis = qInstallMessageHandler(vypisPriStartu);
  QApplication app(argc, argv);
  qInstallMessageHandler(predchoziVypis);
  nastavAplikaci();

  Tuvod uvod;
  // A window of its own that belongs to uvod: closing uvod ends the program
  // even while the preview is shown.
  Tjmena jmena(uvod.seznam(), &uvod);
  uvod.pripojTisk(&jmena);
  uvod.show();
  if (poZobrazeni) {
    QTimer::singleShot(0, &uvod, poZobrazeni);
  }
  return app.exec();
}

}  // namespace zorvely
