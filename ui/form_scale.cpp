#include "ui/form_scale.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "ui/listing_model.h"

namespace zorvely {
namespace {

constexpr int kPixelyNavrhu = 11;  // Tahoma 8 pt at 96 dpi
constexpr int kVyskaRadku = 13;
// The room for a form's client area on a 1366 × 768 screen: its width less
// the window frame's two sides of 8 px, its height less a panel of 40 px
// and the frame with its title bar of about 40 px.
constexpr int kSirkaMista = 1366 - 2 * 8;
constexpr int kVyskaMista = 768 - 40 - 40;
// The factors tried for one text size step by this much.
constexpr double kKrok = 0.01;
// Adding up steps of kKrok misses a bound by rounding; a factor within this
// of the largest still counts as within it.
constexpr double kZaokrouhleni = 1e-9;

const char* const kNavrh = "zorvelyNavrh";
const char* const kMeritko = "zorvelyMeritko";

// The widget the controls are placed in.
QWidget* klient(QWidget* form) {
  if (auto* okno = qobject_cast<QMainWindow*>(form)) {
    return okno->centralWidget();
  }
  return form;
}

QList<QWidget*> ovladace(QWidget* form) {
  return klient(form)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

void zapamatujNavrh(QWidget* form) {
  if (form->property(kNavrh).isValid()) {
    return;
  }
  form->setProperty(kNavrh, QRect(QPoint(), form->size()));
  for (QWidget* w : ovladace(form)) {
    w->setProperty(kNavrh, w->geometry());
  }
}

// Edges are scaled rather than sizes, so that controls that touch in the
// design still touch.
QRect zvetsi(const QRect& r, double s) {
  const int x = qRound(r.x() * s);
  const int y = qRound(r.y() * s);
  return QRect(x, y, qRound((r.x() + r.width()) * s) - x, qRound((r.y() + r.height()) * s) - y);
}

int vyskaRadku(double s) {
  return qRound(kVyskaRadku * s);
}

void rozmisti(QWidget* form, double s) {
  form->resize(zvetsi(navrh(form), s).size());
  for (QWidget* w : ovladace(form)) {
    w->setGeometry(zvetsi(navrh(w), s));
  }
}

bool vejdeSe(const QFont& font, const QString& text, const QRect& box, int okraj = 0) {
  const QFontMetrics fm(font);
  return fm.horizontalAdvance(text) + 2 * okraj <= box.width() && fm.height() <= box.height();
}

// The text as drawn: an access key's "&" becomes the underline of the next
// letter and takes no room; "&&" is drawn as one "&".
QString nakreslenyText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == u'&' && i + 1 < text.size()) {
      ++i;
    }
    out += text.at(i);
  }
  return out;
}

// Whether the text of w (a label, button, line edit or the rows of a list)
// fits inside its box.
bool textSeVejde(const QWidget* w, int radek) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    return vejdeSe(label->font(), nakreslenyText(label->text()), label->contentsRect());
  }
  if (const auto* button = qobject_cast<const QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect box =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return vejdeSe(button->font(), nakreslenyText(button->text()), box);
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect box = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // QLineEdit keeps 2 px of its own on each side of the text.
    return vejdeSe(edit->font(), edit->text(), box, 2);
  }
  if (const auto* list = qobject_cast<const QListView*>(w)) {
    return QFontMetrics(list->font()).height() <= radek;
  }
  return true;
}

bool vseSeVejde(QWidget* form, const QLabel* title, int radek) {
  const auto widgets = ovladace(form);
  return std::all_of(widgets.begin(), widgets.end(),
                     [&](const QWidget* w) { return w == title || textSeVejde(w, radek); });
}

// The largest factor at which every form fits the screen's room; at least 1,
// as the design itself is what a form shows at the least.
double nejvetsiMeritko(const QList<Formular>& formy) {
  double nejvic = std::numeric_limits<double>::infinity();
  for (const Formular& f : formy) {
    f.form->ensurePolished();
    zapamatujNavrh(f.form);
    const QSize velikost = navrh(f.form).size();
    nejvic = std::min(
        {nejvic, double(kSirkaMista) / velikost.width(), double(kVyskaMista) / velikost.height()});
  }
  return std::max(1.0, nejvic);
}

