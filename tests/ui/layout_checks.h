#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace zorvely {
class Tuvod;
class Tjmena;
}  // namespace zorvely

namespace zorvely::test {

// The text of a label, button or line edit; nothing for other controls.
QString textOf(const QWidget* w);

// Every text of the form's own controls fits the room the style leaves for
// it inside its box: nothing is clipped.
void expectTextsFit(QWidget* form);

// The form keeps its design's shape: every designed distance between two
// edges of its controls grows by a factor from the form's factor for room to
// its factor for controls, so nothing overlaps that did not, and a control
// that holds text is its designed size times the controls' factor.
void expectProportions(QWidget* form);

// What every layout of the two windows must give, whatever the font and the
// room: text of at least 11 px that fits its box, at least the text's own
// factor for the controls and one for both windows, the room between
// controls shrunk to half at most, list rows of 13 units, both windows
// within `room`.
void expectLayout(Tuvod& uvod, Tjmena& jmena, const QSize& room);

}  // namespace zorvely::test
