#include "ui/name_fields.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QToolTip>
#include <algorithm>

#include "racelist/cp1250.h"
#include "racelist/record.h"

namespace zorvely {
namespace {

// The character at s[i], a surrogate pair taken whole.
QString znakNa(const QString& s, qsizetype i) {
  const bool par = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate();
  return s.mid(i, par ? 2 : 1);
}

// The characters of s that Windows-1250 holds; the others are added to
// odmitnute, each once.
QString ponechane(const QString& s, QStringList& odmitnute) {
  QString vysledek;
  vysledek.reserve(s.size());
  for (qsizetype i = 0; i < s.size();) {
    const QString znak = znakNa(s, i);
    i += znak.size();
    if (lzeUlozit(znak.toUcs4().value(0))) {
      vysledek += znak;
    } else if (!odmitnute.contains(znak)) {
      odmitnute << znak;
    }
  }
  return vysledek;
}

// A refused character as the hint shows it: a combining mark on a dotted
// circle, an invisible one by its code.
QString ukazatelny(const QString& znak) {
  const char32_t c = znak.toUcs4().value(0);
  if (QChar::isMark(c)) {
    return QStringLiteral("„\u25CC") + znak + QStringLiteral("“");
  }
  if (!QChar::isPrint(c) || QChar::isSpace(c)) {
    return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
  }
  return QStringLiteral("„") + znak + QStringLiteral("“");
}

// The field's next key ends the hint, before the field takes it (a refused
// character shows its hint anew); a modifier on its own is no key yet. The
// field losing the focus, and the window moving or going, end it too.
bool konciNapovedu(bool vPoli, const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress: {
      const int klavesa = static_cast<const QKeyEvent&>(event).key();
      const bool modifikator =
          (klavesa >= Qt::Key_Shift && klavesa <= Qt::Key_ScrollLock) || klavesa == Qt::Key_AltGr;
      return vPoli && !modifikator;
    }
    case QEvent::FocusOut:
      return vPoli;
    case QEvent::Hide:
    case QEvent::Move:
      return true;
    default:
      return false;
  }
}

// Text for the field: what the file holds of it, a combining mark composed
// into its letter first.
QString ocisteny(const QString& vstup, QStringList& odmitnute) {
  return ponechane(vstup.normalized(QString::NormalizationForm_C), odmitnute);
}

// Every way text comes into the field (a key, Ctrl+V, the context menu, the
// middle mouse button, a drop, an input method) gives it only what the file
// holds, before the field sees it: the field's limit of 20 then counts only
// what stays, and the field's own history of typing stays whole (the
// validator's cleaning, which stays as the last guard, sets the text anew
// and so forgets it). A paste is one step of that history, as Qt's own is.
class VlozeniDoPole final : public QObject {
 public:
  VlozeniDoPole(QLineEdit* pole, NapovedaPole* napoveda)
      : QObject(pole), pole_(pole), napoveda_(napoveda) {
    pole->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (pole_->isReadOnly() || predavam_) {
      return false;
    }
    switch (event->type()) {
      case QEvent::MouseButtonRelease:
        // The middle button pastes the selection where the desktop has one;
        // its press has put the cursor where it was clicked.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection()) {
          const QString vyber = QGuiApplication::clipboard()->text(QClipboard::Selection);
          pole_->deselect();
          return vloz(vyber, true);
        }
        return false;
      case QEvent::Drop:
        return predejOcistene(static_cast<QDropEvent*>(event));
      case QEvent::InputMethod:
        return predejOcistene(static_cast<QInputMethodEvent*>(event));
      default:
        break;
    }
    if (event->type() == QEvent::ContextMenu) {
      // The menu's paste goes the way of Ctrl+V. Its item is told by its
      // text: a disconnection by the slot's address does not find the
      // connection Qt's library made.
      QMenu* nabidka = pole_->createStandardContextMenu();
      nabidka->setAttribute(Qt::WA_DeleteOnClose);
      const QString vlozit = QCoreApplication::translate("QLineEdit", "&Paste");
      for (QAction* akce : nabidka->actions()) {
        if (akce->text() == vlozit || akce->text().startsWith(vlozit + u'\t')) {
          akce->disconnect(pole_);
          connect(akce, &QAction::triggered, this, [this] {
            if (!vloz(QGuiApplication::clipboard()->text(), true)) {
              pole_->paste();
            }
          });
        }
      }
      nabidka->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    if (event->type() != QEvent::KeyPress) {
      return false;
    }
    const auto* klavesa = static_cast<QKeyEvent*>(event);
    if (klavesa->matches(QKeySequence::Paste)) {
      return vloz(QGuiApplication::clipboard()->text(), true);
    }
    return vloz(klavesa->text(), false);
  }

