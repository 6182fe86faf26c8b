#pragma once

#include <QAbstractListModel>
#include <QStringList>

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

}  // namespace zorvely
