#pragma once

#include <array>

class QAction;
class QLineEdit;
class QWidget;

namespace zorvely {

// An access key selects the text of its label's edit field, so that typing
// replaces it, also where the field has the focus already: Qt selects the
// text only as the focus comes in. For every such label of form.
void zkratkyOznacujiText(QWidget* form);

// Enter leaves the focus in the field where it was pressed, and a field
// takes Ctrl+Z and its fellows for the typing in it. Typing since the last
// command stays the field's to take back and bring back; otherwise, while
// the window has a step, the keys are zpet's and znovu's there too, so that
// a slip of Enter is mended where it was made. See zapomenPsani.
void historieVPolich(const std::array<QLineEdit*, 5>& pole, const QAction* zpet,
                     const QAction* znovu);

// Alt with a key that no access key and no menu takes is a slip (Alt+U
// tried for "uložit"): in the field it types nothing, as on Windows, rather
// than put its letter unseen into a name or the text to be printed.
void altNepise(QWidget* pole);

// Clears a field's own history of typing, once a command has made a step;
// the cursor and the selection stay where they were.
void zapomenPsani(QLineEdit* pole);

}  // namespace zorvely
