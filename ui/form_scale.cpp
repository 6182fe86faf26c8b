#include "ui/form_scale.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/listing_model.h"

namespace zorvely {
namespace {

// QT_LOGGING_RULES="zorvely.layout.debug=true" shows each layout and what it
// chose, for a report of a window that does not fit its screen.
Q_LOGGING_CATEGORY(lcRozvrh, "zorvely.layout", QtWarningMsg)

constexpr int kPixelyNavrhu = 11;  // Tahoma 8 pt at 96 dpi
constexpr int kVyskaRadku = 13;
// A window's frame: 8 px on each side and 40 px with its title bar; a panel
// of 40 px where the desktop does not take it off the free area itself.
constexpr int kRamBoky = 2 * 8;
constexpr int kRamVyska = 40;
constexpr int kPanel = 40;
// The main window's design counts its menu bar in; the bar itself is Qt's.
constexpr int kMenuNavrhu = 20;
// The room between controls shrinks to this part of its grown size at most.
constexpr double kNejmensiMezery = 0.5;
// The largest factor tried where the room sets no bound.
constexpr double kBezMeze = 8;
// Factors are searched to within this.
constexpr double kPresnost = 0.005;

const char* const kNavrh = "zorvelyNavrh";
const char* const kObsah = "zorvelyObsah";
const char* const kMezery = "zorvelyMezery";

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

// The controls whose text needs their size; a frame, the list and the
// preview's text only surround or scroll what they hold.
bool drziText(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) != nullptr ||
         qobject_cast<const QLineEdit*>(w) != nullptr ||
         qobject_cast<const QPushButton*>(w) != nullptr;
}

// One direction of a form's design: the stretches that controls holding text
// cover, which grow by the text's factor, and the room between them, which
// grows by the factor for room. A designed edge lands where the stretches and
// the room before it put it, so controls that touch in the design still touch
// and none overlaps another that it did not.
class Osa {
 public:
  Osa(std::vector<std::pair<int, int>> useky, int konec) : konec_(konec) {
    std::sort(useky.begin(), useky.end());
    for (const auto& [od, po] : useky) {
      if (!useky_.empty() && od <= useky_.back().second) {
        useky_.back().second = std::max(useky_.back().second, po);
      } else {
        useky_.emplace_back(od, po);
      }
    }
  }

  int obraz(int v, double obsah, double mezery) const {
    const int c = pokryto(v);
    return qRound(obsah * c + mezery * (v - c));
  }
  int konec() const { return konec_; }
  // Designed pixels covered by text, and between, up to the form's end.
  int obsah() const { return pokryto(konec_); }
  int mezery() const { return konec_ - pokryto(konec_); }

 private:
  int pokryto(int v) const {
    int c = 0;
    for (const auto& [od, po] : useky_) {
      c += std::clamp(v, od, po) - od;
    }
    return c;
  }

  std::vector<std::pair<int, int>> useky_;
  int konec_;
};

// A form with its two directions, the pixels of its own that Qt's bars add
// to its height, and its controls with their designed places, read once for
// the many layouts the search tries.
struct Rozmery {
  const Formular* f;
  Osa x, y;
  std::vector<std::pair<QWidget*, QRect>> ovladace;
  int lista = 0;
};

bool jeOkno(const QWidget* form) {
  return qobject_cast<const QMainWindow*>(form) != nullptr;
}

Rozmery rozmery(const Formular& f) {
  std::vector<std::pair<int, int>> sirky, vysky;
  std::vector<std::pair<QWidget*, QRect>> mista;
  for (QWidget* w : ovladace(f.form)) {
    const QRect r = navrh(w);
    mista.emplace_back(w, r);
    if (drziText(w)) {
      sirky.emplace_back(r.left(), r.left() + r.width());
      vysky.emplace_back(r.top(), r.top() + r.height());
    }
  }
  const QSize velikost = navrh(f.form).size();
  const int menu = jeOkno(f.form) ? kMenuNavrhu : 0;
  return {&f, Osa(std::move(sirky), velikost.width()),
          Osa(std::move(vysky), velikost.height() - menu), std::move(mista)};
}

// The menu bar's and the status bar's heights, at the form's font.
int listy(QWidget* form) {
  auto* okno = qobject_cast<QMainWindow*>(form);
  if (okno == nullptr) {
    return 0;
  }
  int px = okno->menuBar()->sizeHint().height();
  if (auto* stav = okno->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    px += stav->sizeHint().height();
  }
  return px;
}

void rozmisti(const Rozmery& r, const QSizeF& obsah, const QSizeF& mezery) {
  QWidget* form = r.f->form;
  form->resize(r.x.obraz(r.x.konec(), obsah.width(), mezery.width()),
               r.y.obraz(r.y.konec(), obsah.height(), mezery.height()) + r.lista);
  for (const auto& [w, n] : r.ovladace) {
    const int x = r.x.obraz(n.left(), obsah.width(), mezery.width());
    const int y = r.y.obraz(n.top(), obsah.height(), mezery.height());
    w->setGeometry(x, y, r.x.obraz(n.left() + n.width(), obsah.width(), mezery.width()) - x,
                   r.y.obraz(n.top() + n.height(), obsah.height(), mezery.height()) - y);
  }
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

// The room the style leaves for the text inside w (a label, button or line
// edit), and the text as drawn there, with the line edit's own margin.
struct Misto {
  QRect box;
  QString text;
  int okraj = 0;
};

std::optional<Misto> mistoProText(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    return Misto{label->contentsRect(), nakreslenyText(label->text())};
  }
  if (const auto* button = qobject_cast<const QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return Misto{button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button),
                 nakreslenyText(button->text())};
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    // QLineEdit keeps 2 px of its own on each side of the text.
    return Misto{edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit),
                 edit->text(), 2};
  }
  return std::nullopt;
}

