#pragma once

namespace zorvely {

// Sets up the running application: Czech whatever the system's language (Qt's
// own boxes and dialogs included, from Qt's Czech translation), and the
// platform's style with dialog buttons in Windows order (Ano, Ne, Zrušit from
// the left), which the boxes' defaults assume.
void nastavAplikaci();

}  // namespace zorvely
