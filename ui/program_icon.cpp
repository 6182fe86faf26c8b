#include "ui/program_icon.h"

#include <QImageReader>
#include <QPixmap>

namespace zorvely {

QIcon ikonaProgramu() {
  QIcon ikona;
  for (const int velikost : {16, 32, 48, 128}) {
    // The format is named: finding it out would load and ask every image
    // plugin Qt has, which costs more at start-up than reading all sizes.
    QImageReader cteni(QStringLiteral(":/ikona/zorvely-%1.png").arg(velikost), "png");
    cteni.setAutoDetectImageFormat(false);
    ikona.addPixmap(QPixmap::fromImage(cteni.read()));
  }
  return ikona;
}

}  // namespace zorvely
