#include "ui/file_sizes.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTreeView>

namespace zorvely {
namespace {

constexpr int kSloupecVelikosti = 1;  // QFileSystemModel's size column
constexpr qint64 kKilobajt = 1024;    // from here on Qt writes kB, MB…

}  // namespace

QString pocetBajtu(qint64 n) {
  const char* slovo = n == 1 ? "bajt" : n >= 2 && n <= 4 ? "bajty" : "bajtů";
  return QLocale().toString(n) + u' ' + QString::fromUtf8(slovo);
}

QString VelikostiSouboru::text(const QModelIndex& index) const {
  const QString qt = index.data().toString();
  const auto* model = qobject_cast<const QFileSystemModel*>(index.model());
  if (model == nullptr || index.column() != kSloupecVelikosti || qt.isEmpty() ||
      model->isDir(index) || model->size(index) >= kKilobajt) {
    return qt;
  }
  return pocetBajtu(model->size(index));
}

void VelikostiSouboru::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->text = text(index);
}

void ceskeVelikosti(QFileDialog* dialog) {
  if (auto* seznam = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    seznam->setItemDelegateForColumn(kSloupecVelikosti, new VelikostiSouboru(seznam));
  }
}

}  // namespace zorvely
