#pragma once

class QAbstractItemView;

namespace zorvely {

class ModelVypisu;

// Typing a competitor's number in the list selects their line, whatever was
// selected before: "3", "7" land on "37. …", not on the first line that
// starts with "3". Digits typed within the desktop's keyboard-search interval
// make one number, with or without Shift between them; any other key, a
// shortcut included, ends it. A number the list does not hold selects no
// line, nor does one that the list, listed anew while it was typed or
// before the window handled it, now holds on a line that read otherwise when
// it was begun. `radky` is the list's model.
void vyberCislem(QAbstractItemView* list, const ModelVypisu* radky);

}  // namespace zorvely
