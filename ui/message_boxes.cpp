/*
 * Builds the program's modal message boxes and the Czech texts some of them show. Messages with a
 * single button go through jednoTlacitko() and questions through otazka(), which turns whatever
 * ends the box into one of its buttons. The public functions choose the icon, wording, default and
 * escape button, and translate the answer for the caller. Each call blocks until its box is
 * closed.
 */
#include "ui/message_boxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

#include "ui/typed_ahead.h"

namespace zorvely {
namespace {

// The title Windows gives its confirmation boxes, in Czech.
const QString kTitulPotvrzeni = QStringLiteral("Potvrzení");

void jednoTlacitko(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, titulAplikace(), text, QMessageBox::Ok, parent);
  // Without this Qt would guess the format, and a text that looks like markup would not be shown
  // as written.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  // Declared after the box, so it is in place before exec() and is destroyed before the box it
  // points to.
  const BezPsaniPredem bezPsani(&box);
  box.exec();
}

QMessageBox::StandardButton otazka(QWidget* parent, const QString& text,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton escape,
                                   QMessageBox::StandardButton vychozi = QMessageBox::Yes) {
  QMessageBox box(QMessageBox::Question, kTitulPotvrzeni, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(vychozi);
  box.setEscapeButton(escape);
  const BezPsaniPredem bezPsani(&box);
  box.exec();
  // Closing the box from its frame also ends up at the escape button.
  auto* clicked = box.clickedButton();
  // With no clicked button to report, the answer is the escape button, so callers always get a
  // definite choice.
  return clicked ? box.standardButton(clicked) : escape;
}

}  // namespace

QString titulAplikace(const QString& programFile) {
  QString name = QFileInfo(programFile).fileName();
  // A name without a full stop stays whole; one that starts with a full stop leaves an empty
  // title.
  name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
  // The first letter keeps its case: "zorvely.bin" gives "zorvely", not "Zorvely".
  return name.left(1) + name.mid(1).toLower();
}

QString titulAplikace() {
  // Worked out once, at the first call, and kept; the application object must exist by then, as Qt
  // takes the path from it.
  static const QString titul = titulAplikace(QCoreApplication::applicationFilePath());
  return titul;
}

void ukazZpravu(QWidget* parent, const QString& text) {
  jednoTlacitko(parent, QMessageBox::NoIcon, text);
}

void ukazChybu(QWidget* parent, const QString& text) {
  jednoTlacitko(parent, QMessageBox::Critical, text);
}

Odpoved otazkaUlozitZmeny(QWidget* parent) {
  switch (otazka(parent, QStringLiteral("Uložit změny?"),
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return Odpoved::ano;
    case QMessageBox::No:
      return Odpoved::ne;
    // Anything but a clear yes or no counts as cancelling.
    default:
      return Odpoved::zrusit;
  }
}

bool otazkaOpravduKonec(QWidget* parent) {
  return otazka(parent, QStringLiteral("Opravdu konec?"), QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) == QMessageBox::Yes;
}

QString pocetZavodniku(std::uint64_t n) {
  // The whole number decides, not its last digit: 3 takes "závodníky", while 0 and 22 take
  // "závodníků".
  const char* tvar = n == 1 ? "závodníka" : (n >= 2 && n <= 4 ? "závodníky" : "závodníků");
  // Grouped in thousands, as Czech writes long numbers and as the file
  // dialogs write sizes.
  return QLocale().toString(static_cast<qulonglong>(n)) + u' ' + QString::fromUtf8(tvar);
}

bool otazkaVyprazdnit(QWidget* parent, const QString& soubor, std::uint64_t zavodniku, NaMiste co) {
  // The wording for zero says that the file is not empty, so ask only about files that hold some
  // bytes.
  const QString obsah = zavodniku == 0
                            ? QStringLiteral(" neobsahuje žádného závodníka, ale není prázdný")
                            : QStringLiteral(" obsahuje ") + pocetZavodniku(zavodniku);
  const QString text = QStringLiteral("Soubor „") + soubor + u'“' + obsah +
                       (co == NaMiste::prepsat ? QStringLiteral(". Opravdu ho přepsat?")
                                               : QStringLiteral(". Opravdu ho vyprázdnit?"));
  // No is both the escape and the default button, so pressing Enter at once leaves the answer
  // false.
  return otazka(parent, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                QMessageBox::No) == QMessageBox::Yes;
}

void ukazVarovani(QWidget* parent, const QString& text) {
  jednoTlacitko(parent, QMessageBox::Warning, text);
}

}  // namespace zorvely
