#pragma once

namespace zorvely {

// Makes the program Czech whatever the environment says: Qt reads the
// locale of dates, sizes and file types in its file dialogs from the
// environment once, when the application object is made, so this runs
// before that.
void nastavProstredi();

// Sets up the running application: Czech whatever the system's language (Qt's
// own boxes and dialogs included, from Qt's Czech translation), and the
// platform's style with dialog buttons in Windows order (Ano, Ne, Zrušit from
// the left), which the boxes' defaults assume.
void nastavAplikaci();

}  // namespace zorvely
