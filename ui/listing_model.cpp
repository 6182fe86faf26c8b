#include "ui/listing_model.h"

#include <algorithm>

namespace zorvely {

int ModelVypisu::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(radky_.size());
}

QVariant ModelVypisu::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= radky_.size() || role != Qt::DisplayRole) {
    return {};
  }
  return radky_.at(index.row());
}

void ModelVypisu::vymaz() {
  beginResetModel();
  radky_.clear();
  endResetModel();
}

void ModelVypisu::pridej(const QStringList& radky) {
  if (radky.isEmpty()) {
    return;
  }
  const int od = static_cast<int>(radky_.size());
  // Memory is taken before the view hears of new rows: should it run out,
  // the list stays as it was and the view never sees rows that are missing.
  const qsizetype potreba = radky_.size() + radky.size();
  if (potreba > radky_.capacity()) {
    radky_.reserve(std::max(potreba, 2 * radky_.capacity()));  // doubling keeps it linear
  }
  beginInsertRows({}, od, od + static_cast<int>(radky.size()) - 1);
  radky_.append(radky);
  endInsertRows();
}

}  // namespace zorvely
