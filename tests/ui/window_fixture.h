#pragma once

#include <gtest/gtest.h>

#include <QtTest/qtestkeyboard.h>
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <utility>
#include <vector>

#include "tests/support/records.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/modals.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

// Lets GoogleTest print Qt's text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace zorvely::test {

// A key as the platform delivers it: to the window, with the time it was
// typed (in ms of the platform's 32-bit clock), a shortcut tried first.
// A held key's repeats come as such.
inline void typedAt(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text,
                    ulong at, bool repeat = false) {
  QWindow* to = w->window()->windowHandle();
  if (qt_sendShortcutOverrideEvent(to, static_cast<quint32>(at), key, modifiers, text, repeat)) {
    return;
  }
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text, repeat);
  press.setTimestamp(static_cast<quint32>(at));
  QApplication::sendEvent(to, &press);
}

// Keys pressed one after another, each with its modifiers, for the tables
// of the keyboard's tests.
using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;

// Handles events until `done` holds, for at most `ms`; the test's own
// assertion then says what it found. (Qt's QTRY_ macros report to QtTest,
// which a GoogleTest run does not hear: on a timeout they left the test as
// if it had passed.)
template <class Done>
void waitUntil(Done done, int ms) {
  static_cast<void>(QTest::qWaitFor(done, ms));
}

// The program's two windows as main() makes them, in a fresh folder that is
// the current one (where "Nový" makes novy.dat).
class Windows : public ::testing::Test {
 protected:
  Windows() {
    uvod.pripojTisk(&jmena);
    uvod.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&uvod));
  }

  template <class T>
  T* find(const char* name) {
    T* w = uvod.findChild<T*>(QString::fromLatin1(name));
    if (w == nullptr) {
      w = jmena.findChild<T*>(QString::fromLatin1(name));
    }
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
  void menu(const char* action) { find<QAction>(action)->trigger(); }
  void type(const char* edit, const QString& text) {
    QLineEdit* e = find<QLineEdit>(edit);
    e->clear();
    typeText(e, text);
  }
  QListView* list() { return find<QListView>("ListBox1"); }
  int rowCount() { return list()->model()->rowCount(); }
  QStringList rows() {
    QStringList out;
    for (int i = 0; i < rowCount(); ++i) {
      out << list()->model()->index(i, 0).data().toString();
    }
    return out;
  }
  QModelIndexList selectedRows() { return list()->selectionModel()->selectedRows(); }
  // Selects a row with the mouse, as the organiser does.
  void select(int row) {
    QListView* l = list();
    const QRect r = l->visualRect(l->model()->index(row, 0));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
  }
  // What the list shows as the row's tooltip (as the tooltip reads it), or
  // nothing when it shows none.
  QString shownTooltip(int row) {
    const QRect r = list()->visualRect(list()->model()->index(row, 0));
    QHelpEvent help(QEvent::ToolTip, r.center(), list()->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(list()->viewport(), &help);
    if (!QToolTip::isVisible()) {
      return {};
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QStringLiteral("qtooltip_label") && w->isVisible()) {
        return shownText(qobject_cast<QLabel*>(w));
      }
    }
    ADD_FAILURE() << "the tooltip's label was not found";
    return {};
  }
  QString caption() const { return uvod.windowTitle(); }
  std::string path(const char* name) const { return dir / name; }
  QString qpath(const char* name) const { return QString::fromStdString(dir / name); }

  // A new race file in the folder with the given competitors, as the
  // organiser enters them.
  void newFileWith(const std::vector<std::pair<QString, QString>>& competitors) {
    menu("novy");
    for (const auto& [jmeno, prijmeni] : competitors) {
      type("Edit1", jmeno);
      type("Edit2", prijmeni);
      click("zapsat");
    }
  }

  TempDir dir;
  CurrentDir here{dir.path()};
  Tuvod uvod;
  Tjmena jmena{uvod.seznam(), &uvod};
};

}  // namespace zorvely::test
