#pragma once

#include <QFont>
#include <QList>
#include <QSize>
#include <QSizeF>

class QLabel;
class QPoint;
class QRect;
class QScreen;
class QWidget;

namespace zorvely {

// The forms are designed in pixels for "Tahoma" 8 pt at 96 dpi, whose text is
// 11 px high. They are shown at the desktop's normal text size instead: every
// control that holds text (a label, a field, a button) grows by the text's
// factor, so that its text fits, and the room between controls grows by the
// same factor while the screen has room for it. Where it has not (a small
// screen at a high desktop scale), the room between controls shrinks first,
// to half its grown size, and only then the text, never below 11 px. The
// list and the preview's text take what is left between their neighbours.

// The form's font: Tahoma where it is installed, otherwise the desktop's own,
// at the desktop's normal size and never below the designed 11 px.
QFont pismoFormulare();

// A form to lay out, with its title label, if it has one, and the title's
// designed height.
struct Formular {
  QWidget* form;
  QLabel* titulek = nullptr;
  int pixelyTitulku = 0;
};

// How a form was laid out: the controls that hold text at `obsah` times
// their designed size, and the room between them at `mezery` times the
// designed room, each across (width) and down (height).
struct Meritka {
  QSizeF obsah{1, 1};
  QSizeF mezery{1, 1};
};

// The room a form's window may take on the screen: its free area less the
// window frame with its title bar, and less a panel where the desktop tells
// of none. Without a screen (none connected yet), the room on the smallest
// usual screen, 1366 x 768.
QSize mistoNaObrazovce(const QScreen* screen);

// Lays out the forms for that font within that room, all with one text size
// and one factor for the controls, each form's room between controls shrunk
// only as far as the form itself needs. Each title label is bold at its
// designed height times the factor, or smaller until it fits. Can be called
// again with another font or room.
void rozvrhniFormulare(const QList<Formular>& formy, const QFont& font, const QSize& misto);

// Whether the form has been laid out.
bool jeRozvrzen(const QWidget* form);

// The factors the form was last laid out with, 1 before that.
Meritka meritka(const QWidget* form);

// The place and size a control was designed with, within its form.
QRect navrh(const QWidget* control);

// Where the form stands centred on the screen's free area; a form taller or
// wider than that area (a small screen at a high scale) keeps its top left
// corner, with its title and menu, on the screen.
QPoint naStredu(const QWidget& form, const QScreen& screen);

}  // namespace zorvely