// The widths the texts take at one font: measuring a text lays it out, and
// the search for a factor asks each text many times.
class SirkyTextu {
 public:
  int operator()(const QWidget* w, const QString& text) {
    const auto [it, nove] = sirky_.try_emplace(w, 0);
    if (nove) {
      it->second = QFontMetrics(w->font()).horizontalAdvance(text);
    }
    return it->second;
  }

 private:
  std::unordered_map<const QWidget*, int> sirky_;
};

bool sirkaSeVejde(const QWidget* w, SirkyTextu& sirky) {
  const auto m = mistoProText(w);
  return !m || sirky(w, m->text) + 2 * m->okraj <= m->box.width();
}

bool vyskaSeVejde(const QWidget* w, int radek) {
  if (qobject_cast<const QListView*>(w) != nullptr) {
    return QFontMetrics(w->font()).height() <= radek;
  }
  const auto m = mistoProText(w);
  return !m || QFontMetrics(w->font()).height() <= m->box.height();
}

int vyskaRadku(double s) {
  return qRound(kVyskaRadku * s);
}

// Whether test holds for every control but the titles, which are fitted
// afterwards.
bool vsude(const std::vector<Rozmery>& formy, const std::function<bool(const QWidget*)>& test) {
  return std::all_of(formy.begin(), formy.end(), [&](const Rozmery& r) {
    return std::all_of(r.ovladace.begin(), r.ovladace.end(), [&](const auto& ovladac) {
      return ovladac.first == r.f->titulek || test(ovladac.first);
    });
  });
}

// The least factor from `od` to `nejvic` at which holds(factor) does, to
// within kPresnost; nothing when it does not hold even at `nejvic`. A larger
// box never makes a text fit less, so halving the range finds it.
std::optional<double> nejmensi(double od, double nejvic, const std::function<bool(double)>& holds) {
  if (od > nejvic) {
    return std::nullopt;
  }
  if (holds(od)) {
    return od;
  }
  if (!holds(nejvic)) {
    return std::nullopt;
  }
  while (nejvic - od > kPresnost) {
    const double s = (od + nejvic) / 2;
    (holds(s) ? nejvic : od) = s;
  }
  return nejvic;
}

// The largest factor for the controls at which the least room between them
// still lets every form fit `misto` in one direction.
double nejvetsiObsah(const std::vector<Rozmery>& formy, const QSize& misto, bool dolu) {
  double nejvic = std::numeric_limits<double>::infinity();
  for (const Rozmery& r : formy) {
    const Osa& osa = dolu ? r.y : r.x;
    const int volno = dolu ? misto.height() - r.lista : misto.width();
    nejvic = std::min(nejvic, volno / (osa.obsah() + kNejmensiMezery * osa.mezery()));
  }
  return nejvic;
}

// The room between controls: as much as the controls' factor, less where
// the form would not fit `misto`, never less than kNejmensiMezery of it.
double mezery(const Osa& osa, double obsah, int volno) {
  if (osa.mezery() == 0) {
    return obsah;
  }
  const double zbyva = (volno - obsah * osa.obsah()) / osa.mezery();
  return std::clamp(zbyva, kNejmensiMezery * obsah, obsah);
}

QSizeF mezeryFormy(const Rozmery& r, const QSizeF& obsah, const QSize& misto) {
  return {mezery(r.x, obsah.width(), misto.width()),
          mezery(r.y, obsah.height(), misto.height() - r.lista)};
}

// Lays every form out as it will stand with these factors for controls, so
// that a text found to fit still fits once the search is over.
void rozmistiVse(const std::vector<Rozmery>& formy, const QSizeF& obsah, const QSize& misto) {
  for (const Rozmery& r : formy) {
    rozmisti(r, obsah, mezeryFormy(r, obsah, misto));
  }
}

