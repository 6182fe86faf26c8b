#include <QApplication>

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/application_setup.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  zorvely::nastavAplikaci();

  zorvely::Tuvod uvod;
  // A window of its own that belongs to uvod: closing uvod ends the program
  // even while the preview is shown.
  zorvely::Tjmena jmena(uvod.seznam(), &uvod);
  uvod.pripojTisk(&jmena);
  uvod.show();
  return app.exec();
}
