#include "ui/listing_model.h"

#include <QHelpEvent>
#include <QListView>
#include <QToolTip>
#include <algorithm>

#include "ui/text_conversions.h"

namespace zorvely {

int ModelVypisu::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(radky_.size());
}

QVariant ModelVypisu::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= radky_.size() ||
      role != Qt::DisplayRole) {
    return {};
  }
  return radky_[static_cast<std::size_t>(index.row())];
}

void ModelVypisu::vymaz() {
  auto zadne = std::make_shared<std::vector<std::size_t>>();
  beginResetModel();
  radky_.clear();
  radky_.shrink_to_fit();
  otisky_ = std::move(zadne);  // the old ones stay with whoever keeps them
  rezerva_.reset();
  endResetModel();
}

void ModelVypisu::uvolniRezervu() {
  rezerva_.reset();
}

void ModelVypisu::pridej(const QStringList& radky) {
  if (radky.isEmpty()) {
    return;
  }
  // Hashes handed out are kept as they were.
  if (otisky_.use_count() > 1) {
    otisky_ = std::make_shared<std::vector<std::size_t>>(*otisky_);
  }
  const int od = static_cast<int>(radky_.size());
  // Memory is taken before the view hears of new rows: should it run out,
  // the list stays as it was and the view never sees rows that are missing.
  // (A std::vector says so with std::bad_alloc; a QList would not.)
  const std::size_t potreba = radky_.size() + static_cast<std::size_t>(radky.size());
  if (potreba > radky_.capacity()) {
    const std::size_t kapacita = std::max(potreba, 2 * radky_.capacity());  // doubling: linear
    // The view lays the rows out with memory of its own, which Qt's
    // containers do not ask for safely: room for it is held back beside the
    // rows, and given up first should memory run out.
    rezerva_.reset();
    radky_.reserve(kapacita);
    rezerva_ = std::make_unique_for_overwrite<char[]>(kapacita * kRezervaNaRadek);
  }
  if (potreba > otisky_->capacity()) {
    otisky_->reserve(std::max(potreba, 2 * otisky_->capacity()));
  }
  beginInsertRows({}, od, od + static_cast<int>(radky.size()) - 1);
  radky_.insert(radky_.end(), radky.begin(), radky.end());
  for (const QString& radka : radky) {
    otisky_->push_back(qHash(radka));
  }
  endInsertRows();
}

void RadkaSeznamu::nastavVysku(int vyska) {
  if (vyska != vyska_) {
    vyska_ = vyska;
    emit sizeHintChanged({});
  }
}

QSize RadkaSeznamu::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // No width of its own: the list gives every row its whole width, so that a
  // long line is elided where the list ends, not scrolled out of sight.
  return {0, vyska_};
}

QString RadkaSeznamu::displayText(const QVariant& value, const QLocale& locale) const {
  // Below the line, the rest would be cut off by the row with the points.
  // The row itself keeps the name as stored.
  return naJednomRadku(QStyledItemDelegate::displayText(value, locale));
}

bool RadkaSeznamu::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !index.isValid()) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  QStyleOptionViewItem o = option;
  initStyleOption(&o, index);
  const QStyle* style = view->style();
  // The style draws the text inside the item's text rectangle, less a margin
  // on each side, and elides it where it is wider.
  const int okraj = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &o, view) + 1;
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &o, view);
  if (o.fontMetrics.horizontalAdvance(o.text) > text.width() - 2 * okraj) {
    // A tooltip reads markup in its text: the line goes in escaped, so that
    // names show as typed, on one line with their spaces kept.
    QToolTip::showText(event->globalPos(),
                       QStringLiteral("<p style='white-space:pre'>") + o.text.toHtmlEscaped() +
                           QStringLiteral("</p>"),
                       view->viewport());
  } else {
    QToolTip::hideText();
  }
  return true;
}

void nastavVyskuRadku(QListView* list, int vyska) {
  if (auto* radka = qobject_cast<RadkaSeznamu*>(list->itemDelegate())) {
    radka->nastavVysku(vyska);
  } else {
    list->setItemDelegate(new RadkaSeznamu(vyska, list));
  }
}

}  // namespace zorvely
