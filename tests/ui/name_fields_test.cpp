// The name fields show what the race file stores: at most 20 characters, and
// none that Windows-1250 lacks; a refused character is named in a hint that
// goes with the next key.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <vector>

#include "racelist/record.h"
#include "tests/ui/window_fixture.h"
#include "ui/name_fields.h"

namespace zorvely {
namespace {

using test::bytesOf;
using test::readFile;
using test::zaznam;

class NameFields : public test::Windows {
 protected:
  enum class Zpusob { napsat, vlozit, nabidkou, prostrednim, pretazenim, vstupniMetodou };

  // Every way text is pasted into a field; the middle mouse button only
  // where the desktop has a selection to paste (X11, not the offscreen
  // platform).
  static std::vector<Zpusob> zpusobyVlozeni() {
    std::vector<Zpusob> zpusoby{Zpusob::vlozit, Zpusob::nabidkou, Zpusob::pretazenim,
                                Zpusob::vstupniMetodou};
    // X11 always has one: the run under X must not pass without it
    EXPECT_TRUE(QGuiApplication::clipboard()->supportsSelection() ||
                QGuiApplication::platformName() != QLatin1String("xcb"));
    if (QGuiApplication::clipboard()->supportsSelection()) {
      zpusoby.push_back(Zpusob::prostrednim);
    }
    return zpusoby;
  }
  static const char* nazev(Zpusob zpusob) {
    switch (zpusob) {
      case Zpusob::napsat:
        return "typed";
      case Zpusob::vlozit:
        return "Ctrl+V";
      case Zpusob::nabidkou:
        return "the context menu";
      case Zpusob::prostrednim:
        return "the middle button";
      case Zpusob::pretazenim:
        return "dropped";
      case Zpusob::vstupniMetodou:
        return "an input method";
    }
    return "";
  }

  // Enters text into an emptied field.
  void enter(const char* edit, const QString& text, Zpusob zpusob) {
    find<QLineEdit>(edit)->clear();
    add(edit, text, zpusob);
  }

