#include "ui/trash.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>

#include "racelist/errors.h"
#include "racelist/posix_helpers.h"

namespace zorvely {
namespace {

// The desktop's trash is done here rather than by QFile::moveToTrash, which
// in Qt 6.4 moves the file before it writes the trash info (a kill between
// leaves a file the file manager cannot restore), flushes nothing, does not
// percent-encode the path, and tries new names for ever when the info cannot
// be made at all (a read-only or full trash, a name too long).

bool zapisVse(int fd, const QByteArray& data) {
  for (qsizetype hotovo = 0; hotovo < data.size();) {
    const ssize_t n =
        ::write(fd, data.constData() + hotovo, static_cast<std::size_t>(data.size() - hotovo));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    hotovo += n;
  }
  return true;
}

// A folder of ours for the trash: made where missing, not a link.
bool mojeSlozka(const QByteArray& slozka) {
  if (::mkdir(slozka.constData(), 0700) != 0 && errno != EEXIST) {
    return false;
  }
  struct stat st {};
  return ::lstat(slozka.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

bool naTmpfs(const QByteArray& slozka) {
  struct statfs fs {};
  return ::statfs(slozka.constData(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

dev_t zarizeni(const QByteArray& cesta) {
  struct stat st {};
  return ::stat(cesta.constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// The trash for a file in `slozka` (a canonical path), as freedesktop.org
// has it: the home trash on the home's file system; elsewhere the top of
// the file system's .Trash/$uid where .Trash is a sticky folder, or else its
// .Trash-$uid. With the folder whose path the trash info names the file
// from (empty: the file's absolute path).
struct Kos {
  QByteArray slozka;
  QByteArray od;
};

std::optional<Kos> kosPro(const QByteArray& slozka) {
  const QByteArray data = slozkaDat();
  QDir().mkpath(QFile::decodeName(data));
  const dev_t zde = zarizeni(slozka);
  if (zde == dev_t(-1)) {
    return std::nullopt;
  }
  if (zarizeni(data) == zde) {
    return Kos{data + "/Trash", {}};
  }
  QByteArray vrchol = slozka;
  while (vrchol != "/") {
    const qsizetype lomitko = vrchol.lastIndexOf('/');
    const QByteArray nad = lomitko <= 0 ? QByteArray("/") : vrchol.left(lomitko);
    if (zarizeni(nad) != zde) {
      break;
    }
    vrchol = nad;
  }
  const QByteArray uid = QByteArray::number(::getuid());
  const QByteArray zaklad = vrchol == "/" ? QByteArray() : vrchol;
  struct stat st {};
  const QByteArray spolecny = zaklad + "/.Trash";
  if (::lstat(spolecny.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
      (st.st_mode & S_ISVTX) != 0 && mojeSlozka(spolecny + "/" + uid)) {
    return Kos{spolecny + "/" + uid, vrchol};
  }
  return Kos{zaklad + "/.Trash-" + uid, vrchol};
}

// The trash info of a trashed file.
QByteArray infoKose(const QByteArray& vKosi) {
  const qsizetype lomitko = vKosi.lastIndexOf('/');
  const QByteArray kos = vKosi.left(vKosi.lastIndexOf('/', lomitko - 1));
  return kos + "/info/" + vKosi.mid(lomitko + 1) + ".trashinfo";
}

// The folder of a path, "." for a bare name.
QByteArray slozkaCesty(const QByteArray& cesta) {
  const qsizetype lomitko = cesta.lastIndexOf('/');
  return lomitko < 0 ? QByteArray(".") : lomitko == 0 ? QByteArray("/") : cesta.left(lomitko);
}

}  // namespace

QByteArray slozkaDat() {
  // A relative XDG_DATA_HOME is to be ignored.
  const QByteArray data = qgetenv("XDG_DATA_HOME");
  if (data.startsWith('/')) {
    return data;
  }
  QByteArray domov = qgetenv("HOME");
  if (domov.isEmpty()) {
    const passwd* ja = ::getpwuid(::getuid());
    domov = ja != nullptr && ja->pw_dir != nullptr ? QByteArray(ja->pw_dir) : QByteArray("/");
  }
  return (domov.endsWith('/') ? domov : domov + '/') + ".local/share";
}

std::optional<VKosi> doKose(const QByteArray& cesta) {
  // The folder's canonical path, from its bytes as they are.
  char* kanonicka = ::realpath(slozkaCesty(cesta).constData(), nullptr);
  if (kanonicka == nullptr) {
    return std::nullopt;
  }
  const QByteArray slozka(kanonicka);
  std::free(kanonicka);
  const QByteArray jmeno = cesta.mid(cesta.lastIndexOf('/') + 1);
  const QByteArray zdroj = (slozka == "/" ? QByteArray() : slozka) + "/" + jmeno;
  const auto kos = kosPro(slozka);
  // A trash on a tmpfs is gone with the next start, and the desktop does
  // not show it.
  if (!kos || naTmpfs(kos->slozka.left(std::max<qsizetype>(kos->slozka.lastIndexOf('/'), 1))) ||
      !mojeSlozka(kos->slozka) || !mojeSlozka(kos->slozka + "/files") ||
      !mojeSlozka(kos->slozka + "/info")) {
    return std::nullopt;
  }
  struct stat st {};
  const bool vlastni =
      ::lstat(zdroj.constData(), &st) == 0 && (st.st_uid == ::geteuid() || ::geteuid() == 0);
  const QByteArray puvodni =
      kos->od.isEmpty() ? zdroj : zdroj.mid(kos->od == "/" ? 1 : kos->od.size() + 1);
  const QByteArray info =
      "[Trash Info]\nPath=" + puvodni.toPercentEncoding("/") + "\nDeletionDate=" +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() +
      "\n";
  // The info first, whole and flushed, and only then the file: whatever
  // stops the program, the file is in its place or restorable. Only a name
  // taken tries another.
  for (int n = 1; n <= 1000; ++n) {
    const QByteArray nazev = n == 1 ? jmeno : jmeno + "." + QByteArray::number(n);
    const QByteArray vKosi = kos->slozka + "/files/" + nazev;
    const QByteArray infoSoubor = kos->slozka + "/info/" + nazev + ".trashinfo";
    Descriptor fd(::open(infoSoubor.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
      if (errno == EEXIST) {
        continue;
      }
      return std::nullopt;
    }
    if (!zapisVse(fd.get(), info) || ::fsync(fd.get()) != 0 || !fd.close() ||
        flushFolder((kos->slozka + "/info").constData()) != 0) {
      ::unlink(infoSoubor.constData());
      return std::nullopt;
    }
    // A second name, so that the file stays at its place until the new one
    // replaces it in one step: a kill in between never leaves the place
    // empty. Where the file system has no hard links (FAT), moved; and
    // another user's file too, since a new file could not keep its owner
    // and so could not replace it: ours takes the empty place.
    int hotovo = vlastni ? ::link(zdroj.constData(), vKosi.constData()) : -1;
    const bool kopie = hotovo == 0;
    if (!kopie && (!vlastni || errno != EEXIST)) {
      hotovo = renameNoReplace(zdroj.constData(), vKosi.constData());
    }
    if (hotovo != 0) {
      const bool obsazeno = errno == EEXIST;
      ::unlink(infoSoubor.constData());
      if (obsazeno) {
        continue;
      }
      return std::nullopt;
    }
    const VKosi vysledek{vKosi, kopie};
    if (flushFolder((kos->slozka + "/files").constData()) != 0 ||
        (!kopie && flushFolder(slozka.constData()) != 0)) {
      // Not sure to stay in the trash: taken back, and the organiser decides.
      zKose(vysledek, zdroj);
      return std::nullopt;
    }
    return vysledek;
  }
  return std::nullopt;
}

bool zKose(const VKosi& vKosi, const QByteArray& cesta) {
  const QByteArray& z = vKosi.cesta;
  const QByteArray& na = cesta;
  if (vKosi.kopie) {
    // Only while the file at the place is the one in the trash; a new one
    // there means the old one's only name is in the trash.
    // The place is a file's own path (links followed before): a symbolic
    // link found there now is someone else's.
    struct stat vKose {};
    struct stat naMiste {};
    if (::lstat(z.constData(), &vKose) != 0 || ::lstat(na.constData(), &naMiste) != 0 ||
        vKose.st_dev != naMiste.st_dev || vKose.st_ino != naMiste.st_ino) {
      return false;
    }
    // Not flushed: a second name that a power cut brings back is a spare
    // copy in the trash, and nothing is lost. Its info goes only with it,
    // so that the trash never holds a file it cannot restore.
    if (::unlink(z.constData()) == 0) {
      ::unlink(infoKose(z).constData());
    }
    return true;
  }
  if (renameNoReplace(z.constData(), na.constData()) != 0) {
    if (errno == EEXIST) {
      return false;
    }
    throw Chyba(("Soubor se nepodařilo vrátit z koše na jeho místo. Najdete ho v koši: " +
                 QFile::decodeName(vKosi.cesta))
                    .toStdString());
  }
  ::unlink(infoKose(z).constData());
  flushFolder(slozkaCesty(na).constData());
  return true;
}

}  // namespace zorvely
