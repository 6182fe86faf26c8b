#include "ui/menu_shortcuts.h"

#include <QKeySequence>

#include "ui_Unit2.h"

namespace zorvely {

void nastavZkratky(Ui::Tuvod& ui) {
  ui.novy->setShortcut(QKeySequence::New);
  ui.otevri->setShortcut(QKeySequence::Open);
  // Not every desktop has a "save as" key (Qt gives none outside GNOME and
  // KDE); Ctrl+Shift+S is the one they share.
  ui.uloz->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  ui.tisk->setShortcut(QKeySequence::Print);
  // Only the menu's "Konec"; the menu bar's would make the key ambiguous.
  // Both ask before the program ends.
  ui.Konec1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Ranking is no edit the desktop names; F9 as in spreadsheets' "calculate".
  ui.poradi->setShortcut(QKeySequence(Qt::Key_F9));
}

}  // namespace zorvely
