#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QValidator>

class QLineEdit;

namespace zorvely {

// A name field takes only what the race file stores: at most 20 characters,
// each one Windows-1250 holds. A character it refuses, typed or pasted, is
// named in a hint below the field until the next key; so is typing or a
// paste beyond the 20 characters.
void omezPoleJmena(QLineEdit* pole);

// Whether Windows-1250 holds the character.
bool lzeUlozit(char32_t znak);

// The hint for the refused characters, each named once, in order:
// "Znak „Ø“ nelze v závodním souboru uložit."
QString textNapovedy(const QStringList& odmitnute);

// Keeps of a name only the characters Windows-1250 holds, a letter typed as a
// base letter and a combining mark composed first. Of a paste of mixed text
// the characters it holds stay, as when the same text is typed.
class ZnakyJmena final : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;

  State validate(QString& input, int& pos) const override;

 signals:
  // Characters just taken out of the field, each once.
  void odmitnuto(const QStringList& znaky) const;
};

// The hint below a name field, shaped like a tooltip; it goes with the next
// key in the field, with the field's focus and when the window moves.
class NapovedaPole final : public QLabel {
  Q_OBJECT

 public:
  explicit NapovedaPole(QLineEdit* pole);

  void ukaz(const QString& text);
  void skryj();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QLineEdit* pole_;
};

}  // namespace zorvely
