#include "ui/program_icon.h"

#include <QImage>
#include <QPixmap>

#include "ui/program_icon_pixels.h"

namespace zorvely {

QIcon ikonaProgramu() {
  QIcon ikona;
  for (const ObrazIkony& obraz : kObrazyIkony) {
    // Pixels as they are drawn: nothing to decode at start-up.
    ikona.addPixmap(
        QPixmap::fromImage(QImage(obraz.pixely, obraz.sirka, obraz.vyska, obraz.sirka * 4,
                                  QImage::Format_RGBA8888_Premultiplied)));
  }
  return ikona;
}

}  // namespace zorvely