void rozmistiVse(const QList<Formular>& formy, double s) {
  for (const Formular& f : formy) {
    rozmisti(f.form, s);
  }
}

// Whether every text of every form fits its box at factor s; the titles are
// fitted afterwards, so they do not count.
bool vseSeVejdeVsude(const QList<Formular>& formy, double s) {
  return std::all_of(formy.begin(), formy.end(), [&](const Formular& f) {
    return vseSeVejde(f.form, f.titulek, vyskaRadku(s));
  });
}

// Lays the forms out at the factors from `od` up to `nejvic`, a step of
// kKrok at a time, until every text fits; returns that factor, or nothing
// (the forms laid out past the last one tried) when none fits.
std::optional<double> prvniMeritkoKdeSeVejde(const QList<Formular>& formy, double od,
                                             double nejvic) {
  for (double s = od; s <= nejvic + kZaokrouhleni; s += kKrok) {
    rozmistiVse(formy, s);
    if (vseSeVejdeVsude(formy, s)) {
      return s;
    }
  }
  return std::nullopt;
}

// The title in the form's font, bold, at its designed height times s, or
// smaller until it fits, but never smaller than the rest of the form's text.
void zmensiTitulek(const Formular& f, const QFont& font, double s) {
  QFont bold = font;
  bold.setBold(true);
  for (int px = qRound(f.pixelyTitulku * s); px >= font.pixelSize(); --px) {
    bold.setPixelSize(px);
    f.titulek->setFont(bold);
    if (textSeVejde(f.titulek, 0)) {
      return;
    }
  }
}

}  // namespace

QFont pismoFormulare() {
  const QFont plocha = QApplication::font();
  QFont font =
      QFontDatabase::hasFamily(QStringLiteral("Tahoma")) ? QFont(QStringLiteral("Tahoma")) : plocha;
  font.setPixelSize(std::max(kPixelyNavrhu, QFontInfo(plocha).pixelSize()));
  return font;
}

double rozvrhniFormulare(const QList<Formular>& formy, const QFont& zaklad) {
  const double nejvic = nejvetsiMeritko(formy);
  // The text sizes tried, largest first: the desktop's, or the largest that
  // the screen's room allows, down to the designed one.
  const int nejvetsiPixely = std::clamp(QFontInfo(zaklad).pixelSize(), kPixelyNavrhu,
                                        int(std::floor(kPixelyNavrhu * nejvic)));

  // For each text size, from the largest, the smallest factor at which every
  // text fits; the first size that has one wins. A text size's own factor
  // (its pixels over the designed 11) is where its search starts.
  QFont font = zaklad;
  std::optional<double> vejdeSe;
  for (int px = nejvetsiPixely; !vejdeSe && px >= kPixelyNavrhu; --px) {
    font.setPixelSize(px);
    for (const Formular& f : formy) {
      f.form->setFont(font);
    }
    vejdeSe = prvniMeritkoKdeSeVejde(formy, double(px) / kPixelyNavrhu, nejvic);
  }
  // Where nothing fits: as roomy as the screen allows, at the smallest text.
  const double s = vejdeSe.value_or(nejvic);
  if (!vejdeSe) {
    rozmistiVse(formy, s);
  }

  for (const Formular& f : formy) {
    for (QWidget* w : ovladace(f.form)) {
      if (auto* list = qobject_cast<QListView*>(w)) {
        nastavVyskuRadku(list, vyskaRadku(s));
      }
    }
    if (f.titulek != nullptr) {
      zmensiTitulek(f, font, s);
    }
    f.form->setProperty(kMeritko, s);
  }
  return s;
}

double meritko(const QWidget* form) {
  return form->property(kMeritko).isValid() ? form->property(kMeritko).toDouble() : 1.0;
}

QRect navrh(const QWidget* control) {
  return control->property(kNavrh).toRect();
}

QPoint naStredu(const QWidget& form, const QScreen& screen) {
  const QRect volno = screen.availableGeometry();
  const QPoint stred = volno.center() - form.rect().center();
  return {std::max(stred.x(), volno.left()), std::max(stred.y(), volno.top())};
}

}  // namespace zorvely
