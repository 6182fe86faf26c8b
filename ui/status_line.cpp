#include "ui/status_line.h"

#include <QEvent>
#include <QStatusBar>
#include <algorithm>

namespace zorvely {

StavovyRadek::StavovyRadek(QStatusBar* radek)
    : QObject(radek), radek_(radek), nazev_(radek->accessibleName()) {
  radek->window()->installEventFilter(this);
}

// The name first: the status bar tells a screen reader of its new message
// itself, and must not tell it the text before.
void StavovyRadek::oznam(const QString& text, const QString& zobrazeny) {
  pojmenuj(text);
  // A tooltip reads markup in its text: it goes in escaped, so that names
  // show as typed, their spaces kept.
  radek_->setToolTip(QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() +
                     QStringLiteral("</p>"));
  // Without a description of its own, a screen reader would be given the
  // tooltip's markup.
  radek_->setAccessibleDescription(text);
  radek_->showMessage(zobrazeny);
}

void StavovyRadek::vymaz() {
  pojmenuj(nazev_);
  radek_->setToolTip({});
  radek_->setAccessibleDescription({});
  radek_->clearMessage();
}

QString StavovyRadek::text() const {
  return radek_->accessibleDescription();
}

int StavovyRadek::sirka() const {
  // The bar draws its message inside its margins, beside the size grip.
  constexpr int kOkrajeAUchyt = 32;
  return std::max(0, radek_->contentsRect().width() - kOkrajeAUchyt);
}

QFontMetrics StavovyRadek::pismo() const {
  return radek_->fontMetrics();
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
