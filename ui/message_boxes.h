#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace zorvely {

// The application's title: the program file's name without its folder and
// without everything from its first full stop on, every letter after the
// first in lower case ("/opt/ZORVELY.bin" gives "Zorvely").
QString titulAplikace(const QString& programFile);
// The title of this program, from its own file name.
QString titulAplikace();

// A plain message: no icon, the application's title, one OK button that Enter
// and Escape also press.
void ukazZpravu(QWidget* parent, const QString& text);

// A failure: the error icon, the application's title, one OK button.
void ukazChybu(QWidget* parent, const QString& text);

enum class Odpoved { ano, ne, zrusit };

// "Uložit změny?" with Ano / Ne / Zrušit; Ano is the default, Escape and
// closing the box answer Zrušit.
Odpoved otazkaUlozitZmeny(QWidget* parent);

// "Opravdu konec?" with Ano / Ne; Ano is the default, Escape and closing the
// box answer Ne.
bool otazkaOpravduKonec(QWidget* parent);

// What the command would do with the file it asks about: "Nový" empties it,
// "Uložit jako..." writes the working file's records over it.
enum class NaMiste { vyprazdnit, prepsat };

// "Soubor „novy.dat“ obsahuje 3 závodníky. Opravdu ho vyprázdnit?" (for a file
// shorter than one record, that it holds no competitor but is not empty;
// "přepsat" for a file to be written over) with Ano / Ne; Ne is the default,
// and Escape and closing the box answer it.
bool otazkaVyprazdnit(QWidget* parent, const QString& soubor, std::uint64_t zavodniku,
                      NaMiste co = NaMiste::vyprazdnit);

// "1 závodníka", "2 závodníky" to "4 závodníky", "5 závodníků" and on, as
// after "obsahuje".
QString pocetZavodniku(std::uint64_t n);

// A warning: the warning icon, the application's title, one OK button.
void ukazVarovani(QWidget* parent, const QString& text);

}  // namespace zorvely
