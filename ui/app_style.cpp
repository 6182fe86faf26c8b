/*
 * A proxy over the platform's style answers one hint itself, the layout of dialog buttons, and
 * passes the rest on to the style beneath, so the remaining look and behaviour stay the desktop's.
 */
#include "ui/app_style.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QProxyStyle>

namespace zorvely {
namespace {

class StylAplikace final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_DialogButtonLayout) {
      return QDialogButtonBox::WinLayout;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void pouzijStylAplikace() {
  QApplication::setStyle(new StylAplikace);  // the application takes ownership
}

}  // namespace zorvely
