#pragma once

#include <QString>
#include <optional>

namespace zorvely {

// Moves the file to the desktop's trash (freedesktop.org), where the file
// manager can restore it, and returns where it lies there. Nothing, with the
// file where it was, when there is no trash that the desktop can restore it
// from: none at all, one on a tmpfs (which the desktop does not show), or a
// trash info that could not be made or written whole and flushed (a
// read-only or full trash, a name too long for one).
// Throws Chyba, saying where the file is, only where a move it could not
// make sure of (its folders not flushed) could not be undone either.
std::optional<QString> doKose(const QString& cesta);

// Puts a file that doKose moved back where it was, and removes its trash
// info. Throws Chyba, saying where the file is, when it cannot.
void zKose(const QString& vKosi, const QString& cesta);

}  // namespace zorvely
