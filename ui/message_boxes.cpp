#include "ui/message_boxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace zorvely {
namespace {

// The title Windows gives its confirmation boxes, in Czech.
const QString kTitulPotvrzeni = QStringLiteral("Potvrzení");

void jednoTlacitko(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, titulAplikace(), text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}

QMessageBox::StandardButton otazka(QWidget* parent, const QString& text,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton escape) {
  QMessageBox box(QMessageBox::Question, kTitulPotvrzeni, text, buttons, parent);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(escape);
  box.exec();
  // Closing the box from its frame also ends up at the escape button.
  auto* clicked = box.clickedButton();
  return clicked ? box.standardButton(clicked) : escape;
}

}  // namespace

QString titulAplikace(const QString& programFile) {
  QString name = QFileInfo(programFile).fileName();
  name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
  return name.left(1) + name.mid(1).toLower();
}

QString titulAplikace() {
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
    default:
      return Odpoved::zrusit;
  }
}

bool otazkaOpravduKonec(QWidget* parent) {
  return otazka(parent, QStringLiteral("Opravdu konec?"), QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace zorvely
