#include "ui/application_setup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>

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

void nastavAplikaci() {
  const QLocale cestina(QLocale::Czech, QLocale::CzechRepublic);
  QLocale::setDefault(cestina);
  auto* preklad = new QTranslator(qApp);
  if (preklad->load(cestina, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(preklad);
  } else {
    qWarning("Qt's Czech translation (qtbase_cs.qm) is missing; install qt6-translations-l10n");
  }
  QApplication::setStyle(new StylAplikace);  // the application takes ownership
}

}  // namespace zorvely