  // Adds text to a field at its end: key by key, pasted with Ctrl+V, from
  // the field's context menu or with the middle button, dropped, or
  // committed by an input method.
  void add(const char* edit, const QString& text, Zpusob zpusob) {
    QLineEdit* e = find<QLineEdit>(edit);
    // right of the text, where the mouse puts the cursor at its end
    const QPoint konec(e->width() - 4, e->height() / 2);
    switch (zpusob) {
      case Zpusob::napsat:
        test::typeText(e, text);
        return;
      case Zpusob::vlozit:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        return;
      case Zpusob::prostrednim:
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(e, Qt::MiddleButton, {}, konec);
        return;
      case Zpusob::pretazenim: {
        QMimeData data;
        data.setText(text);
        const Qt::DropActions akce = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent vstup(konec, akce, &data, Qt::LeftButton, {});
        QApplication::sendEvent(e, &vstup);
        ASSERT_TRUE(vstup.isAccepted()) << "the field takes no drop";
        QDropEvent pusteni(QPointF(konec), akce, &data, Qt::LeftButton, {});
        QApplication::sendEvent(e, &pusteni);
        EXPECT_TRUE(pusteni.isAccepted());
        return;
      }
      case Zpusob::vstupniMetodou: {
        QInputMethodEvent metoda;
        metoda.setCommitString(text);
        QApplication::sendEvent(e, &metoda);
        return;
      }
      case Zpusob::nabidkou:
        break;
    }
    QGuiApplication::clipboard()->setText(text);
    QContextMenuEvent otevrit(QContextMenuEvent::Mouse, konec, e->mapToGlobal(konec));
    QApplication::sendEvent(e, &otevrit);
    auto* nabidka = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // The paste item, by the shortcut it shows.
    const QString ctrlV = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* vlozit = nullptr;
    for (QAction* a : nabidka != nullptr ? nabidka->actions() : QList<QAction*>{}) {
      if (a->text().endsWith(u'\t' + ctrlV)) {
        vlozit = a;
      }
    }
    if (vlozit == nullptr) {
      ADD_FAILURE() << "no context menu with a paste item";
      return;
    }
    vlozit->trigger();
    nabidka->close();
  }
  QString text(const char* edit) { return find<QLineEdit>(edit)->text(); }
  QLabel* hint(const char* edit) {
    return find<QLineEdit>(edit)->findChild<QLabel*>(QStringLiteral("napoveda"));
  }
  // The hint's text while it is shown, or nothing.
  QString shownHint(const char* edit) {
    QLabel* h = hint(edit);
    return h != nullptr && h->isVisible() ? test::shownText(h) : QString();
  }
  std::string utf8(const char* edit) { return text(edit).toStdString(); }
};

// 25 characters, however they come in, leave 20 in each name field, and the
// file stores what the fields show. Typed or pasted, the field says so; a
// drop or an input method's text it cuts silently, as Qt has it.
TEST_F(NameFields, TakeTwentyCharacters) {
  const QString dlouhe = QStringLiteral("Příliš žluťoučký kůň úpěl");
  const QString vejde = QStringLiteral("Příliš žluťoučký kůň");
  const QString opravene = QStringLiteral("Úplně šílený řeřichový ďá");
  ASSERT_EQ(dlouhe.size(), 25);
  ASSERT_EQ(opravene.size(), 25);
  menu("novy");
  std::vector<Zpusob> zpusoby = zpusobyVlozeni();
  zpusoby.insert(zpusoby.begin(), Zpusob::napsat);
  for (const Zpusob zpusob : zpusoby) {
    SCOPED_TRACE(nazev(zpusob));
    const QString plno = zpusob == Zpusob::pretazenim || zpusob == Zpusob::vstupniMetodou
                             ? QString()
                             : QStringLiteral("Do závodního souboru se vejde nejvýše 20 znaků.");
    enter("Edit1", dlouhe, zpusob);
    EXPECT_EQ(shownHint("Edit1"), plno);
    enter("Edit2", dlouhe, zpusob);
    EXPECT_EQ(shownHint("Edit2"), plno);
    EXPECT_EQ(text("Edit1"), vejde);
    EXPECT_EQ(text("Edit2"), vejde);
    click("zapsat");
    const auto zapsany = zaznam(vejde.toStdString(), vejde.toStdString(), 0);
    EXPECT_EQ(readFile(path("novy.dat")), bytesOf({zapsany}));

    select(0);
    enter("Edit3", opravene, zpusob);
    EXPECT_EQ(shownHint("Edit3"), plno);
    enter("Edit4", opravene, zpusob);
    EXPECT_EQ(shownHint("Edit4"), plno);
    EXPECT_EQ(text("Edit3"), opravene.left(20));
    EXPECT_EQ(text("Edit4"), opravene.left(20));
    click("opravit");
    EXPECT_EQ(readFile(path("novy.dat")), bytesOf({zaznam(utf8("Edit3"), utf8("Edit4"), 0)}));
    select(0);
    click("vymazat");
  }
}

// Text that replaces a selection in a full field needs only the room the
// selection leaves: it is taken whole, and no hint says the field is full.
TEST_F(NameFields, TextReplacingASelectionInAFullFieldFits) {
  const QString plne = QStringLiteral("abcdefghijklmnopqrst");
  for (const Zpusob zpusob : {Zpusob::napsat, Zpusob::vlozit, Zpusob::nabidkou}) {
    SCOPED_TRACE(nazev(zpusob));
    QLineEdit* e = find<QLineEdit>("Edit1");
    e->setText(plne);
    e->setSelection(15, 5);
    add("Edit1", QStringLiteral("Novák"), zpusob);
    EXPECT_EQ(text("Edit1"), QStringLiteral("abcdefghijklmnoNovák"));
    EXPECT_EQ(shownHint("Edit1"), QString());
  }
}

// A letter Windows-1250 lacks is not taken: the field shows the name as the
// file stores it and the list lists it.
TEST_F(NameFields, ARefusedLetterLeavesFieldAndFileAgreeing) {
  menu("novy");
  type("Edit1", QStringLiteral("Øystein"));
  type("Edit2", QStringLiteral("Ñúñez"));
  EXPECT_EQ(text("Edit1"), "ystein");
  EXPECT_EQ(text("Edit2"), QStringLiteral("úez"));
  click("zapsat");
  EXPECT_EQ(rows(), QStringList{QStringLiteral("1. ystein úez 0")});
  EXPECT_EQ(readFile(path("novy.dat")), bytesOf({zaznam(utf8("Edit1"), utf8("Edit2"), 0)}));

  // corrections alike, pasted
  select(0);
  enter("Edit3", QStringLiteral("Søren"), Zpusob::vlozit);
  enter("Edit4", QStringLiteral("Åberg-Łukasz"), Zpusob::vlozit);
  EXPECT_EQ(text("Edit3"), "Sren");
  EXPECT_EQ(text("Edit4"), QStringLiteral("berg-Łukasz"));
  click("opravit");
  EXPECT_EQ(rows(), QStringList{QStringLiteral("1. Sren berg-Łukasz 0")});
  EXPECT_EQ(readFile(path("novy.dat")), bytesOf({zaznam(utf8("Edit3"), utf8("Edit4"), 0)}));
}

// A combining mark typed after a letter within the name goes into that
// letter, and typing goes on just after it, not at the name's end.
TEST_F(NameFields, AMarkTypedWithinANameComposesWhereItWasTyped) {
  QLineEdit* e = find<QLineEdit>("Edit2");
  type("Edit2", "Novak");
  e->setCursorPosition(4);
  test::typeText(e, QStringLiteral("\u0301"));
  EXPECT_EQ(text("Edit2"), QStringLiteral("Novák"));
  EXPECT_EQ(e->cursorPosition(), 4);
  test::typeText(e, "o");
  EXPECT_EQ(text("Edit2"), QStringLiteral("Nováok"));
}

// Of a paste of mixed text the characters the file holds stay, in order, as
// when it is typed; the hint names each refused character once.
TEST_F(NameFields, APasteKeepsWhatTheFileHoldsAndNamesTheRest) {
  const struct {
    QString vlozeno;
    QString pole;
    QString napoveda;  // empty: none shown
  } pripady[] = {
      {QStringLiteral("Ø"), "", QStringLiteral("Znak „Ø“ nelze v závodním souboru uložit.")},
      {QStringLiteral("Søren Åberg"), "Sren berg",
       QStringLiteral("Znaky „ø“ a „Å“ nelze v závodním souboru uložit.")},
      {QStringLiteral("ñ-ñ-Ø-😀-Ž"), QStringLiteral("----Ž"),
       QStringLiteral("Znaky „ñ“, „Ø“ a „😀“ nelze v závodním souboru uložit.")},
      // a combining mark goes into its letter where Windows-1250 has one
      {QStringLiteral("Nova\u0301k"), QStringLiteral("Novák"), ""},
      {QStringLiteral("x\u0301"), "x",
       QStringLiteral("Znak „\u25CC\u0301“ nelze v závodním souboru uložit.")},
      {QStringLiteral("Jan\u200BNovák"), QStringLiteral("JanNovák"),
       QStringLiteral("Znak U+200B nelze v závodním souboru uložit.")},
      // the first character past ASCII; Windows-1250 has the euro sign there
      {QStringLiteral("Jan\u0080Novák"), QStringLiteral("JanNovák"),
       QStringLiteral("Znak U+0080 nelze v závodním souboru uložit.")},
      {QStringLiteral("<b>Jan</b> & ?"), "<b>Jan</b> & ?", ""},
      // 20 characters the file holds fill the field, whatever was refused
      // among them or composed of two
      {QStringLiteral("Øabcdefghijklmnopqrst"), "abcdefghijklmnopqrst",
       QStringLiteral("Znak „Ø“ nelze v závodním souboru uložit.")},
      {QStringLiteral("😀abcdefghijklmnopqrst"), "abcdefghijklmnopqrst",
       QStringLiteral("Znak „😀“ nelze v závodním souboru uložit.")},
      {QStringLiteral("abcdefghijklmnopqrsa\u0301"), QStringLiteral("abcdefghijklmnopqrsá"), ""},
  };
  for (const Zpusob zpusob : zpusobyVlozeni()) {
    SCOPED_TRACE(nazev(zpusob));
    for (const char* edit : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
      for (const auto& p : pripady) {
        SCOPED_TRACE(std::string(edit) + " " + p.vlozeno.toStdString());
        enter(edit, p.vlozeno, zpusob);
        EXPECT_EQ(text(edit), p.pole);
        EXPECT_EQ(shownHint(edit), p.napoveda);
      }
    }
  }
  // the points field is left as it was: what is not a number is refused by
  // "uložit"
  const QString body = QStringLiteral("Ø1234567890123456789012345");
  enter("Edit5", body, Zpusob::vlozit);
  EXPECT_EQ(text("Edit5"), body);
}

// The hint stands below the field until the next key; a modifier alone is no
// key, and another refused character shows its own hint.
TEST_F(NameFields, TheHintGoesWithTheNextKey) {
  uvod.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&uvod));
  QLineEdit* e = find<QLineEdit>("Edit2");
  e->setFocus();
  const QString o = QStringLiteral("Znak „Ø“ nelze v závodním souboru uložit.");
  const QString n = QStringLiteral("Znak „ñ“ nelze v závodním souboru uložit.");

