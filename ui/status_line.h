#pragma once

#include <QFontMetrics>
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

  // Shows text, not empty, and says it to a screen reader, which would
  // otherwise hear nothing: the focus stays where the organiser works. The
  // line shows it as `zobrazeny`, shortened where it must be (see sirka);
  // the screen reader and the line's tooltip have it whole.
  void oznam(const QString& text, const QString& zobrazeny);
  void vymaz();
  // What the line says, whole; empty when nothing.
  QString text() const;

  // The width the line has for its text, in pixels, and its font.
  int sirka() const;
  QFontMetrics pismo() const;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The status bar's accessible name is what a screen reader reads of it:
  // the text while there is one, its own name otherwise.
  void pojmenuj(const QString& nazev);

  QStatusBar* radek_;
  QString nazev_;  // the status bar's own accessible name
};

}  // namespace zorvely