 private:
  // Puts into the field what the file holds of text typed or pasted (and
  // shows the hint for the rest); false where the field is to take it as it
  // comes.
  bool vloz(const QString& vstup, bool vlozeni) {
    // A leading combining mark belongs to the letter before it, which only
    // the validator sees; a key's control character (Enter, Tab, Ctrl+A) is
    // a command, not text.
    if (vstup.isEmpty() || QChar::isMark(vstup.toUcs4().value(0)) ||
        (!vlozeni && !std::all_of(vstup.begin(), vstup.end(),
                                  [](QChar c) { return c.isPrint() || c.isSurrogate(); }))) {
      return false;
    }
    QStringList odmitnute;
    const QString text = ocisteny(vstup, odmitnute);
    // Beyond its 20 characters the field takes nothing, and the organiser
    // is told so rather than find the name cut later.
    const qsizetype volno =
        pole_->maxLength() - (pole_->text().size() - pole_->selectedText().size());
    const bool dlouhy = text.size() > volno;
    if (!vlozeni && odmitnute.isEmpty() && !dlouhy) {
      return false;  // typed as the field types it
    }
    napoveda_->skryj();  // the key ends an earlier hint
    // A step of its own, as Qt's paste is: a move of the cursor ends the
    // typing before it in the field's history (making a selection moved it).
    if (vlozeni && !pole_->hasSelectedText() && pole_->cursorPosition() > 0) {
      const int kurzor = pole_->cursorPosition();
      pole_->setCursorPosition(kurzor - 1);
      pole_->setCursorPosition(kurzor);
    }
    if (!text.isEmpty()) {
      pole_->insert(text);
    }
    QStringList vety;
    if (!odmitnute.isEmpty()) {
      vety << textNapovedy(odmitnute);
    }
    if (dlouhy) {
      vety << QStringLiteral("Do závodního souboru se vejde nejvýše %1 znaků.").arg(kMistoJmena);
    }
    if (!vety.isEmpty()) {
      napoveda_->ukaz(vety.join(u' '));
    }
    return true;
  }

  // A drop keeps Qt's own handling (the place it lands, a move within the
  // field, the drag's cursor) with only the cleaned text in it.
  bool predejOcistene(QDropEvent* event) {
    const QString vstup = event->mimeData()->text();
    QStringList odmitnute;
    const QString text = ocisteny(vstup, odmitnute);
    napoveda_->skryj();  // new text ends an earlier hint, as a key does
    if (text == vstup || QChar::isMark(vstup.toUcs4().value(0))) {
      return false;
    }
    QMimeData ocistena;
    ocistena.setText(text);
    QDropEvent novy(event->position(), event->possibleActions(), &ocistena, event->buttons(),
                    event->modifiers());
    novy.setDropAction(event->dropAction());
    predej(&novy, odmitnute);
    event->setDropAction(novy.dropAction());
    event->setAccepted(novy.isAccepted());
    return true;
  }

  // An input method's committed text is cleaned; what it is still composing
  // is shown as it comes and checked when committed.
  bool predejOcistene(QInputMethodEvent* event) {
    const QString vstup = event->commitString();
    QStringList odmitnute;
    const QString text = ocisteny(vstup, odmitnute);
    // Text committed or being composed is a key; an empty event (a reset
    // after the focus moved) is none and leaves the hint.
    if (!vstup.isEmpty() || !event->preeditString().isEmpty()) {
      napoveda_->skryj();
    }
    if (text == vstup || QChar::isMark(vstup.toUcs4().value(0))) {
      return false;
    }
    QInputMethodEvent novy(event->preeditString(), event->attributes());
    novy.setCommitString(text, event->replacementStart(), event->replacementLength());
    predej(&novy, odmitnute);
    return true;
  }

