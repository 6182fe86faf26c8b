#pragma once

#include <QFont>
#include <QList>

class QLabel;
class QPoint;
class QRect;
class QScreen;
class QWidget;

namespace zorvely {

// The forms are designed in pixels for "Tahoma" 8 pt at 96 dpi, whose text is
// 11 px high. They are shown at the desktop's normal text size instead, with
// every position and size multiplied by one factor, so that the layout keeps
// its proportions.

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

// Lays out the forms for that font, all at one factor: every control at its
// designed place and size times the factor, the list rows 13 designed pixels
// high, and each title label bold at its designed height times the factor.
// The factor is the font's size over 11 px, or more where a text needs more
// room to fit its box; the forms must still fit a 1366 × 768 screen with a
// panel, and where they would not, the text gets smaller, never below 11 px.
// Can be called again with another font. Returns the factor.
double rozvrhniFormulare(const QList<Formular>& formy, const QFont& font);

// The factor the form was last laid out with, 1 before that.
double meritko(const QWidget* form);

// The place and size a control was designed with, within its form.
QRect navrh(const QWidget* control);

// Where the form stands centred on the screen's free area; a form taller or
// wider than that area (a small screen at a high scale) keeps its top left
// corner, with its title and menu, on the screen.
QPoint naStredu(const QWidget& form, const QScreen& screen);

}  // namespace zorvely
