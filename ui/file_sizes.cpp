/*
 * A filter on the whole application waits for file dialogs to be shown and gives the size column
 * of their detailed list a delegate of its own. The delegate lets Qt fill in the cell, then
 * replaces the text of small files with a count taken from the file system model. A dialog where
 * that list is not found stays as it is.
 */
#include "ui/file_sizes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <algorithm>

namespace zorvely {
namespace {

constexpr int kSloupecVelikosti = 1;  // QFileSystemModel's size column
constexpr qint64 kKilobajt = 1024;    // from here on Qt writes kB, MB…

// Puts VelikostiSouboru on the dialog's list of files, once.
void ceskeVelikosti(QFileDialog* dialog) {
  auto* seznam = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  // A dialog may be shown repeatedly; the delegate already in place marks one that is done.
  if (seznam != nullptr && dynamic_cast<VelikostiSouboru*>(
                               seznam->itemDelegateForColumn(kSloupecVelikosti)) == nullptr) {
    seznam->setItemDelegateForColumn(kSloupecVelikosti, new VelikostiSouboru(seznam));
    // Qt makes the column as wide as "128.88 GB", which the longest Czech
    // count ("1 023 bajtů") exceeds; it would show cut to "1 02…jtů".
    QStyleOptionViewItem nejdelsi;
    nejdelsi.initFrom(seznam->viewport());
    nejdelsi.widget = seznam;
    nejdelsi.features = QStyleOptionViewItem::HasDisplay;
    nejdelsi.text = pocetBajtu(kKilobajt - 1);
    const int sirka = seznam->style()
                          ->sizeFromContents(QStyle::CT_ItemViewItem, &nejdelsi, QSize(), seznam)
                          .width();
    QHeaderView* zahlavi = seznam->header();
    // Only widens: a column that is already wider keeps its width.
    zahlavi->resizeSection(kSloupecVelikosti,
                           std::max(zahlavi->sectionSize(kSloupecVelikosti), sirka));
  }
}

class VelikostiVsude final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sees the events of all the application's widgets, so the cheap test of the type
    // comes first.
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
        ceskeVelikosti(dialog);
      }
    }
    return false;
  }
};

}  // namespace

QString pocetBajtu(qint64 n) {
  // 1 takes "bajt", 2 to 4 "bajty", and the rest, 0 and 22 among them, "bajtů".
  const char* slovo = n == 1 ? "bajt" : n >= 2 && n <= 4 ? "bajty" : "bajtů";
  return QLocale().toString(n) + u' ' + QString::fromUtf8(slovo);
}

QString VelikostiSouboru::text(const QModelIndex& index) const {
  const QString qt = index.data().toString();
  const auto* model = qobject_cast<const QFileSystemModel*>(index.model());
  // Qt's text stays for another model, another column, a folder, or a size from 1024 up: 1023 is
  // reworded, 1024 is not. The null test must come first, as the later ones use the model.
  if (model == nullptr || index.column() != kSloupecVelikosti || qt.isEmpty() ||
      model->isDir(index) || model->size(index) >= kKilobajt) {
    return qt;
  }
  return pocetBajtu(model->size(index));
}

void VelikostiSouboru::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  // The base class fills in option->text as well, so the replacement has to follow it.
  QStyledItemDelegate::initStyleOption(option, index);
  option->text = text(index);
}

void ceskeVelikostiVsude(QCoreApplication* app) {
  app->installEventFilter(new VelikostiVsude(app));
}

}  // namespace zorvely
