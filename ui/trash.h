#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zorvely {

// The folder the desktop keeps the user's data in, whose Trash is the home
// trash: XDG_DATA_HOME where absolute, else .local/share in the home. The
// home as the file manager finds it: HOME, or where that is unset or empty
// (a program started as root with a bare environment) the password
// database's, not "/". The file system's bytes, as the path's own.
QByteArray slozkaDat();

// A file that doKose put into the desktop's trash.
struct VKosi {
  QByteArray cesta;  // where it lies there
  // The trash holds a second name of the file (a hard link), and the file is
  // still at its place too, for a new file to replace it in one step.
  // Otherwise it was moved there, and its place stands empty.
  bool kopie = false;
};

// Puts the file into the desktop's trash (freedesktop.org), where the file
// manager can restore it: as a second name of it where the file system has
// hard links and the file is ours (or we are root), otherwise moved.
// Nothing, with the trash as it was, when there is no trash that the desktop
// can restore it from: none at all, one on a tmpfs (which the desktop does
// not show), or a trash info that could not be made or written whole and
// flushed (a read-only or full trash, a name too long for one).
// Throws Chyba, saying where the file is, only where a move it could not
// make sure of (its folders not flushed) could not be undone either.
// The path is the file system's bytes: a name that is not UTF-8 (from an
// old Windows disk) would not survive a trip through QString.
std::optional<VKosi> doKose(const QByteArray& cesta);

// Takes back what doKose did, for a command that then failed: a second name
// leaves the trash while the file is still at its place, a moved file goes
// back while its place is empty, and the trash info goes with either. False
// where a new file already stands at the place: the old one stays in the
// trash. Throws Chyba, saying where the file is, when a moved file cannot go
// back.
bool zKose(const VKosi& vKosi, const QByteArray& cesta);

}  // namespace zorvely
