#pragma once

#include <QIcon>

namespace zorvely {

// The program's own icon (app/zorvely.svg) at the sizes built into the
// program.
QIcon ikonaProgramu();

}  // namespace zorvely