  type("Edit2", QStringLiteral("Ø"));
  EXPECT_EQ(shownHint("Edit2"), o);
  EXPECT_EQ(hint("Edit2")->pos(), e->mapToGlobal(QPoint(0, e->height())));
  EXPECT_EQ(e->accessibleDescription(), o);
  QTest::keyClick(e, Qt::Key_Shift);
  EXPECT_EQ(shownHint("Edit2"), o);
  test::typeText(e, QStringLiteral("ñ"));
  EXPECT_EQ(shownHint("Edit2"), n);
  test::typeText(e, "a");
  EXPECT_EQ(shownHint("Edit2"), QString());
  EXPECT_EQ(e->accessibleDescription(), QString());
  EXPECT_EQ(text("Edit2"), "a");

  // any key: one that moves, one that deletes
  for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Backspace}) {
    test::typeText(e, QStringLiteral("Ø"));
    ASSERT_EQ(shownHint("Edit2"), o);
    QTest::keyClick(e, key);
    EXPECT_EQ(shownHint("Edit2"), QString()) << key;
  }

  // an input method: what it composes is a key, an empty event is none
  e->clear();
  test::typeText(e, QStringLiteral("Ø"));
  ASSERT_EQ(shownHint("Edit2"), o);
  QInputMethodEvent prazdna;
  QApplication::sendEvent(e, &prazdna);
  EXPECT_EQ(shownHint("Edit2"), o);
  QInputMethodEvent sklada(QStringLiteral("ˇ"), {});
  QApplication::sendEvent(e, &sklada);
  EXPECT_EQ(shownHint("Edit2"), QString());
  QInputMethodEvent slozila;
  slozila.setCommitString(QStringLiteral("č"));
  QApplication::sendEvent(e, &slozila);
  EXPECT_EQ(text("Edit2"), QStringLiteral("č"));

  // leaving the field
  test::typeText(e, QStringLiteral("Ø"));
  ASSERT_EQ(shownHint("Edit2"), o);
  find<QLineEdit>("Edit1")->setFocus();
  EXPECT_EQ(shownHint("Edit2"), QString());
}

