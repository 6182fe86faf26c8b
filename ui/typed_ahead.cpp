#include "ui/typed_ahead.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "ui/typing_time.h"

namespace zorvely {
namespace {

// Whether the key, typed into a message box, only types: a character that
// no button takes as its access key, with no Ctrl, Alt or Meta.
bool jenPise(const QWidget& box, const QKeyEvent& klavesa) {
  const auto* zprava = qobject_cast<const QMessageBox*>(&box);
  if (zprava == nullptr || klavesa.text().size() != 1 || !klavesa.text().at(0).isPrint() ||
      klavesa.key() == Qt::Key_Space ||
      (klavesa.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
    return false;
  }
  const auto tlacitka = zprava->buttons();
  return std::none_of(tlacitka.begin(), tlacitka.end(), [&](const QAbstractButton* b) {
    return !b->shortcut().isEmpty() && b->shortcut()[0].key() == klavesa.key();
  });
}

class Psani final : public QObject {
 public:
  static Psani& jedno() {
    static QPointer<Psani> psani;
    if (psani.isNull()) {
      psani = new Psani(qApp);
      qApp->installEventFilter(psani);
    }
    return *psani;
  }

  CasPsani cas() const {
    if (posledni_ == 0) {
      return {};
    }
    return {posledni_, zaklad_ + static_cast<ulong>(hodiny_.elapsed() - zakladPrisel_)};
  }

  // A box shown over another guards itself until it goes.
  void chran(QWidget* box) { boxy_.push_back({box, true}); }
  void uvolni() { boxy_.pop_back(); }

  // An event loop without one of Qt's own (events handled while a command
  // waits).
  void doSmycky() { ++vnoreni_; }
  void zeSmycky() { --vnoreni_; }

  bool eventFilter(QObject* komu, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && !boxy_.empty() && komu == boxy_.back().box) {
      zaktivnen(boxy_.back());
      return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
      return false;
    }
    auto* klavesa = static_cast<QKeyEvent*>(event);
    const ulong kdy = klavesa->timestamp();
    if (kdy == 0) {
      return false;
    }
    // A key reaches several objects (its override, then the press, passed on
    // to parents); all of them see it with one time. One whose handling
    // showed a box passes on once the box is answered, the box's keys seen
    // meanwhile in an event loop of its own: it is no new time of typing.
    const int uroven = QThread::currentThread()->loopLevel() + vnoreni_;
    while (!videne_.empty() && videne_.back().uroven > uroven) {
      videne_.pop_back();  // the box's loop is over
    }
    if (videne_.empty() || videne_.back().uroven < uroven) {
      videne_.push_back({uroven, 0});
    }
    if (std::exchange(videne_.back().kdy, kdy) != kdy) {
      // A key that came late (typed while the window was busy) puts the
      // platform's now earlier than one that came at once: now is told by
      // the key that puts it latest. Keys whose clock went back start anew,
      // and so does a key a minute after the one now is told by: a display
      // on another computer counts by a clock of its own, which may run at
      // another pace, and the estimate must not drift past the real now.
      if (posledni_ == 0 || napsanoPred(kdy, posledni_) || !napsanoPred(kdy, cas().ted) ||
          hodiny_.elapsed() - zakladPrisel_ > kNejdeleZaklad) {
        zaklad_ = kdy;
        zakladPrisel_ = hodiny_.elapsed();
      }
      predtim_ = std::exchange(posledni_, kdy);
    }
    if (boxy_.empty()) {
      return false;
    }
    Chraneny& box = boxy_.back();
    auto* widget = qobject_cast<QWidget*>(komu);
    if (!box.chranit || box.box.isNull() || widget == nullptr ||
        (widget != box.box && !box.box->isAncestorOf(widget)) || klavesa->key() == Qt::Key_Escape) {
      return false;
    }
    // The pause is counted from the key before, or from when the box became
    // active where that came later. A held key's repeats are no answer
    // either, though the first comes later than the interval.
    const ulong odAktivace =
        box.aktivni != 0 && napsanoPred(predtim_, box.aktivni) ? box.aktivni : predtim_;
    const bool vDavce =
        klavesa->isAutoRepeat() ||
        (odAktivace != 0 && (napsanoPred(kdy, odAktivace) || vJednomPsani(odAktivace, kdy)));
    if (!vDavce) {
      // A letter that no button takes answers nothing: it begins typing,
      // as "zavod.dat" typed after a pause into the box taken for the open
      // dialog, whose "a" would press "Ano".
      if (!jenPise(*box.box, *klavesa)) {
        box.chranit = false;  // read, then answered
      }
      return false;
    }
    // An accepted override keeps the box's access keys from firing; the
    // press that follows is taken here.
    klavesa->accept();
    return true;
  }

 private:
  explicit Psani(QObject* parent) : QObject(parent) { hodiny_.start(); }

  struct Chraneny;
  // The keys typed before the window manager makes the box active reach the
  // blocked window behind it, which drops them unseen here: the box's first
  // key may seem to follow a pause that was typing. The box's activation
  // counts as a key, on the platform's clock as far as the keys seen tell
  // it; keys delivered late (typed while a long command ran) then fall
  // before it.
  void zaktivnen(Chraneny& box) const { box.aktivni = cas().ted; }

  struct Chraneny {
    QPointer<QWidget> box;
    bool chranit;       // until the first key after a pause
    ulong aktivni = 0;  // when it became active, on the platform's clock
  };
  std::vector<Chraneny> boxy_;
  // The last key seen in each event loop running, the outermost first.
  struct Videna {
    int uroven;
    ulong kdy;
  };
  std::vector<Videna> videne_;
  int vnoreni_ = 0;     // event loops of the program's own running
  ulong posledni_ = 0;  // the last key's time of typing
  ulong predtim_ = 0;   // the key's before it
  QElapsedTimer hodiny_;
  static constexpr qint64 kNejdeleZaklad = 60'000;  // ms
  ulong zaklad_ = 0;                                // the time of the key now is told by
  qint64 zakladPrisel_ = 0;                         // and when it came, on hodiny_
};

}  // namespace

void sledujPsani() {
  Psani::jedno();
}

CasPsani casPsani() {
  return Psani::jedno().cas();
}

VlastniSmycka::VlastniSmycka() {
  Psani::jedno().doSmycky();
}

VlastniSmycka::~VlastniSmycka() {
  Psani::jedno().zeSmycky();
}

BezPsaniPredem::BezPsaniPredem(QWidget* box) {
  Psani::jedno().chran(box);
}

BezPsaniPredem::~BezPsaniPredem() {
  Psani::jedno().uvolni();
}

}  // namespace zorvely
