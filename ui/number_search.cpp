#include "ui/number_search.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/listing_model.h"
#include "ui/typed_ahead.h"
#include "ui/typing_time.h"

namespace zorvely {
namespace {

bool jenModifikator(int klavesa) {
  switch (klavesa) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
      return true;
    default:
      return false;
  }
}

// Qt's own keyboard search matches prefixes and, for a repeated digit, cycles
// through the lines starting with it, so "1", "1" would never reach line 11.
class VyberCislem final : public QObject {
 public:
  VyberCislem(QAbstractItemView* list, const ModelVypisu* radky)
      : QObject(list), list_(list), radky_(radky) {
    list->installEventFilter(this);
    connect(radky, &QAbstractItemModel::modelAboutToBeReset, this, [this] { predVypsanim(); });
    connect(radky, &QAbstractItemModel::modelReset, this, [this] { vypisuje(); });
    connect(radky, &QAbstractItemModel::rowsInserted, this, [this] { vypisuje(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != list_) {
      return false;
    }
    // Each visit to the list, and any other key, starts a new number: the
    // next competitor's "7" typed soon after "3" is 7, not 37.
    if (event->type() == QEvent::FocusIn) {
      zacniCislo();
    }
    // A shortcut (Alt+Z in the list itself) reaches the list only as its
    // override, never as a key press.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
      return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // A modifier pressed on its own belongs to the next key: a Czech
    // keyboard gives digits with Shift, pressed anew for each digit.
    if (jenModifikator(key->key())) {
      return false;
    }
    constexpr Qt::KeyboardModifiers kZkratky =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key->text().size() != 1 || !key->text().at(0).isDigit() ||
        (key->modifiers() & kZkratky) != 0) {
      zacniCislo();
      return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
      return false;  // the digit's key press follows
    }
    if (!jednoCislo(key->timestamp())) {
      zacniCislo();
    }
    if (cislo_.isEmpty()) {
      radkyCisla_ = radkyPriPsani(key->timestamp());
    }
    cislo_ += key->text();
    if (const int radek = radekCisla(cislo_); radek >= 0) {
      const QModelIndex index = list_->model()->index(radek, 0);
      list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
      list_->scrollTo(index);
    } else {
      // 3, 7 in a list of 30 meant 37: points typed next are refused for
      // want of a competitor rather than given to 7 or to 3. No line stays
      // current either, for a screen reader to name or an arrow key to
      // move on from.
      list_->selectionModel()->clearSelection();
      list_->selectionModel()->clearCurrentIndex();
    }
    return true;
  }

 private:
  using Otisky = std::shared_ptr<const std::vector<std::size_t>>;

  void zacniCislo() {
    cislo_.clear();
    radkyCisla_.reset();
  }

  // The list listed anew is on the screen only once the window is back to
  // its events: after its last line the window may still be busy (a long
  // list's selection sought anew), showing the list before.
  void vypisuje() {
    vypsano_ = casPsani();
    if (!ukazano_) {
      return;
    }
    ukazano_ = false;
    QMetaObject::invokeMethod(
        this,
        [this] {
          vypsano_ = casPsani();
          ukazano_ = true;
        },
        Qt::QueuedConnection);
  }

  // The lines leave the screen. A number typed on them, and one being typed
  // ("3" typed, "7" to come), is typed looking at them: another program's
  // ranking may put someone else at 37.
  void predVypsanim() {
    // Listed over before the window was back to its events, the list was
    // never on the screen: the one before stays the one that was.
    if (!ukazano_) {
      return;
    }
    Otisky otisky = radky_->otisky();
    if (!cislo_.isEmpty() && !radkyCisla_) {
      radkyCisla_ = otisky;
    }
    predtim_ = {std::move(otisky), vypsano_};
  }

  // The lines on the screen when a number's first digit was typed. A window
  // busy listing handles the keys typed meanwhile after it, and they follow
  // the last key it handled before: those of the list before (nullopt where
  // they are the lines now), or none where typed on a list older still.
  std::optional<Otisky> radkyPriPsani(ulong napsano) const {
    // A key a program made carries no time: it goes with the lines now.
    const auto predVypisem = [napsano](const CasPsani& vypsano) {
      return napsano != 0 && napsanoMezi(vypsano.posledni, napsano, vypsano.ted);
    };
    // Handled before the list is shown: typed on the one before.
    if (napsano == 0 || (ukazano_ && !predVypisem(vypsano_))) {
      return std::nullopt;
    }
    return predVypisem(predtim_.vypsano) ? Otisky() : predtim_.otisky;
  }

  QString radka(qint64 k) const {
    return list_->model()->index(static_cast<int>(k - 1), 0).data().toString();
  }

  // Whether the digit typed at this time goes on the number before it. The
  // time is the platform's, of the typing: a window busy re-listing another
  // program's change handles "3", "7" typed 100 ms apart half a second
  // apart, and that is still 37, where the time of handling would make it
  // 7. A key made by a program carries no time and is timed on arrival.
  bool jednoCislo(ulong napsano) {
    const ulong predtim = std::exchange(napsano_, napsano);
    const bool prvni = !psano_.isValid();
    const qint64 odPredtim = prvni ? 0 : psano_.restart();
    if (prvni) {
      psano_.start();
    }
    if (napsano != 0 && predtim != 0) {
      return vJednomPsani(predtim, napsano);
    }
    return !prvni && odPredtim <= QApplication::keyboardInputInterval();
  }

  // The row whose line starts with the number and its dot; line k is row
  // k - 1 of the listing.
  int radekCisla(const QString& cislo) const {
    bool ok = false;
    const int k = cislo.toInt(&ok);
    if (!ok || k < 1 || k > list_->model()->rowCount()) {
      return -1;
    }
    const QString text = radka(k);
    // Typed on lines listed since: only a line that reads as it did then.
    if (radkyCisla_) {
      const Otisky& otisky = *radkyCisla_;
      if (!otisky || static_cast<std::size_t>(k) > otisky->size() ||
          (*otisky)[static_cast<std::size_t>(k - 1)] != qHash(text)) {
        return -1;
      }
    }
    return text.startsWith(cislo + QStringLiteral(". ")) ? k - 1 : -1;
  }

  QAbstractItemView* list_;
  const ModelVypisu* radky_;
  QString cislo_;
  // The lines the number was begun on, where the list has been listed anew
  // since: a hash of each line's text, or none where they are not known.
  std::optional<Otisky> radkyCisla_;
  // The list before the one on the screen, and when it was listed.
  struct {
    Otisky otisky;
    CasPsani vypsano;
  } predtim_;
  CasPsani vypsano_;     // when the list on the screen was listed
  bool ukazano_ = true;  // and whether it is shown yet
  QElapsedTimer psano_;  // since the last digit was handled
  ulong napsano_ = 0;    // when it was typed, where the platform says
};

}  // namespace

void vyberCislem(QAbstractItemView* list, const ModelVypisu* radky) {
  new VyberCislem(list, radky);
}

}  // namespace zorvely
