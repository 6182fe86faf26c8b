#include "ui/status_line.h"

#include <QEvent>
#include <QStatusBar>

namespace zorvely {

StavovyRadek::StavovyRadek(QStatusBar* radek)
    : QObject(radek), radek_(radek), nazev_(radek->accessibleName()) {
  radek->window()->installEventFilter(this);
}

void StavovyRadek::oznam(const QString& text) {
  radek_->showMessage(text);
  pojmenuj(text.isEmpty() ? nazev_ : text);
}

void StavovyRadek::vymaz() {
  radek_->clearMessage();
  pojmenuj(nazev_);
}

bool StavovyRadek::eventFilter(QObject* watched, QEvent* event) {
  return watched == radek_->window() && event->type() == QEvent::StatusTip;
}

void StavovyRadek::pojmenuj(const QString& nazev) {
  if (radek_->accessibleName() == nazev) {
    return;
  }
  // Qt 6.4 has no announcement event; a new name reaches assistive
  // technology at once, in the NameChanged event that Qt sends for it.
  radek_->setAccessibleName(nazev);
}

}  // namespace zorvely
