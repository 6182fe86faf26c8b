// Zpět and Znovu against a model of the race: random commands, and after
// each one the file, the list and the menu compared with what the model
// says they must be.
#include <QAction>
#include <QStatusBar>
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "racelist/record.h"
#include "tests/ui/window_fixture.h"

namespace zorvely {
namespace {

struct Zavodnik {
  QString jmeno;
  QString prijmeni;
  std::int32_t body = 0;

  bool operator==(const Zavodnik&) const = default;
};

// The race as the organiser's commands leave it, and its history: every
// step keeps the competitors before and after it, and the name the menu
// gives it. Only a command that changed something makes a step, and a new
// step drops what was taken back.
struct Model {
  struct Krok {
    QString popis;
    std::vector<Zavodnik> pred;
    std::vector<Zavodnik> po;
  };

  void krok(const QString& popis, std::vector<Zavodnik> po) {
    zpet.push_back({popis, zavodnici, po});
    if (zpet.size() > Tuvod::kKrokuZpet) {
      zpet.pop_front();
    }
    znovu.clear();
    zavodnici = std::move(po);
    ohlas.clear();
    ++pohyby;
  }
  void vratit() {
    if (!zpet.empty()) {
      zavodnici = zpet.back().pred;
      ohlas = QStringLiteral("Vráceno: ") + zpet.back().popis + u'.';
      znovu.push_back(std::move(zpet.back()));
      zpet.pop_back();
      ++pohyby;
    }
  }
  void zopakovat() {
    if (!znovu.empty()) {
      zavodnici = znovu.back().po;
      ohlas = QStringLiteral("Znovu provedeno: ") + znovu.back().popis + u'.';
      zpet.push_back(std::move(znovu.back()));
      znovu.pop_back();
      ++pohyby;
    }
  }

  test::Bytes soubor() const {
    std::vector<Tzaznam> zaznamy;
    for (const Zavodnik& z : zavodnici) {
      zaznamy.push_back(test::zaznam(z.jmeno.toStdString(), z.prijmeni.toStdString(), z.body));
    }
    return test::bytesOf(zaznamy);
  }
  QStringList radky() const {
    QStringList out;
    for (std::size_t i = 0; i < zavodnici.size(); ++i) {
      const Zavodnik& z = zavodnici[i];
      out << QString::number(i + 1) + QStringLiteral(". ") + z.jmeno + u' ' + z.prijmeni + u' ' +
                 QString::number(z.body);
    }
    return out;
  }

  std::vector<Zavodnik> zavodnici;
  std::deque<Krok> zpet;   // the newest last
  std::deque<Krok> znovu;  // the next to bring back last
  int pohyby = 0;          // steps made, taken back and brought back
  QString ohlas;           // what the status line says of the last one taken either way
};

// The menu's name of a command's step on competitor z.
QString popis(const char* prikaz, const Zavodnik& z) {
  return (QString::fromUtf8(prikaz) + u' ' + z.jmeno + u' ' + z.prijmeni).trimmed();
}

class RandomUndo : public test::Windows {
 protected:
  // A number below n; std::mt19937 gives the same numbers everywhere, its
  // distributions do not.
  int los(std::size_t n) { return static_cast<int>(nahoda_() % n); }
  template <class T, std::size_t N>
  const T& jedno(const T (&z)[N]) {
    return z[los(N)];
  }

