/*
 * Event filters change what certain keys do in edit fields, and a helper empties a field's own
 * undo history. Each filter is a child of the form, window or field it serves, so Qt deletes it
 * along with that widget. Returning true keeps an event from the widget, and returning false lets
 * it go on as usual.
 */
#include "ui/field_keys.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace zorvely {
namespace {

class ZkratkaOznaciText final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Shortcut) {
      if (const auto* popisek = qobject_cast<QLabel*>(watched)) {
        if (auto* pole = qobject_cast<QLineEdit*>(popisek->buddy())) {
          pole->selectAll();
        }
      }
    }
    return false;  // the label moves the focus as before
  }
};

class KlavesyHistorieVPoli final : public QObject {
 public:
  KlavesyHistorieVPoli(QObject* parent, const QAction* zpet, const QAction* znovu)
      : QObject(parent), zpet_(zpet), znovu_(znovu) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt offers a key to the focused widget as ShortcutOverride before it looks for shortcuts, and
    // a line edit claims its undo and redo keys there. Returning true keeps the offer from the
    // field.
    if (event->type() != QEvent::ShortcutOverride) {
      return false;
    }
    // The cast is unchecked, so this filter may be installed on line edits only.
    const auto* pole = static_cast<const QLineEdit*>(watched);
    const QKeySequence klavesa(static_cast<QKeyEvent*>(event)->keyCombination());
    // With zpet enabled on Ctrl+Z, a field that has typing to undo gives poleMuze true and keeps
    // the key; a field with none gives it up to the window.
    const auto okna = [&](const QAction* a, bool poleMuze) {
      return a->isEnabled() && a->shortcuts().contains(klavesa) && !poleMuze;
    };
    // Not accepted: the window's shortcut takes the key.
    return okna(zpet_, pole->isUndoAvailable()) || okna(znovu_, pole->isRedoAvailable());
  }

 private:
  const QAction* zpet_;
  const QAction* znovu_;
};

class AltNepise final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) {
      return false;
    }
    const auto* klavesa = static_cast<const QKeyEvent*>(event);
    // AltGr types: Windows reports it as Ctrl+Alt, X11 with the group
    // switch, also with Alt where the keymap puts AltGr on Alt's modifier.
    const auto alt =
        klavesa->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::GroupSwitchModifier);
    const QString text = klavesa->text();
    // Alt must be the only one of the three held. Shift is not in the mask, so Alt+Shift+U is
    // swallowed too, while Alt+Left has no printable text and passes.
    return alt == Qt::AltModifier && !text.isEmpty() && text.front().isPrint();
  }
};

}  // namespace

void zkratkyOznacujiText(QWidget* form) {
  auto* oznaceni = new ZkratkaOznaciText(form);
  for (QLabel* popisek : form->findChildren<QLabel*>()) {
    if (qobject_cast<QLineEdit*>(popisek->buddy()) != nullptr) {
      popisek->installEventFilter(oznaceni);
    }
  }
}

void historieVPolich(const std::array<QLineEdit*, 5>& pole, const QAction* zpet,
                     const QAction* znovu) {
  // One filter serves all five fields. It keeps the two actions as plain pointers, so they must
  // live as long as it handles events.
  auto* filtr = new KlavesyHistorieVPoli(pole.front()->window(), zpet, znovu);
  for (QLineEdit* p : pole) {
    p->installEventFilter(filtr);
  }
}

void altNepise(QWidget* pole) {
  pole->installEventFilter(new AltNepise(pole));
}

void zapomenPsani(QLineEdit* pole) {
  // Setting a field's text clears its history.
  const int kurzor = pole->cursorPosition();
  // Read before setText, which drops the selection and moves the cursor; -1 means that nothing is
  // selected.
  const int od = pole->selectionStart();
  const int delka = pole->selectionLength();
  pole->setText(pole->text());
  if (od < 0) {
    pole->setCursorPosition(kurzor);
  } else if (kurzor == od) {
    // The cursor stood at the start, so the selection is made backwards: 2 to 5 with the cursor at
    // 2 becomes setSelection(5, -3).
    pole->setSelection(od + delka, -delka);
  } else {
    pole->setSelection(od, delka);
  }
}

}  // namespace zorvely
