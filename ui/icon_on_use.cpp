/*
 * Puts off loading an icon by wrapping the loader function in an icon engine. Each request to draw
 * or measure goes through ikona(), which runs the loader the first time, keeps the resulting icon
 * and lets it answer from then on.
 */
#include "ui/icon_on_use.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <utility>

namespace zorvely {
namespace {

class IkonaPriPouziti final : public QIconEngine {
 public:
  explicit IkonaPriPouziti(std::function<QIcon()> nacti) : nacti_(std::move(nacti)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    ikona().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  // `size` in the pixmap's own pixels, as the engine is asked.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return ikona().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    // The size comes in device pixels, while QIcon::pixmap takes a logical size and a ratio: 64 x
    // 64 at scale 2 becomes 32 x 32 at ratio 2.
    return ikona().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return ikona().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return ikona().availableSizes(mode, state);
  }
  // The icons read through this are never empty; saying so reads nothing.
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("zorvely-pri-pouziti"); }
  // A copy made before the first use carries the loader along and will run it for itself; a later
  // copy shares the loaded icon.
  QIconEngine* clone() const override { return new IkonaPriPouziti(*this); }

 private:
  const QIcon& ikona() {
    if (nacti_) {
      // The loader is taken out of nacti_ before it runs, so an engine calls it at most once, even
      // if it throws.
      ikona_ = std::exchange(nacti_, nullptr)();
    }
    return ikona_;
  }

  std::function<QIcon()> nacti_;
  QIcon ikona_;
};

}  // namespace

QIcon ikonaPriPouziti(std::function<QIcon()> nacti) {
  // The QIcon takes ownership of the engine.
  return QIcon(new IkonaPriPouziti(std::move(nacti)));
}

}  // namespace zorvely
