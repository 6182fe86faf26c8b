/*
 * One font for a whole form is found by trial: a size is set, the texts are measured against the
 * boxes the style leaves them, and the size drops a pixel at a time until they fit. The title is
 * fitted afterwards, in bold, from its own starting size. Controls need their texts and geometry
 * before the call, as nothing is measured again later.
 */
#include "ui/form_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

namespace zorvely {
namespace {

constexpr int kPixelyFormulare = 11;  // Tahoma 8 pt at 96 dpi
constexpr int kNejmensi = 7;

bool vejdeSe(const QFont& font, const QString& text, const QRect& box, int okraj = 0) {
  const QFontMetrics fm(font);
  const QRect r = fm.boundingRect(QRect(), Qt::TextSingleLine, text);
  // The margin counts on both sides: a text 96 px wide with okraj 2 needs a box of 100.
  return r.width() + 2 * okraj <= box.width() && fm.height() <= box.height();
}

// Whether the text of w (a label, button or line edit) fits inside its box.
bool textSeVejde(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    return vejdeSe(label->font(), label->text(), label->contentsRect());
  }
  if (const auto* button = qobject_cast<const QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect box =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return vejdeSe(button->font(), button->text(), box);
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    // A field without a frame loses no room to one, so its line width is 0.
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect box = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // QLineEdit keeps 2 px of its own on each side of the text.
    return vejdeSe(edit->font(), edit->text(), box, 2);
  }
  // Other widgets count as fitting and never hold the size down.
  return true;
}

bool vseSeVejde(const QWidget* form, const QLabel* title) {
  const auto widgets = form->findChildren<QWidget*>();
  for (const QWidget* w : widgets) {
    // The title has its own size later, and widgets in other windows below this form are not its
    // concern.
    if (w != title && w->window() == form && !textSeVejde(w)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void pouzijPismoFormulare(QWidget* form, QLabel* title, int titlePixels) {
  form->ensurePolished();
  const bool tahoma = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
  QFont font = tahoma ? QFont(QStringLiteral("Tahoma")) : QApplication::font();
  for (int px = kPixelyFormulare; px >= kNejmensi; --px) {
    font.setPixelSize(px);
    // Set before measuring, because the controls inherit their font from the form. If no size
    // fits, the last one tried, 7 px, stays.
    form->setFont(font);
    if (tahoma || vseSeVejde(form, title)) {
      break;
    }
  }
  if (title != nullptr) {
    QFont bold = font;
    bold.setBold(true);
    // A titlePixels below 7, such as the default 0, skips the loop, and the title keeps the font
    // it has.
    for (int px = titlePixels; px >= kNejmensi; --px) {
      bold.setPixelSize(px);
      title->setFont(bold);
      if (tahoma || textSeVejde(title)) {
        break;
      }
    }
  }
}

}  // namespace zorvely