// A paste that loses a refused character is still one step of the field's
// own typing: Ctrl+Z takes it back and leaves what was typed before. A drop
// or an input method's text joins the typing before it, as Qt has it; either
// way Ctrl+Z takes back typing in the field, not the window's last command.
TEST_F(NameFields, APasteWithARefusedCharacterIsTakenBackInTheField) {
  newFileWith({{"Eva", "Malá"}});
  for (const Zpusob zpusob : zpusobyVlozeni()) {
    for (const char* edit : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
      SCOPED_TRACE(std::string(nazev(zpusob)) + " " + edit);
      QLineEdit* e = find<QLineEdit>(edit);
      type(edit, "Jan");
      add(edit, QStringLiteral("Øx"), zpusob);
      ASSERT_EQ(text(edit), "Janx");
      EXPECT_EQ(shownHint(edit), QStringLiteral("Znak „Ø“ nelze v závodním souboru uložit."));
      QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
      const bool krokSam = zpusob != Zpusob::pretazenim && zpusob != Zpusob::vstupniMetodou;
      EXPECT_EQ(text(edit), krokSam ? QStringLiteral("Jan") : QString());
      EXPECT_EQ(rowCount(), 1) << "the window's command was taken back";
      e->clear();
    }
  }
}

// A typed character the file cannot hold leaves the field's own typing
// alone: Ctrl+Z still takes that back first, not the window's last command.
TEST_F(NameFields, ATypedRefusedCharacterKeepsTheFieldsHistory) {
  newFileWith({{"Eva", "Malá"}});
  for (const char* edit : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
    SCOPED_TRACE(edit);
    QLineEdit* e = find<QLineEdit>(edit);
    type(edit, "Jan");
    QTest::keyClicks(e, QStringLiteral("Ø"));
    ASSERT_EQ(text(edit), "Jan");
    EXPECT_EQ(shownHint(edit), QStringLiteral("Znak „Ø“ nelze v závodním souboru uložit."));
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(QStringLiteral("Jan").startsWith(text(edit)) && text(edit) != "Jan")
        << text(edit).toStdString();
    EXPECT_EQ(rowCount(), 1) << "the window's command was taken back";
    e->clear();
  }
}

}  // namespace
}  // namespace zorvely