  std::array<QLineEdit*, 5> pole() {
    return {find<QLineEdit>("Edit1"), find<QLineEdit>("Edit2"), find<QLineEdit>("Edit3"),
            find<QLineEdit>("Edit4"), find<QLineEdit>("Edit5")};
  }
  // Puts the focus into w, in the window active again after a box.
  void zamer(QWidget* w) {
    uvod.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&uvod));
    w->setFocus();
  }
  // A window key pressed in the list, which has no typing of its own.
  void klavesa(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    zamer(list());
    QTest::keyClick(list(), key, modifiers);
  }
  void enter(const char* edit) {
    zamer(find<QLineEdit>(edit));
    QTest::keyClick(find<QLineEdit>(edit), Qt::Key_Return);
  }
  // Types into the fields, which then have typing of their own to take
  // back first.
  void napis(const char* edit, const QString& text) {
    type(edit, text);
    napsano_.insert(find<QLineEdit>(edit));
    vracenePsani_.erase(find<QLineEdit>(edit));
  }
  // The competitor the next command is on: one selected with the mouse,
  // now and then none, or the selection the last command left.
  int vyber() {
    const int n = static_cast<int>(model_.zavodnici.size());
    if (los(4) == 0) {
      co_ << "(selection kept) ";
      return selectedRows().isEmpty() ? -1 : selectedRows().first().row();
    }
    if (n == 0 || los(8) == 0) {
      list()->clearSelection();
      return -1;
    }
    const int row = los(static_cast<std::size_t>(n));
    list()->scrollTo(list()->model()->index(row, 0));
    select(row);
    return row;
  }
  // A refused command shows a box, answered with Enter.
  void odmitnuto(test::Modals& modals, bool ano) {
    if (ano) {
      modals.box(Qt::Key_Return);
      ++boxu_;
    }
  }

  void zapsat() {
    const Zavodnik z{QString::fromUtf8(jedno(kJmena)), QString::fromUtf8(jedno(kPrijmeni))};
    co_ << "zapsat '" << z.jmeno.toStdString() << "' '" << z.prijmeni.toStdString() << "'";
    napis("Edit1", z.jmeno);
    napis("Edit2", z.prijmeni);
    los(2) == 0 ? click("zapsat") : enter("Edit2");
    std::vector<Zavodnik> po = model_.zavodnici;
    po.push_back(z);
    model_.krok(popis("zapsat", z), po);
  }

  void opravit(test::Modals& modals) {
    const int row = vyber();
    const Zavodnik z{QString::fromUtf8(jedno(kJmena)), QString::fromUtf8(jedno(kPrijmeni))};
    co_ << "opravit " << row << " '" << z.jmeno.toStdString() << "' '" << z.prijmeni.toStdString()
        << "'";
    napis("Edit3", z.jmeno);
    napis("Edit4", z.prijmeni);
    odmitnuto(modals, row < 0);
    los(2) == 0 ? click("opravit") : enter("Edit4");
    if (row >= 0) {
      std::vector<Zavodnik> po = model_.zavodnici;
      po[row].jmeno = z.jmeno;
      po[row].prijmeni = z.prijmeni;
      model_.krok(popis("Opravit", model_.zavodnici[row]), po);
    }
  }

  void vymazat(test::Modals& modals) {
    const int row = vyber();
    co_ << "vymazat " << row;
    odmitnuto(modals, row < 0);
    click("vymazat");
    if (row >= 0) {
      std::vector<Zavodnik> po = model_.zavodnici;
      po.erase(po.begin() + row);
      model_.krok(popis("Vymazat", model_.zavodnici[row]), po);
    }
  }

  void bodiky(test::Modals& modals) {
    const int row = vyber();
    QString text;
    std::optional<std::int32_t> body;
    switch (los(4)) {
      case 0:
        text = QString::fromUtf8(jedno(kNeplatne));
        break;
      case 1: {
        const Body& platne = jedno(kPlatne);
        text = QString::fromUtf8(platne.text);
        body = platne.body;
        break;
      }
      default:  // few values, so that the ranking meets equal points
        body = los(8);
        text = QString::number(*body);
    }
    co_ << "bodiky " << row << " '" << text.toStdString() << "'";
    napis("Edit5", text);
    odmitnuto(modals, row < 0 || !body);
    los(2) == 0 ? click("bodiky") : enter("Edit5");
    if (row >= 0 && body) {
      std::vector<Zavodnik> po = model_.zavodnici;
      po[row].body = *body;
      model_.krok(popis("uložit", model_.zavodnici[row]), po);
    }
  }

  void vyhodnotit() {
    if (los(2) == 0) {
      co_ << "poradi";
      menu("poradi");
    } else {
      co_ << "F9";
      klavesa(Qt::Key_F9, Qt::NoModifier);
    }
    std::vector<Zavodnik> po = model_.zavodnici;
    std::stable_sort(po.begin(), po.end(),
                     [](const Zavodnik& a, const Zavodnik& b) { return a.body > b.body; });
    if (po != model_.zavodnici) {  // a list in order makes no step
      model_.krok(QStringLiteral("Vyhodnocení"), po);
    }
  }

