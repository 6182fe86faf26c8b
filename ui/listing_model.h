#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <memory>
#include <vector>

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
  // Adds the lines at the end. Should memory run out, the list stays as it
  // was and std::bad_alloc is thrown.
  void pridej(const QStringList& radky);
  // Gives up the memory held back for the view, once memory has run out.
  void uvolniRezervu();
  // A hash (qHash) of each row's text, row by row: whoever keeps it knows
  // after the list is listed anew which rows still read as they did.
  std::shared_ptr<const std::vector<std::size_t>> otisky() const { return otisky_; }

 private:
  static constexpr std::size_t kRezervaNaRadek = 32;  // bytes the view may need per row
  std::vector<QString> radky_;
  std::shared_ptr<std::vector<std::size_t>> otisky_ = std::make_shared<std::vector<std::size_t>>();
  std::unique_ptr<char[]> rezerva_;  // never touched: only address space
};

// Draws the rows of a list at a fixed height, each on one line; a row whose
// line is too long to be seen whole shows it whole as its tooltip.
class RadkaSeznamu final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  RadkaSeznamu(int vyska, QObject* parent) : QStyledItemDelegate(parent), vyska_(vyska) {}

  void nastavVysku(int vyska);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QString displayText(const QVariant& value, const QLocale& locale) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  int vyska_;
};

// Gives the list's rows that height, keeping the list's delegate if it has one.
void nastavVyskuRadku(QListView* list, int vyska);

}  // namespace zorvely
