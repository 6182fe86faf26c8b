#include "ui/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace zorvely {
namespace {

// Whether a folder is a freedesktop.org trash: $XDG_DATA_HOME/Trash,
// $topdir/.Trash-$uid or $topdir/.Trash/$uid.
bool jeKos(const QDir& kos) {
  QDir nad = kos;
  return kos.dirName() == QLatin1String("Trash") ||
         kos.dirName().startsWith(QLatin1String(".Trash-")) ||
         (nad.cdUp() && nad.dirName() == QLatin1String(".Trash"));
}

}  // namespace

bool doKose(const QString& cesta) {
  QString vKosi;
  if (!QFile::moveToTrash(cesta, &vKosi)) {
    return false;
  }
  const QFileInfo soubor(vKosi);
  QDir kos = soubor.dir();
  kos.cdUp();
  if (jeKos(kos)) {
    return true;
  }
  // Where it cannot make a trash, Qt 6.4 takes the current folder for one,
  // with "files" and "info" in it: that is no trash, and the file goes back.
  QFile::rename(vKosi, cesta);
  QFile::remove(
      kos.filePath(QStringLiteral("info/") + soubor.fileName() + QStringLiteral(".trashinfo")));
  kos.rmdir(QStringLiteral("files"));
  kos.rmdir(QStringLiteral("info"));
  return false;
}

}  // namespace zorvely
