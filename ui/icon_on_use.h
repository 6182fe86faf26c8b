#pragma once

#include <QIcon>
#include <functional>

namespace zorvely {

// An icon read when it is first drawn or measured, not when it is made:
// where nothing ever draws it (a window whose platform shows no icon, a
// toolbar arrow that never shows), nothing is read or converted.
QIcon ikonaPriPouziti(std::function<QIcon()> nacti);

}  // namespace zorvely
