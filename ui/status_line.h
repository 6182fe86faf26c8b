#pragma once

#include <QObject>
#include <QString>

class QStatusBar;

namespace zorvely {

// The main window's status line: what the last command did, where nothing
// else on the screen says it. The text stays until the window clears it; the
// status tips Qt sends while the mouse crosses the menus (this program has
// none of its own) would otherwise wipe it.
class StavovyRadek final : public QObject {
 public:
  explicit StavovyRadek(QStatusBar* radek);

  // Shows text and says it to a screen reader, which would otherwise hear
  // nothing: the focus stays where the organiser works.
  void oznam(const QString& text);
  void vymaz();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The status bar's accessible name is what a screen reader reads of it:
  // the text while there is one, its own name otherwise.
  void pojmenuj(const QString& nazev);

  QStatusBar* radek_;
  QString nazev_;  // the status bar's own accessible name
};

}  // namespace zorvely
