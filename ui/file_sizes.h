#pragma once

#include <QStyledItemDelegate>

class QCoreApplication;

namespace zorvely {

// "144 bajtů", "3 bajty", "1 bajt": a byte count in Czech.
QString pocetBajtu(qint64 n);

// The size column of a file dialog's detailed list. Qt writes every size
// below 1 KB with one unit word from its locale data ("144 bajty", "1 bajty"),
// which no translation reaches; here the word follows the number.
class VelikostiSouboru final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // What the column shows for index.
  QString text(const QModelIndex& index) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Puts VelikostiSouboru on the list of files of every file dialog the
// application shows, the program's own and those Qt makes itself (the print
// dialog's "..." that names the PDF).
void ceskeVelikostiVsude(QCoreApplication* app);

}  // namespace zorvely
