#include "app/startup.h"

#include <QApplication>
#include <QTimer>

#include "racelist/record_file.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/application_setup.h"

namespace zorvely {

int spustProgram(int& argc, char** argv, const std::function<void()>& poZobrazeni) {
  ignorujLimitVelikosti();
  nastavProstredi();
  QApplication app(argc, argv);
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