  void predej(QEvent* novy, const QStringList& odmitnute) {
    predavam_ = true;
    QCoreApplication::sendEvent(pole_, novy);
    predavam_ = false;
    if (!odmitnute.isEmpty()) {
      napoveda_->ukaz(textNapovedy(odmitnute));
    }
  }

  QLineEdit* pole_;
  NapovedaPole* napoveda_;
  bool predavam_ = false;  // the cleaned event on its way to the field
};

}  // namespace

bool lzeUlozit(char32_t znak) {
  static const QSet<char32_t> horniPolovina = [] {
    QSet<char32_t> znaky;
    for (int b = 0x80; b <= 0xFF; ++b) {
      if (const char32_t c = znak1250(static_cast<std::uint8_t>(b)); c != 0xFFFD) {
        znaky.insert(c);
      }
    }
    return znaky;
  }();
  return znak < 0x80 || horniPolovina.contains(znak);
}

QString textNapovedy(const QStringList& odmitnute) {
  QStringList nazvy;
  for (const QString& znak : odmitnute) {
    nazvy << ukazatelny(znak);
  }
  const QString posledni = nazvy.takeLast();
  const QString vycet = nazvy.isEmpty()
                            ? posledni
                            : nazvy.join(QStringLiteral(", ")) + QStringLiteral(" a ") + posledni;
  return (odmitnute.size() == 1 ? QStringLiteral("Znak ") : QStringLiteral("Znaky ")) + vycet +
         QStringLiteral(" nelze v závodním souboru uložit.");
}

QValidator::State ZnakyJmena::validate(QString& input, int& pos) const {
  // Windows-1250 has the composed letter, not the combining mark. The text on
  // each side of the insertion point is cleaned on its own, so that the point
  // stays just after what was typed.
  QStringList odmitnute;
  const QString pred = ocisteny(input.left(pos), odmitnute);
  const QString za = ocisteny(input.mid(pos), odmitnute);
  if (const QString vysledek = pred + za; vysledek != input) {
    input = vysledek;
    pos = static_cast<int>(pred.size());
  }
  if (!odmitnute.isEmpty()) {
    emit odmitnuto(odmitnute);
  }
  return Acceptable;
}

NapovedaPole::NapovedaPole(QLineEdit* pole)
    : QLabel(pole, Qt::ToolTip | Qt::BypassGraphicsProxyWidget), pole_(pole) {
  setObjectName(QStringLiteral("napoveda"));
  setTextFormat(Qt::PlainText);
  // It looks like a tooltip, and like one it never takes the focus.
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setPalette(QToolTip::palette());
  setAutoFillBackground(true);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMargin(2);
  setAttribute(Qt::WA_ShowWithoutActivating);
  pole->installEventFilter(this);
  pole->window()->installEventFilter(this);
}

void NapovedaPole::ukaz(const QString& text) {
  setText(text);
  adjustSize();
  move(pole_->mapToGlobal(QPoint(0, pole_->height())));
  show();
  // Spoken as the field's description by a screen reader.
  pole_->setAccessibleDescription(text);
}

void NapovedaPole::skryj() {
  if (isVisible()) {
    hide();
    pole_->setAccessibleDescription({});
  }
}

bool NapovedaPole::eventFilter(QObject* watched, QEvent* event) {
  if (konciNapovedu(watched == pole_, *event)) {
    skryj();
  }
  return false;
}

void NapovedaPole::mousePressEvent(QMouseEvent*) {
  hide();
}

void omezPoleJmena(QLineEdit* pole) {
  pole->setMaxLength(static_cast<int>(kMistoJmena));
  auto* znaky = new ZnakyJmena(pole);
  pole->setValidator(znaky);
  auto* napoveda = new NapovedaPole(pole);
  new VlozeniDoPole(pole, napoveda);
  QObject::connect(
      znaky, &ZnakyJmena::odmitnuto, napoveda,
      [napoveda](const QStringList& odmitnute) { napoveda->ukaz(textNapovedy(odmitnute)); });
}

}  // namespace zorvely
