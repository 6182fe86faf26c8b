#pragma once

namespace Ui {
class Tuvod;
}

namespace zorvely {

// The Ctrl shortcuts of the main window's menus, shown beside their items:
// the desktop's own where it has one for the command.
void nastavZkratky(Ui::Tuvod& ui);

}  // namespace zorvely
