#include "ui/number_search.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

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
  explicit VyberCislem(QAbstractItemView* list) : QObject(list), list_(list) {
    list->installEventFilter(this);
    // The list keeps its model; it is listed anew (another program's change)
    // by a reset.
    connect(list->model(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { zapamatujRadky(); });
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
  void zacniCislo() {
    cislo_.clear();
    predtim_.reset();
  }

  // The list is listed anew while a number is typed ("3" typed, "7" to
  // come): the rest of the number was typed looking at the lines as they
  // were, and another program's ranking may have put someone else at 37.
  // The lines the number may still reach are kept as they were when it
  // began, however often the list is listed meanwhile.
  void zapamatujRadky() {
    if (cislo_.isEmpty() || predtim_) {
      return;
    }
    predtim_.emplace();
    const qint64 radku = list_->model()->rowCount();
    bool ok = false;
    const qint64 zacatek = cislo_.toLongLong(&ok);
    if (!ok || zacatek < 1 || zacatek > radku) {
      return;  // no line to reach: none is kept
    }
    // "3" may still become 3x, 3xx, ...; line 3 itself is selected already.
    // A line is kept as a hash of its text: "1" in a list of 1 000 000 may
    // still reach 111 111 lines.
    try {
      for (qint64 od = zacatek * 10, pocet = 10; od <= radku; od *= 10, pocet *= 10) {
        auto& [prvni, otisky] = predtim_->emplace_back(od, std::vector<std::size_t>());
        const qint64 posledni = std::min(od + pocet - 1, radku);
        otisky.reserve(static_cast<std::size_t>(posledni - prvni + 1));
        for (qint64 k = od; k <= posledni; ++k) {
          otisky.push_back(qHash(radka(k)));
        }
      }
    } catch (const std::bad_alloc&) {
      // Without room for them no line is reachable: points typed next are
      // refused rather than given to whoever is there now.
      predtim_.emplace();
    }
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
    // Begun on lines listed since: only a line that reads as it did then.
    if (predtim_) {
      const auto dekada = std::find_if(predtim_->begin(), predtim_->end(), [k](const auto& d) {
        return k >= d.first && k - d.first < static_cast<qint64>(d.second.size());
      });
      if (dekada == predtim_->end() ||
          dekada->second[static_cast<std::size_t>(k - dekada->first)] != qHash(text)) {
        return -1;
      }
    }
    return text.startsWith(cislo + QStringLiteral(". ")) ? k - 1 : -1;
  }

  QAbstractItemView* list_;
  QString cislo_;
  // The lines the number could reach when the list was first listed anew
  // while it was typed: for each run of them (30-39, 300-399, ...) its first
  // line's number and a hash of each line's text. None while it was not.
  std::optional<std::vector<std::pair<qint64, std::vector<std::size_t>>>> predtim_;
  QElapsedTimer psano_;  // since the last digit was handled
  ulong napsano_ = 0;    // when it was typed, where the platform says
};

}  // namespace

void vyberCislem(QAbstractItemView* list) {
  new VyberCislem(list);
}

}  // namespace zorvely
