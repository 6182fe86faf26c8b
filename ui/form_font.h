#pragma once

class QLabel;
class QWidget;

namespace zorvely {

// The forms are laid out in pixels for "Tahoma" 8 pt (11 px at 96 dpi). Where
// Tahoma is missing, the system's UI font takes its place, at the largest size
// up to 11 px at which every label, button and edit text fits its box. The
// title label, if given, gets the bold face at up to titlePixels, fitted alike.
void pouzijPismoFormulare(QWidget* form, QLabel* title = nullptr, int titlePixels = 0);

}  // namespace zorvely
