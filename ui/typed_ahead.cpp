#include "ui/typed_ahead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

namespace zorvely {
namespace {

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

  // A box shown over another guards itself until it goes.
  void chran(QWidget* box) { boxy_.push_back({box, true, posledni_}); }
  void uvolni() { boxy_.pop_back(); }

  bool eventFilter(QObject* komu, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
      return false;
    }
    auto* klavesa = static_cast<QKeyEvent*>(event);
    const ulong kdy = klavesa->timestamp();
    if (kdy == 0) {
      return false;
    }
    // A key reaches several objects (its override, then the press, passed on
    // to parents); all of them see it with one time.
    if (kdy != posledni_) {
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
    // The platform's clock is 32 bits of milliseconds, which wrap. A key in
    // the same millisecond as the last one before the box came up is
    // another key, typed with no gap at all (by a program or a barcode
    // reader). A held key's repeats are no answer either, though the first
    // comes later than the interval.
    const bool vDavce =
        kdy == box.odKlavesy || klavesa->isAutoRepeat() ||
        (predtim_ != 0 && static_cast<quint32>(kdy - predtim_) <
                              static_cast<quint32>(QApplication::keyboardInputInterval()));
    if (!vDavce) {
      box.chranit = false;  // read, then answered
      return false;
    }
    // An accepted override keeps the box's access keys from firing; the
    // press that follows is taken here.
    klavesa->accept();
    return true;
  }

 private:
  using QObject::QObject;

  struct Chraneny {
    QPointer<QWidget> box;
    bool chranit;     // until the first key after a pause
    ulong odKlavesy;  // the time of the last key before the box came up
  };
  std::vector<Chraneny> boxy_;
  ulong posledni_ = 0;  // the last key's time of typing
  ulong predtim_ = 0;   // the key's before it
};

}  // namespace

void sledujPsani() {
  Psani::jedno();
}

BezPsaniPredem::BezPsaniPredem(QWidget* box) {
  Psani::jedno().chran(box);
}

BezPsaniPredem::~BezPsaniPredem() {
  Psani::jedno().uvolni();
}

}  // namespace zorvely
