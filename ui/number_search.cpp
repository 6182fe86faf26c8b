#include "ui/number_search.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace zorvely {
namespace {

// Qt's own keyboard search matches prefixes and, for a repeated digit, cycles
// through the lines starting with it, so "1", "1" would never reach line 11.
class VyberCislem final : public QObject {
 public:
  explicit VyberCislem(QAbstractItemView* list) : QObject(list), list_(list) {
    list->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != list_) {
      return false;
    }
    // Each visit to the list, and any other key, starts a new number: the
    // next competitor's "7" typed soon after "3" is 7, not 37.
    if (event->type() == QEvent::FocusIn) {
      cislo_.clear();
    }
    if (event->type() != QEvent::KeyPress) {
      return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    constexpr Qt::KeyboardModifiers kZkratky =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key->text().size() != 1 || !key->text().at(0).isDigit() ||
        (key->modifiers() & kZkratky) != 0) {
      cislo_.clear();
      return false;
    }
    if (!psano_.isValid() || psano_.elapsed() > QApplication::keyboardInputInterval()) {
      cislo_.clear();
    }
    psano_.start();
    cislo_ += key->text();
    int radek = radekCisla(cislo_);
    if (radek < 0) {
      cislo_ = key->text();
      radek = radekCisla(cislo_);
    }
    if (radek >= 0) {
      const QModelIndex index = list_->model()->index(radek, 0);
      list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
      list_->scrollTo(index);
    }
    return true;
  }

 private:
  // The row whose line starts with the number and its dot; line k is row
  // k - 1 of the listing.
  int radekCisla(const QString& cislo) const {
    bool ok = false;
    const int k = cislo.toInt(&ok);
    if (!ok || k < 1 || k > list_->model()->rowCount()) {
      return -1;
    }
    const QString radka = list_->model()->index(k - 1, 0).data().toString();
    return radka.startsWith(cislo + QStringLiteral(". ")) ? k - 1 : -1;
  }

  QAbstractItemView* list_;
  QString cislo_;
  QElapsedTimer psano_;
};

}  // namespace

void vyberCislem(QAbstractItemView* list) {
  new VyberCislem(list);
}

}  // namespace zorvely
