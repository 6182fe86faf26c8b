#pragma once

class QAbstractItemView;

namespace zorvely {

// Typing a competitor's number in the list selects their line, whatever was
// selected before: "3", "7" land on "37. …", not on the first line that
// starts with "3". Digits typed within the desktop's keyboard-search interval
// make one number, with or without Shift between them; any other key, a
// shortcut included, ends it. A number the list does not hold selects no
// line, nor does one that the list, listed anew while it was typed, now
// holds on a line that read otherwise when it was begun.
void vyberCislem(QAbstractItemView* list);

}  // namespace zorvely