// The title in the form's font, bold, at its designed height times s, or
// smaller until it fits, but never smaller than the rest of the form's text.
// The width a size needs tells the size that fits at the first try, or near.
void zmensiTitulek(const Formular& f, const QFont& font, double s) {
  QFont bold = font;
  bold.setBold(true);
  int px = qRound(f.pixelyTitulku * s);
  bold.setPixelSize(px);
  f.titulek->setFont(bold);
  const int potreba = QFontMetrics(bold).horizontalAdvance(nakreslenyText(f.titulek->text()));
  const int sirka = f.titulek->contentsRect().width();
  if (potreba > sirka) {
    px = std::max(font.pixelSize(), int(px * double(sirka) / potreba));
  }
  for (; px >= font.pixelSize(); --px) {
    bold.setPixelSize(px);
    f.titulek->setFont(bold);
    SirkyTextu sirky;
    if (sirkaSeVejde(f.titulek, sirky) && vyskaSeVejde(f.titulek, 0)) {
      return;
    }
  }
}

// The font's size in pixels, worked out as Qt does for a scalable font
// rather than by loading the font to ask it.
int pixely(const QFont& font) {
  if (font.pixelSize() > 0) {
    return font.pixelSize();
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  return qRound(font.pointSizeF() * (screen != nullptr ? screen->logicalDotsPerInchY() : 96) / 72);
}

}  // namespace

QFont pismoFormulare() {
  const QFont plocha = QApplication::font();
  // Asked of the list of families, not by hasFamily(), which would ask the
  // font configuration for aliases of a missing family, slowly.
  QFont font = QFontDatabase::families().contains(QStringLiteral("Tahoma"))
                   ? QFont(QStringLiteral("Tahoma"))
                   : plocha;
  font.setPixelSize(std::max(kPixelyNavrhu, pixely(plocha)));
  return font;
}

QSize mistoNaObrazovce(const QScreen* screen) {
  if (screen == nullptr) {
    return {1366 - kRamBoky, 768 - kPanel - kRamVyska};
  }
  const QRect volno = screen->availableGeometry();
  const int panel = volno == screen->geometry() ? kPanel : 0;
  return {volno.width() - kRamBoky, volno.height() - panel - kRamVyska};
}

void rozvrhniFormulare(const QList<Formular>& formy, const QFont& zaklad, const QSize& misto) {
  std::vector<Rozmery> rozmeryForem;
  for (const Formular& f : formy) {
    f.form->ensurePolished();
    zapamatujNavrh(f.form);
    rozmeryForem.push_back(rozmery(f));
  }

  // The text sizes tried, largest first: the desktop's down to the designed
  // one. For each, the least factors at which every text fits, down and
  // across, from the size's own factor (its pixels over the designed 11);
  // the first size whose factors leave each form within the room wins.
  // Where none does, the smallest text, its controls as large as it needs:
  // legible text comes before the room.
  QFont font = zaklad;
  QSizeF obsah(1, 1);
  for (int px = std::max(pixely(zaklad), kPixelyNavrhu); px >= kPixelyNavrhu; --px) {
    font.setPixelSize(px);
    for (Rozmery& r : rozmeryForem) {
      r.f->form->setFont(font);
      r.lista = listy(r.f->form);
    }
    const bool posledni = px == kPixelyNavrhu;
    const auto meze = [&](bool dolu) {
      return posledni ? kBezMeze : nejvetsiObsah(rozmeryForem, misto, dolu);
    };
    const double od = double(px) / kPixelyNavrhu;
    SirkyTextu sirky;
    const auto dolu = nejmensi(od, meze(true), [&](double s) {
      rozmistiVse(rozmeryForem, {s, s}, misto);
      return vsude(rozmeryForem, [&](const QWidget* w) { return vyskaSeVejde(w, vyskaRadku(s)); });
    });
    const auto napric = dolu ? nejmensi(od, meze(false),
                                        [&](double s) {
                                          rozmistiVse(rozmeryForem, {s, *dolu}, misto);
                                          return vsude(rozmeryForem, [&](const QWidget* w) {
                                            return sirkaSeVejde(w, sirky);
                                          });
                                        })
                             : std::nullopt;
    if (dolu && napric) {
      obsah = {*napric, *dolu};
      break;
    }
  }

  rozmistiVse(rozmeryForem, obsah, misto);
  for (const Rozmery& r : rozmeryForem) {
    for (const auto& [w, n] : r.ovladace) {
      if (auto* list = qobject_cast<QListView*>(w)) {
        nastavVyskuRadku(list, vyskaRadku(obsah.height()));
      }
    }
    if (r.f->titulek != nullptr) {
      zmensiTitulek(*r.f, font, obsah.height());
    }
    const QSizeF mezery = mezeryFormy(r, obsah, misto);
    r.f->form->setProperty(kObsah, obsah);
    r.f->form->setProperty(kMezery, mezery);
    qCDebug(lcRozvrh, "%s: text %d px, controls %.3f x %.3f, spacing %.3f x %.3f, room %d x %d",
            qUtf8Printable(r.f->form->objectName()), font.pixelSize(), obsah.width(),
            obsah.height(), mezery.width(), mezery.height(), misto.width(), misto.height());
  }
}

bool jeRozvrzen(const QWidget* form) {
  return form->property(kObsah).isValid();
}

Meritka meritka(const QWidget* form) {
  if (!jeRozvrzen(form)) {
    return {};
  }
  return {form->property(kObsah).toSizeF(), form->property(kMezery).toSizeF()};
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
