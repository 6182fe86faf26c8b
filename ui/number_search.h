#pragma once

class QAbstractItemView;

namespace zorvely {

// Typing a competitor's number in the list selects their line, whatever was
// selected before: "3", "7" land on "37. …", not on the first line that
// starts with "3". Digits typed within the desktop's keyboard-search interval
// make one number, with or without Shift between them; any other key, a
// shortcut included, ends it, and a number the list does not reach starts
// anew with its last digit.
void vyberCislem(QAbstractItemView* list);

}  // namespace zorvely
