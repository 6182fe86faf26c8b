#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/app_style.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);

  // The program speaks Czech whatever the system's language, Qt's own boxes
  // and dialogs included.
  QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
  QTranslator qtCestina;
  if (qtCestina.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    app.installTranslator(&qtCestina);
  }
  zorvely::pouzijStylAplikace();

  zorvely::Tuvod uvod;
  // A window of its own that belongs to uvod: closing uvod ends the program
  // even while the preview is shown.
  zorvely::Tjmena jmena(uvod.seznam(), &uvod);
  uvod.pripojTisk(&jmena);
  uvod.show();
  return app.exec();
}
