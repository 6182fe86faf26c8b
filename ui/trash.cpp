#include "ui/trash.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "racelist/errors.h"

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

bool naTmpfs(const QString& slozka) {
  struct statfs fs {};
  return ::statfs(QFile::encodeName(slozka).constData(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

// The trash info of a trashed file, as Qt wrote it.
QString infoKose(const QString& vKosi) {
  const QFileInfo soubor(vKosi);
  QDir kos = soubor.dir();
  kos.cdUp();
  return kos.filePath(QStringLiteral("info/") + soubor.fileName() + QStringLiteral(".trashinfo"));
}

// Whether the desktop can restore the file from its trash info: the info is
// whole, with the original path and the date. A full disk may cut it
// anywhere, the date's line included, so the date must read whole and the
// last line must end.
bool infoJeCele(const QString& info) {
  QFile f(info);
  if (!f.open(QIODevice::ReadOnly)) {
    return false;
  }
  const QByteArray text = f.readAll();
  const QList<QByteArray> radky = text.split('\n');
  bool cesta = false;
  bool datum = false;
  for (const QByteArray& radka : radky) {
    cesta = cesta || (radka.startsWith("Path=") && radka.size() > 5);
    datum = datum || (radka.startsWith("DeletionDate=") &&
                      QDateTime::fromString(QString::fromLatin1(radka.mid(13)),
                                            QStringLiteral("yyyy-MM-ddThh:mm:ss"))
                          .isValid());
  }
  return text.endsWith('\n') && radky.constFirst() == "[Trash Info]" && cesta && datum;
}

}  // namespace

std::optional<QString> doKose(const QString& cesta) {
  QString vKosi;
  if (!QFile::moveToTrash(cesta, &vKosi)) {
    return std::nullopt;
  }
  QDir kos = QFileInfo(vKosi).dir();
  kos.cdUp();
  // Where it cannot make a trash, Qt 6.4 takes the current folder for one,
  // with "files" and "info" in it: that is no trash.
  const bool kosJeKos = jeKos(kos);
  if (kosJeKos && !naTmpfs(kos.path()) && infoJeCele(infoKose(vKosi))) {
    return vKosi;
  }
  zKose(vKosi, cesta);
  if (!kosJeKos) {
    // The folders Qt made where there was no trash go too, when empty.
    kos.rmdir(QStringLiteral("files"));
    kos.rmdir(QStringLiteral("info"));
  }
  return std::nullopt;
}

void zKose(const QString& vKosi, const QString& cesta) {
  if (!QFile::rename(vKosi, cesta)) {
    throw Chyba(("Soubor se nepodařilo vrátit z koše na jeho místo. Najdete ho v koši: " + vKosi)
                    .toStdString());
  }
  QFile::remove(infoKose(vKosi));
}

}  // namespace zorvely