  // From the menu, with the keys in the list, or with the keys in a field
  // with nothing of its own to take back (or to bring back), where they
  // are the window's too.
  void zpetZnovu(bool zpet) {
    QLineEdit* volne = nullptr;
    for (QLineEdit* p : pole()) {
      if (!(zpet ? napsano_ : vracenePsani_).contains(p)) {
        volne = p;
      }
    }
    const int jak = los(3);
    const Qt::Key key = zpet || jak == 0 ? Qt::Key_Z : Qt::Key_Y;
    const Qt::KeyboardModifiers modifiers =
        zpet || key == Qt::Key_Y ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier;
    const char* nazev = zpet ? "Ctrl+Z" : key == Qt::Key_Y ? "Ctrl+Y" : "Ctrl+Shift+Z";
    if (jak == 2) {
      co_ << (zpet ? "menu zpet" : "menu znovu");
      menu(zpet ? "zpet" : "znovu");
    } else if (jak == 1 && volne != nullptr) {
      co_ << nazev << " in " << volne->objectName().toStdString();
      zamer(volne);
      QTest::keyClick(volne, key, modifiers);
    } else {
      co_ << nazev;
      klavesa(key, modifiers);
    }
    zpet ? model_.vratit() : model_.zopakovat();
  }

  // Typing in a field with none before it, taken back there and sometimes
  // brought back there; the file stays. In a full field nothing is typed,
  // and Ctrl+Z is the window's.
  void psaniVPoli() {
    std::vector<QLineEdit*> volna;
    for (QLineEdit* p : pole()) {
      if (!napsano_.contains(p)) {
        volna.push_back(p);
      }
    }
    if (volna.empty()) {
      return;
    }
    QLineEdit* p = volna[los(volna.size())];
    const QString text = p->text();
    const bool misto = text.size() + 2 <= p->maxLength();
    const QString pridano = misto ? QStringLiteral("ěž") : QString();
    co_ << "typing '" << pridano.toStdString() << "' taken back in "
        << p->objectName().toStdString();
    zamer(p);
    p->end(false);
    test::typeText(p, pridano);
    QTest::keyClick(p, Qt::Key_Z, Qt::ControlModifier);
    if (!misto) {
      model_.vratit();
      return;
    }
    EXPECT_EQ(p->text(), text) << "the typing was not taken back";
    vracenePsani_.insert(p);
    if (los(2) == 0) {
      co_ << ", brought back";
      QTest::keyClick(p, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      EXPECT_EQ(p->text(), text + pridano) << "the typing was not brought back";
      vracenePsani_.erase(p);
      napsano_.insert(p);
    }
  }

  // The menu's text of a step: "&&" shows as "&".
  static QString vMenu(const char* akce, const std::deque<Model::Krok>& kroky) {
    const QString text = QString::fromUtf8(akce);
    return kroky.empty() ? text
                         : text + QStringLiteral(": ") +
                               QString(kroky.back().popis).replace(u'&', QStringLiteral("&&"));
  }

  static constexpr const char* kJmena[] = {
      "Jan",
      "Šárka",
      "Řehoř",
      "Žofie",
      "Čestmír",
      "Ďoubalík",
      "Ňuňa",
      "",
      " Eva ",
      "Přemysl Otakar Velký",  // the 20 characters a field takes
  };
  static constexpr const char* kPrijmeni[] = {"Novák", "Kůň", "Ťopková", "Dvořáček",
                                              "Malá",  "",    "Jan",     "Kos & Sýkora"};
  struct Body {
    const char* text;
    std::int32_t body;
  };
  static constexpr Body kPlatne[] = {{"0", 0},
                                     {"7", 7},
                                     {"12", 12},
                                     {"-3", -3},
                                     {"+5", 5},
                                     {"  4", 4},
                                     {"$1F", 31},
                                     {"0x10", 16},
                                     {"-x2", -2},
                                     {"2147483647", INT32_MAX},
                                     {"-2147483648", INT32_MIN}};
  static constexpr const char* kNeplatne[] = {"",           "abc",        "1.5", "12 ",
                                              "2147483648", "$123456789", "č"};

  std::mt19937 nahoda_{20261218};
  Model model_;
  // Fields typed into since the last step, where Ctrl+Z takes back the
  // typing first; and fields whose typing was taken back since, where
  // Ctrl+Shift+Z brings it back first. A step made or moved empties both.
  std::set<QLineEdit*> napsano_;
  std::set<QLineEdit*> vracenePsani_;
  std::ostringstream co_;  // the step being taken, for a failure's message
  int boxu_ = 0;
};

TEST_F(RandomUndo, EveryStepIsTakenBackAndBroughtBackAsTheModelSays) {
  newFileWith({});
  std::deque<std::string> zapis;  // the last steps, for a failure's message
  std::deque<int> naplanovano;    // the next commands, where they are not chosen at random
  const auto stopa = [&] {
    std::string s;
    for (const std::string& krok : zapis) {
      s += krok + "\n";
    }
    return s;
  };
  for (int i = 0; i < 400; ++i) {
    const int pohyby = model_.pohyby;
    co_.str({});
    boxu_ = 0;
    test::Modals modals;
    const int n = static_cast<int>(model_.zavodnici.size());
    // 0-3 zapsat, 4-5 opravit, 6-7 vymazat, 8-10 bodiky, 11 Vyhodnocení,
    // 12-14 Zpět, 15-17 Znovu, 18 typing in a field, 19 a run of Zpět and
    // as many Znovu.
    constexpr int kZpet = 12;
    constexpr int kZnovu = 15;
    int prikaz = los(20);
    if (!naplanovano.empty()) {
      prikaz = naplanovano.front();
      naplanovano.pop_front();
    } else if (n > 12 && prikaz < 4) {
      prikaz = 6;  // a long list is shortened rather than grown
    } else if (prikaz == 19) {
      // Some steps taken back and brought back again one after another.
      const int k = los(4) + 1;
      naplanovano.insert(naplanovano.end(), k, kZpet);
      naplanovano.insert(naplanovano.end(), k, kZnovu);
      prikaz = naplanovano.front();
      naplanovano.pop_front();
    }
    if (prikaz < 4) {
      zapsat();
    } else if (prikaz < 6) {
      opravit(modals);
    } else if (prikaz < 8) {
      vymazat(modals);
    } else if (prikaz < 11) {
      bodiky(modals);
    } else if (prikaz < kZpet) {
      vyhodnotit();
    } else if (prikaz < 18) {
      zpetZnovu(prikaz < kZnovu);
    } else {
      psaniVPoli();
    }
    if (model_.pohyby != pohyby) {
      napsano_.clear();
      vracenePsani_.clear();
    }

    zapis.push_back(std::to_string(i) + ": " + co_.str());
    if (zapis.size() > 30) {
      zapis.pop_front();
    }
    ASSERT_TRUE(modals.done()) << stopa();
    ASSERT_EQ(modals.boxes().size(), static_cast<std::size_t>(boxu_)) << stopa();
    ASSERT_EQ(rows(), model_.radky()) << stopa();
    ASSERT_EQ(test::readFile(path("novy.dat")), model_.soubor()) << stopa();
    if (model_.pohyby != pohyby && !model_.ohlas.isEmpty()) {
      ASSERT_EQ(uvod.statusBar()->currentMessage(), model_.ohlas) << stopa();
    }
    ASSERT_EQ(find<QAction>("zpet")->isEnabled(), !model_.zpet.empty()) << stopa();
    ASSERT_EQ(find<QAction>("znovu")->isEnabled(), !model_.znovu.empty()) << stopa();
    ASSERT_EQ(find<QAction>("zpet")->text(), vMenu("Zpět", model_.zpet)) << stopa();
    ASSERT_EQ(find<QAction>("znovu")->text(), vMenu("Znovu", model_.znovu)) << stopa();
  }
}

}  // namespace
}  // namespace zorvely
