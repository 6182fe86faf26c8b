#include "ui/program_icon.h"

namespace zorvely {

QIcon ikonaProgramu() {
  QIcon ikona;
  for (const int velikost : {16, 32, 48, 128}) {
    ikona.addFile(QStringLiteral(":/ikona/zorvely-%1.png").arg(velikost),
                  QSize(velikost, velikost));
  }
  return ikona;
}

}  // namespace zorvely
