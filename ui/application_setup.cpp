#include "ui/application_setup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QProxyStyle>
#include <QTranslator>
#include <clocale>
#include <cstring>

#include <langinfo.h>

#include "ui/file_sizes.h"
#include "ui/icon_on_use.h"
#include "ui/program_icon.h"
#include "ui/typed_ahead.h"

namespace zorvely {
namespace {

class StylAplikace final : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton) {
      return QProxyStyle::standardIcon(icon, option, widget);
    }
    // Read when drawn: the menu bar asks for the arrow of its overflow
    // button, which shows only when the bar is too narrow, and reading the
    // first icon makes Qt load and ask every image plugin it has,
    // milliseconds at start-up. The option and the widget may be gone by the
    // time the icon is read; the arrows depend on neither. So may the style,
    // should another be set.
    return ikonaPriPouziti([zaklad = QPointer<QStyle>(baseStyle()), icon] {
      return zaklad != nullptr ? zaklad->standardIcon(icon) : QIcon();
    });
  }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_DialogButtonLayout) {
      return QDialogButtonBox::WinLayout;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// The few texts of Qt's file and print dialogs that its Czech translation
// leaves in English or gets wrong, and those whose access key it gives twice.
struct Doplnek {
  const char* context;
  const char* sourceText;
  const char* cesky;
};
constexpr Doplnek kDoplnky[] = {
    {"QAbstractFileIconProvider", "Folder", "Složka"},
    {"QAbstractFileIconProvider", "File Folder", "Složka"},
    {"QAbstractFileIconProvider", "File", "Soubor"},
    {"QAbstractFileIconProvider", "Drive", "Jednotka"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Oboustranný tisk"},
    {"QPrintSettingsOutput", "Off", "Vypnuto"},
    {"QPrintSettingsOutput", "Long side binding", "Vazba na delší straně"},
    {"QPrintSettingsOutput", "Short side binding", "Vazba na kratší straně"},
    {"QPrintSettingsOutput", "Pages", "Strany"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers "
     "separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Zadejte strany nebo rozsahy oddělené čárkami. Rozsah tvoří dvě čísla spojená "
     "spojovníkem. Např. 3,5-7,9 vytiskne strany 3, 5, 6, 7 a 9."},
    // Qt's Czech has "Tisk oblasti" (printing of an area) and "Zaměření" (aim).
    {"QPrintSettingsOutput", "Print range", "Rozsah tisku"},
    {"QPageSetupWidget", "Orientation", "Orientace"},
    // The printer's properties, behind the print dialog's "Vlastnosti".
    {"QPrintPropertiesWidget", "Advanced", "Pokročilé"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Některé volby si odporují. Opravte je, prosím."},
    // "&Podtrhnout" in the font dialog, beside "&Písmo".
    {"QFontDialog", "&Underline", "Podtr&hnout"},
    // "&Nastavení" in the print dialog, beside "&Název:".
    {"QPrintDialog", "&Options >>", "N&astavení >>"},
    {"QPrintDialog", "&Options <<", "N&astavení <<"},
};

class DoplnekPrekladu final : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    for (const Doplnek& d : kDoplnky) {
      if (qstrcmp(context, d.context) == 0 && qstrcmp(sourceText, d.sourceText) == 0) {
        return QString::fromUtf8(d.cesky);
      }
    }
    return {};
  }
};

}  // namespace

void nastavProstredi() {
  // The C library takes the user's locale now, as Qt would; the application
  // object's own setlocale then keeps it unless Czech is installed. Without
  // this, a missing Czech locale would leave the C library in "C", and X
  // would get window titles it cannot read.
  std::setlocale(LC_ALL, "");
  // Qt hands X the titles' UTF-8 for the C library to convert; in the C
  // locale (or another that is not UTF-8) it would take them for Latin-1.
  // C.UTF-8 is always there on Debian.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  // LC_ALL wins over every other locale variable when Qt reads them.
  qputenv("LC_ALL", "cs_CZ.UTF-8");
}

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
  // Installed last, so asked first; it answers only what the translation lacks.
  QCoreApplication::installTranslator(new DoplnekPrekladu(qApp));
  ceskeVelikostiVsude(qApp);
  QApplication::setStyle(new StylAplikace);  // the application takes ownership
  // The taskbar's icon; the desktop entry's name lets a Wayland desktop
  // find the icon and the program's name there too.
  QApplication::setWindowIcon(ikonaProgramu());
  QGuiApplication::setDesktopFileName(QStringLiteral("zorvely"));
  sledujPsani();
}

}  // namespace zorvely
