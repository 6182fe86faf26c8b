#pragma once

class QString;

namespace zorvely {

// Moves the file to the desktop's trash (freedesktop.org), where the file
// manager can restore it. False, with the file where it was, when there is no
// trash that can take it.
bool doKose(const QString& cesta);

}  // namespace zorvely
