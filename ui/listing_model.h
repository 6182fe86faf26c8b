#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QStyledItemDelegate>

class QListView;

namespace zorvely {

// The rows of the main window's list: plain listing lines, added a block at
// a time. Holding only the texts (no item object per row) keeps a list of
// 100 000 competitors quick to fill and small.
class ModelVypisu final : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Empties the list, dropping any selection.
  void vymaz();
  // Adds the lines at the end.
  void pridej(const QStringList& radky);

 private:
  QStringList radky_;
};

// Draws the rows of a list at a fixed height; a row whose line is too long
// to be seen whole shows it whole as its tooltip.
class RadkaSeznamu final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  RadkaSeznamu(int vyska, QObject* parent) : QStyledItemDelegate(parent), vyska_(vyska) {}

  void nastavVysku(int vyska);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  int vyska_;
};

// Gives the list's rows that height, keeping the list's delegate if it has one.
void nastavVyskuRadku(QListView* list, int vyska);

}  // namespace zorvely
