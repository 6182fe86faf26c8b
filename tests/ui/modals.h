#pragma once

#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QFileDialog;
class QLabel;
class QPrintDialog;

namespace zorvely::test {

// Types text into w key by key; letters beyond ASCII arrive as key events
// carrying their text, as from a Czech keyboard.
void typeText(QWidget* w, const QString& text);

// The text a label shows, read as the label reads it: markup in a text that
// the label takes for rich text is rendered, not shown.
QString shownText(const QLabel* label);

// Chooses printing into the file pdf in a print dialog.
void choosePdf(QPrintDialog* dialog, const QString& pdf);

// What a message box showed.
struct Box {
  QString title;
  QString text;
  QString shown;  // text as its label shows it
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;  // left to right
  QString defaultButton;
};

// Answers, in order, the modal boxes and dialogs that a handler opens, from
// inside their own event loops, the way a user would: keys pressed on the
// active modal widget, names typed into file dialogs. A modal widget that no
// step expects, or a step that waits too long, is a test failure; the widget
// is then closed so that the test never hangs. Only the newest Modals answers.
class Modals {
 public:
  Modals();
  ~Modals();

  // A message box answered with a key (Enter, Escape), or closed from its
  // frame with key 0. What it showed is appended to boxes().
  Modals& box(int key);
  // A file dialog: a name typed into its name field (relative to the current
  // folder, which the dialog is first moved to) and its Open or Save button clicked; an empty
  // name clicks Cancel. What the dialog proposed is appended to proposals().
  Modals& file(const QString& name);

  // Any other dialog of type D, answered by act (which must close it).
  template <class D>
  Modals& dialog(std::function<void(D*)> act) {
    steps_.push_back({&D::staticMetaObject, [act](QWidget* w) { act(static_cast<D*>(w)); }});
    return *this;
  }

  bool done() const { return next_ == steps_.size(); }
  const std::vector<Box>& boxes() const { return boxes_; }
  const QStringList& proposals() const { return proposals_; }

 private:
  struct Step {
    const QMetaObject* type;
    std::function<void(QWidget*)> act;
  };
  void poll();

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::vector<Box> boxes_;
  QStringList proposals_;
  QList<QPointer<QWidget>> handled_;
  QTimer timer_;
  int idleTicks_ = 0;
  bool acting_ = false;
  static Modals* active_;  // only the newest script answers
};

}  // namespace zorvely::test
