#include "ui/program_icon.h"

#include <QImage>
#include <QPixmap>

#include "ui/icon_on_use.h"
#include "ui/program_icon_pixels.h"

namespace zorvely {

QIcon ikonaProgramu() {
  // Made into pixmaps only when a title bar or a taskbar asks: Wayland
  // takes the icon from the desktop entry and never does.
  return ikonaPriPouziti([] {
    QIcon ikona;
    for (const ObrazIkony& obraz : kObrazyIkony) {
      // Pixels as they are drawn: nothing to decode.
      ikona.addPixmap(
          QPixmap::fromImage(QImage(obraz.pixely, obraz.sirka, obraz.vyska, obraz.sirka * 4,
                                    QImage::Format_RGBA8888_Premultiplied)));
    }
    return ikona;
  });
}

}  // namespace zorvely
