#pragma once

class QWidget;

namespace zorvely {

// At the finish line the organiser types the next competitor without looking
// up. A box that comes up meanwhile (points refused, "Uložit změny?") would
// take those keys for its answer: an Enter closes it unread, a letter presses
// the button whose access key it is.

// Notes when each key was typed, from the application's start on, so that a
// box can tell typing that began before it from an answer to it.
void sledujPsani();

// By the platform's time of typing: when the last key seen was typed, and
// now as far as the keys tell it (a key's time, and how long ago it came,
// of the key that puts it latest), never later than the real now, for a
// key may come late. Both 0 while no key with a time has come.
struct CasPsani {
  unsigned long posledni = 0;
  unsigned long ted = 0;
};
CasPsani casPsani();

// While it lives, the keys handled (by QCoreApplication::processEvents while
// a command waits) count as seen in an event loop of their own, as a box's
// are: the key that began the command, passed on to its widget's parents
// once the command is done, is then no new time of typing.
class VlastniSmycka {
 public:
  VlastniSmycka();
  ~VlastniSmycka();
  VlastniSmycka(const VlastniSmycka&) = delete;
  VlastniSmycka& operator=(const VlastniSmycka&) = delete;
};

// While it lives, `box` takes no key of the burst of typing it came up in: a
// key typed within the desktop's keyboard-search interval after the key
// before it or after the box became active, by the platform's time of
// typing, nor a held key's repeats. The first key after a pause answers the
// box as before, and so do Escape and a click; in a message box a letter
// that no button takes answers nothing, and the typing it begins is held
// back too. A key that has no time of typing (one a program made) is never
// held back.
class BezPsaniPredem {
 public:
  explicit BezPsaniPredem(QWidget* box);
  ~BezPsaniPredem();
  BezPsaniPredem(const BezPsaniPredem&) = delete;
  BezPsaniPredem& operator=(const BezPsaniPredem&) = delete;
};

}  // namespace zorvely
