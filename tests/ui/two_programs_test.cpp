// Two programs at one finish line: the window changes only the competitor it
// shows, follows what the other program does, says when it waits for it,
// and works on file systems without locks. The other program is a child
// process working on the same race file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "racelist/race_list.h"
#include "tests/support/child_process.h"
#include "tests/ui/window_fixture.h"

namespace zorvely {
namespace {

using test::Bytes;
using test::bytesOf;
using test::inAnotherProgram;
using test::LockHolder;
using test::readFile;
using test::zaznam;
using namespace std::chrono_literals;

class TwoPrograms : public test::Windows {
 protected:
  // Five competitors, J1 P1 with 10 points to J5 P5 with 50.
  void fiveCompetitors() {
    test::writeFile(path("z.dat"),
                    bytesOf({zaznam("J1", "P1", 10), zaznam("J2", "P2", 20), zaznam("J3", "P3", 30),
                             zaznam("J4", "P4", 40), zaznam("J5", "P5", 50)}));
    // As the open dialog would; the dialog itself is not what this tests,
    // and its folder view reloading after the other program's rename can
    // swallow a typed name.
    uvod.otevriSoubor(qpath("z.dat"));
  }
  QString selectedLine() {
    const QModelIndexList rows = selectedRows();
    return rows.isEmpty() ? QString() : rows.constFirst().data().toString();
  }
  // Forty competitors, J1 P1 with 1 point to J40 P40 with 40, listed and
  // shown (the window back to its events once).
  void fortyCompetitors() {
    std::vector<Tzaznam> forty;
    for (int i = 1; i <= 40; ++i) {
      forty.push_back(zaznam("J" + std::to_string(i), "P" + std::to_string(i), i));
    }
    test::writeFile(path("z.dat"), bytesOf(forty));
    uvod.otevriSoubor(qpath("z.dat"));
    QCoreApplication::processEvents();
  }
  // `button` pressed with no one selected is refused with "vyber
  // závodníka", the file left as it was.
  void refusedForNoOne(const char* button) {
    const Bytes before = readFile(path("z.dat"));
    test::Modals modals;
    modals.box(Qt::Key_Return);
    click(button);
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(modals.boxes().at(0).text, "vyber závodníka");
    EXPECT_EQ(readFile(path("z.dat")), before);
  }
  // Sets heard at each notice of the window's watch of the file.
  void hearTheWatch(bool& heard) {
    auto* watch = uvod.findChild<QFileSystemWatcher*>();
    ASSERT_NE(watch, nullptr);
    const auto hear = [&heard] { heard = true; };
    QObject::connect(watch, &QFileSystemWatcher::fileChanged, hear);
    QObject::connect(watch, &QFileSystemWatcher::directoryChanged, hear);
  }
};

TEST_F(TwoPrograms, ACommandOnALineAnotherProgramChangedIsRefusedAndTheListFollows) {
  const struct {
    const char* name;
    std::function<void(Tseznam&)> other;
  } changes[] = {
      {"deleted line 1", [](Tseznam& o) { o.Odebrat(1); }},
      {"ranked", [](Tseznam& o) { o.Seradit(); }},
  };
  const struct {
    const char* button;
    const char* field;
  } commands[] = {{"bodiky", "Edit5"}, {"opravit", "Edit3"}, {"vymazat", nullptr}};
  for (const auto& change : changes) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(change.name) + ", then " + command.button);
      fiveCompetitors();
      select(4);
      ASSERT_EQ(selectedLine(), "5. J5 P5 50");
      if (command.field != nullptr) {
        type(command.field, "12");
      }
      inAnotherProgram(path("z.dat"), change.other);
      const Bytes changed = readFile(path("z.dat"));
      test::Modals modals;
      modals.box(Qt::Key_Return);
      click(command.button);
      ASSERT_TRUE(modals.done());
      EXPECT_EQ(modals.boxes().at(0).text,
                "Seznam se mezitím změnil v jiném programu. Vyberte závodníka znovu.");
      EXPECT_EQ(readFile(path("z.dat")), changed);
      // listed anew: the list shows the other program's change
      EXPECT_EQ(rows().size(), change.name == std::string("ranked") ? 5 : 4);
      EXPECT_TRUE(selectedRows().isEmpty());
    }
  }
}

TEST_F(TwoPrograms, TheListFollowsAnotherProgramKeepingTheSelection) {
  fiveCompetitors();
  select(2);
  ASSERT_EQ(selectedLine(), "3. J3 P3 30");
  inAnotherProgram(path("z.dat"), [](Tseznam& o) {
    o.Bodovat(1, "35");
    o.Seradit();
  });
  // within a second, without a command of its own
  const QStringList ranked{"1. J5 P5 50", "2. J4 P4 40", "3. J1 P1 35", "4. J3 P3 30",
                           "5. J2 P2 20"};
  test::waitUntil([&] { return rows() == ranked; }, 1000);
  ASSERT_EQ(rows(), ranked);
  EXPECT_EQ(selectedLine(), "4. J3 P3 30");
  // A competitor who is gone leaves no selection behind.
  inAnotherProgram(path("z.dat"), [](Tseznam& o) { o.Odebrat(4); });
  test::waitUntil([&] { return rows().size() == 4; }, 1000);
  EXPECT_EQ(rows().size(), 4);
  EXPECT_TRUE(selectedRows().isEmpty());
}

// Both organisers give points: the other program's points for the selected
// competitor do not take the selection away, nor move it to a namesake it
// entered meanwhile with the points the selected one had. (The window lists
// both changes at once here, as it does after a box it showed meanwhile.)
TEST_F(TwoPrograms, TheSelectionStaysOnTheCompetitorAnotherProgramGivesPoints) {
  const struct {
    const char* name;
    std::function<void(Tseznam&)> other;
    QStringList followed;
  } cases[] = {
      {"points given to the selected",
       [](Tseznam& o) { o.Bodovat(2, "5"); },
       {"1. J1 P1 10", "2. Jan Novák 5", "3. J3 P3 30"}},
      {"and a namesake entered with the points they had",
       [](Tseznam& o) {
         o.Bodovat(2, "5");
         o.Pridat("Jan", "Novák");
         o.Bodovat(4, "3");
       },
       {"1. J1 P1 10", "2. Jan Novák 5", "3. J3 P3 30", "4. Jan Novák 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeFile(path("z.dat"), bytesOf({zaznam("J1", "P1", 10), zaznam("Jan", "Novák", 3),
                                            zaznam("J3", "P3", 30)}));
    uvod.otevriSoubor(qpath("z.dat"));
    select(1);
    ASSERT_EQ(selectedLine(), "2. Jan Novák 3");
    // A slip in the points: while its box is up, the other program works.
    type("Edit5", "1x");
    test::Modals modals;
    modals.dialog<QMessageBox>([&](QMessageBox* box) {
      inAnotherProgram(path("z.dat"), c.other);
      box->accept();
    });
    click("bodiky");
    ASSERT_TRUE(modals.done());
    test::waitUntil([&] { return rows() == c.followed; }, 5000);
    ASSERT_EQ(rows(), c.followed);
    EXPECT_EQ(selectedLine(), "2. Jan Novák 5");
    type("Edit5", "12");
    click("bodiky");
    EXPECT_EQ(rows().at(1), "2. Jan Novák 12");
    EXPECT_EQ(rows().mid(2), c.followed.mid(2));
  }
}

// The organiser types 3, 7 for the competitor shown on line 37 just as the
// window follows the other computer's change, between the two digits. The
// number lands only on a line that still shows whom it showed when the
// number was begun; otherwise on none, so that the points typed next are
// refused rather than given to whoever the ranking put at 37.
TEST_F(TwoPrograms, ANumberTypedWhileTheListFollowsLandsOnlyOnTheCompetitorItWasTypedFor) {
  // When the window lists the other program's change: before the first
  // digit is typed (by 100 s, or by 30 days, past half the 32-bit clock's
  // turn of 49.7 days); between the digits; or after both were typed, which the
  // window busy listing handles only then; or that and a second change (J1
  // given points) after it; or before both were typed, while the window,
  // its last line in, was still busy and showed the list before; or after
  // both, Shift typed before them having come late to a busy window.
  enum class Listed {
    beforeTheDigits,
    daysBeforeTheDigits,
    betweenThem,
    beforeTheyAreHandled,
    twiceBeforeThat,
    beforeTheyAreHandledAndShown,
    afterAKeyHandledLate,
    beforeTheyAreHandledAsTheClockWraps
  };
  const struct {
    const char* name;
    Listed listed;
    std::function<void(Tseznam&)> other;
    QString selected;  // empty for none
  } cases[] = {
      {"ranked between the digits", Listed::betweenThem, [](Tseznam& o) { o.Seradit(); }, ""},
      {"points given to another between the digits", Listed::betweenThem,
       [](Tseznam& o) { o.Bodovat(12, "99"); }, "37. J37 P37 37"},
      {"points given to the one at 37 between the digits", Listed::betweenThem,
       [](Tseznam& o) { o.Bodovat(37, "99"); }, ""},
      {"ranked before the first digit", Listed::beforeTheDigits, [](Tseznam& o) { o.Seradit(); },
       "37. J4 P4 4"},
      {"ranked 30 days before the first digit", Listed::daysBeforeTheDigits,
       [](Tseznam& o) { o.Seradit(); }, "37. J4 P4 4"},
      {"ranked after both digits, before they are handled", Listed::beforeTheyAreHandled,
       [](Tseznam& o) { o.Seradit(); }, ""},
      {"one deleted after both digits, before they are handled", Listed::beforeTheyAreHandled,
       [](Tseznam& o) { o.Odebrat(1); }, ""},
      {"points given to another after both digits, before they are handled",
       Listed::beforeTheyAreHandled, [](Tseznam& o) { o.Bodovat(12, "99"); }, "37. J37 P37 37"},
      // Typed on the list before the ranking: the window keeps one list
      // before the one it shows.
      {"ranked, then points given to J1, after both digits", Listed::twiceBeforeThat,
       [](Tseznam& o) { o.Seradit(); }, ""},
      {"ranked before both digits, shown after them", Listed::beforeTheyAreHandledAndShown,
       [](Tseznam& o) { o.Seradit(); }, ""},
      {"points given to another before both digits, shown after them",
       Listed::beforeTheyAreHandledAndShown, [](Tseznam& o) { o.Bodovat(12, "99"); },
       "37. J37 P37 37"},
      {"ranked after both digits, Shift before them handled late", Listed::afterAKeyHandledLate,
       [](Tseznam& o) { o.Seradit(); }, ""},
      {"points given to another after both digits, Shift before them handled late",
       Listed::afterAKeyHandledLate, [](Tseznam& o) { o.Bodovat(12, "99"); }, "37. J37 P37 37"},
      // Shift the last ms before the 32-bit clock wraps, the digits after.
      {"ranked after both digits, the clock wrapping", Listed::beforeTheyAreHandledAsTheClockWraps,
       [](Tseznam& o) { o.Seradit(); }, ""},
      {"points given to another after both digits, the clock wrapping",
       Listed::beforeTheyAreHandledAsTheClockWraps, [](Tseznam& o) { o.Bodovat(12, "99"); },
       "37. J37 P37 37"},
  };
  ulong typedAt = 1'000'000;  // the platform's clock, in ms
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fortyCompetitors();
    list()->setFocus();
    const auto followed = [&](const std::function<void(Tseznam&)>& other) {
      const QStringList before = rows();
      inAnotherProgram(path("z.dat"), other);
      test::waitUntil([&] { return rows() != before; }, 5000);
      ASSERT_NE(rows(), before) << "the window did not follow";
      // Back to its events, the window shows the list.
      QCoreApplication::processEvents();
    };
    const auto key = [&](Qt::Key key, const char* text, ulong at) {
      test::typedAt(list(), key, {}, text, at);
    };
    // Shift, for a Czech keyboard's digits: the last key handled before the
    // listing. Keys typed after it and before the listing is over come after
    // the listing, as from a window that was busy.
    ulong digitsAfter = 1;  // ms after Shift
    if (c.listed == Listed::beforeTheyAreHandledAsTheClockWraps) {
      typedAt = 0xFFFF'FFFF;
      digitsAfter = 2;  // 1 and 2, not 0: that is a key with no time
    }
    key(Qt::Key_Shift, "", typedAt);
    const bool handledAfter = c.listed == Listed::beforeTheyAreHandled ||
                              c.listed == Listed::twiceBeforeThat ||
                              c.listed == Listed::beforeTheyAreHandledAndShown ||
                              c.listed == Listed::afterAKeyHandledLate ||
                              c.listed == Listed::beforeTheyAreHandledAsTheClockWraps;
    // The window still busy once the list's last line is in (a long list's
    // selection sought anew, its layout): the digits are typed then.
    QElapsedTimer sinceShift;
    sinceShift.start();
    QMetaObject::Connection busy;
    if (c.listed == Listed::beforeTheyAreHandledAndShown) {
      busy = QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, [&] {
        digitsAfter = static_cast<ulong>(sinceShift.elapsed()) + 200;
        QTest::qSleep(400);
      });
    }
    if (c.listed == Listed::afterAKeyHandledLate) {
      // Shift again 10 ms later, handled 500 ms later, and the listing after
      // it: the digits typed during that are on the list before.
      QTest::qSleep(500);
      key(Qt::Key_Shift, "", typedAt + 10);
      QElapsedTimer sinceLate;
      sinceLate.start();
      ASSERT_NO_FATAL_FAILURE(followed(c.other));
      digitsAfter = 10 + static_cast<ulong>(sinceLate.elapsed()) + 100;
    }
    if (c.listed == Listed::beforeTheDigits || c.listed == Listed::daysBeforeTheDigits) {
      ASSERT_NO_FATAL_FAILURE(followed(c.other));
      typedAt += c.listed == Listed::beforeTheDigits ? 100'000 : 30ul * 24 * 3600 * 1000;
    }
    if (!handledAfter) {
      key(Qt::Key_3, "3", typedAt + 1);
    }
    if (c.listed != Listed::beforeTheDigits && c.listed != Listed::daysBeforeTheDigits &&
        c.listed != Listed::afterAKeyHandledLate) {
      ASSERT_NO_FATAL_FAILURE(followed(c.other));
    }
    if (c.listed == Listed::twiceBeforeThat) {
      ASSERT_NO_FATAL_FAILURE(followed([](Tseznam& o) { o.Bodovat(1, "77"); }));
    }
    QObject::disconnect(busy);
    if (handledAfter) {
      key(Qt::Key_3, "3", typedAt + digitsAfter);
    }
    // 7 typed just after 3: one number, however late the window handles it.
    key(Qt::Key_7, "7", typedAt + digitsAfter + 1);
    typedAt += 1'000'000;
    EXPECT_EQ(selectedLine(), c.selected);
    if (c.selected.isEmpty()) {
      type("Edit5", "77");
      ASSERT_NO_FATAL_FAILURE(refusedForNoOne("bodiky"));
    }
  }
}

// A list listed over before the window was back to its events was never on
// the screen: a number typed while the window was busy with both listings
// goes with the list that was shown, not with the one between.
TEST_F(TwoPrograms, AListListedOverBeforeItWasShownIsNotTheListBefore) {
  fortyCompetitors();
  list()->setFocus();
  const auto key = [&](Qt::Key key, const char* text, ulong at) {
    test::typedAt(list(), key, {}, text, at);
  };
  const ulong typedAt = 1'000'000;  // the platform's clock, in ms
  key(Qt::Key_Shift, "", typedAt);
  QElapsedTimer sinceShift;
  sinceShift.start();
  inAnotherProgram(path("z.dat"), [](Tseznam& o) { o.Seradit(); });
  // Listed twice, the ranking both times, the window never back to its
  // events between; the digits are typed after the first listing.
  uvod.otevriSoubor(qpath("z.dat"));
  const ulong digitsAfter = static_cast<ulong>(sinceShift.elapsed()) + 10;
  QTest::qSleep(100);
  uvod.otevriSoubor(qpath("z.dat"));
  ASSERT_EQ(rows().at(36), "37. J4 P4 4");
  key(Qt::Key_3, "3", typedAt + digitsAfter);
  key(Qt::Key_7, "7", typedAt + digitsAfter + 1);
  EXPECT_EQ(selectedLine(), "");
}

// A key that begins a command is passed on to its widget's parents once
// the command is done, later keys seen meanwhile: the Escape that answered
// the box it showed (Enter in the points field with no one selected), or a
// key typed into the wait for another program's lock. That key, seen again,
// is no new time of typing: a number typed while the window lists another
// program's change after it still goes with the list on the screen.
TEST_F(TwoPrograms, AKeySeenAgainAfterTheCommandItBeganLeavesTheTimeOfTyping) {
  const struct {
    const char* name;
    // Types the command's Enter at `at`; returns the platform's clock after it.
    std::function<ulong(ulong at)> command;
  } cases[] = {
      {"a box, answered 3 s after",
       [&](ulong at) {
         auto* points = find<QLineEdit>("Edit5");
         points->clear();
         points->setFocus();
         test::typedAt(points, Qt::Key_5, {}, "5", at - 100);
         QTimer::singleShot(0, [at] {
           QWidget* box = QApplication::activeModalWidget();
           ASSERT_NE(box, nullptr);
           test::typedAt(box, Qt::Key_Escape, {}, "", at + 3000);
         });
         test::typedAt(points, Qt::Key_Return, {}, "\r", at);
         EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
         QTest::qSleep(200);
         return at + 3000;
       }},
      {"a wait for another program's lock, a space typed into it",
       [&](ulong at) {
         QElapsedTimer sinceEnter;
         const auto now = [&] { return at + static_cast<ulong>(sinceEnter.elapsed()); };
         select(0);
         auto* points = find<QLineEdit>("Edit5");
         points->clear();
         points->setFocus();
         test::typedAt(points, Qt::Key_5, {}, "5", at - 100);
         test::Modals modals;
         modals.dialog<QProgressDialog>(
             [&](QProgressDialog* wait) { test::typedAt(wait, Qt::Key_Space, {}, " ", now()); });
         {
           LockHolder other(path("z.dat"), Pristup::cteni, [] { ::usleep(1200 * 1000); });
           sinceEnter.start();
           test::typedAt(points, Qt::Key_Return, {}, "\r", at);
         }
         EXPECT_TRUE(modals.done());
         EXPECT_EQ(rows().at(0), "1. J1 P1 5");
         return now();
       }},
  };
  ulong typedAt = 5'000'000;  // the platform's clock, in ms
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fortyCompetitors();
    // 3 and 7 typed just after the command, handled after the listing of
    // the other program's ranking: typed on the list before, which the
    // ranked list's 37 is not.
    const ulong digitsAt = c.command(typedAt) + 10;
    list()->setFocus();
    const QStringList before = rows();
    inAnotherProgram(path("z.dat"), [](Tseznam& o) { o.Seradit(); });
    test::waitUntil([&] { return rows() != before; }, 5000);
    ASSERT_NE(rows(), before) << "the window did not follow";
    QCoreApplication::processEvents();
    test::typedAt(list(), Qt::Key_3, {}, "3", digitsAt);
    test::typedAt(list(), Qt::Key_7, {}, "7", digitsAt + 1);
    EXPECT_EQ(selectedLine(), "");
    typedAt += 1'000'000;
  }
}

// What the status line says of the window's last command stays true once the
// list follows another program: "ranked" goes when that program may have put
// the list out of order, what the window did stays said.
TEST_F(TwoPrograms, TheStatusLineSaysNothingTheOtherProgramsChangeBelies) {
  const struct {
    const char* name;
    std::function<void()> command;
    QString said;
    std::function<void(Tseznam&)> other;
    QString saidAfter;
  } cases[] = {
      {"ranked, then points given there to the last", [&] { menu("poradi"); },
       "Seznam je seřazen podle bodů.", [](Tseznam& o) { o.Bodovat(5, "99"); }, ""},
      {"points, then a competitor entered there",
       [&] {
         select(0);
         type("Edit5", "7");
         click("bodiky");
       },
       "Uloženy body: J1 P1, 7.", [](Tseznam& o) { o.Pridat("Eva", "Malá"); },
       "Uloženy body: J1 P1, 7."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fiveCompetitors();
    c.command();
    ASSERT_EQ(uvod.statusBar()->currentMessage(), c.said);
    const QStringList before = rows();
    inAnotherProgram(path("z.dat"), c.other);
    test::waitUntil([&] { return rows() != before; }, 5000);
    ASSERT_NE(rows(), before);
    EXPECT_EQ(uvod.statusBar()->currentMessage(), c.saidAfter);
  }
}

// Another program that changes the file again and again, sooner each time
// than the window gathers a burst of changes: the list follows it while it
// goes on, not only once it pauses.
TEST_F(TwoPrograms, TheListFollowsAnotherProgramThatNeverPauses) {
  fiveCompetitors();
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  test::ChildProcess other([&](const test::ToParent& parent) {
    ::close(stop[1]);
    ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
    Tseznam o;
    o.Otevrit(path("z.dat"));
    char word;
    for (int i = 1; ::read(stop[0], &word, 1) < 0 && errno == EAGAIN; ++i) {
      o.Bodovat(1, std::to_string(100 + i));
      if (i == 1) {
        parent.say();
      }
      ::usleep(50 * 1000);
    }
    return 0;
  });
  ::close(stop[0]);
  ASSERT_TRUE(other.heard());
  test::waitUntil([&] { return rows().at(0) != "1. J1 P1 10"; }, 5000);
  const QString followed = rows().at(0);
  ASSERT_EQ(::write(stop[1], "s", 1), 1);
  ::close(stop[1]);
  EXPECT_EQ(other.wait(), 0);
  EXPECT_NE(followed, "1. J1 P1 10") << "the list waited for the other program to pause";
}

// The other program changes the file again just as the window, following its
// first change, has read the file and puts the lines in: the list follows
// that change too, rather than stay behind the file until the next one.
TEST_F(TwoPrograms, TheListFollowsAChangeMadeWhileItFollowsTheOneBefore) {
  fiveCompetitors();
  bool changed = false;
  QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, [&] {
    if (!changed && rows().at(0) == "1. J1 P1 11") {
      changed = true;
      inAnotherProgram(path("z.dat"), [](Tseznam& o) { o.Bodovat(1, "12"); });
    }
  });
  inAnotherProgram(path("z.dat"), [](Tseznam& o) { o.Bodovat(1, "11"); });
  test::waitUntil([&] { return changed; }, 5000);
  ASSERT_TRUE(changed) << "the window did not follow the first change";
  test::waitUntil([&] { return rows().at(0) == "1. J1 P1 12"; }, 5000);
  EXPECT_EQ(rows().at(0), "1. J1 P1 12");
}

// A folder named in Latin-2 on an old Windows stick, the current one where
// "Nový" made novy.dat: Qt cannot name it, yet the window hears the other
// program's changes there as anywhere else.
TEST_F(TwoPrograms, TheListFollowsAnotherProgramInAFolderNamedNotInUtf8) {
  const std::string at = path("z\xe1vody");
  std::filesystem::create_directory(at);
  const test::CurrentDir there(at);
  newFileWith({{"Jan", "Novák"}});
  ASSERT_EQ(rows(), QStringList{"1. Jan Novák 0"});
  bool heard = false;
  ASSERT_NO_FATAL_FAILURE(hearTheWatch(heard));
  // Only the watch may tell: the window's own second look after its
  // command is not waited for.
  for (QTimer* t : uvod.findChildren<QTimer*>()) {
    if (t->isSingleShot() && t->intervalAsDuration() == Tuvod::kObnoveni) {
      t->stop();
    }
  }
  inAnotherProgram(at + "/novy.dat", [](Tseznam& o) { o.Pridat("Eva", "Malá"); });
  test::waitUntil([&] { return heard; }, 1000);
  EXPECT_TRUE(heard);
  test::waitUntil([&] { return rowCount() == 2; }, 1000);
  EXPECT_EQ(rows(), (QStringList{"1. Jan Novák 0", "2. Eva Malá 0"}));
}

// Namesakes with the same points list alike (one runner entered twice, or
// two of the same name): where the other program's change leaves it unclear
// which of them the window showed, the selection goes rather than landing
// on the other one, whom "Vymazat" would then delete as well.
TEST_F(TwoPrograms, ASelectionAmongNamesakesFollowsOnlyTheOneItShowed) {
  const Tzaznam j1 = zaznam("J1", "P1", 10);
  const Tzaznam novak = zaznam("Jan", "Novák", 0);
  const struct {
    const char* name;
    Bytes file;
    int selected;  // row
    std::function<void(Tseznam&)> other;
    QStringList followed;
    int stillSelected;  // row, -1 for none
  } cases[] = {
      {"the selected namesake deleted (the last line)",
       bytesOf({j1, novak, novak}),
       2,
       [](Tseznam& o) { o.Odebrat(3); },
       {"1. J1 P1 10", "2. Jan Novák 0"},
       -1},
      {"the other namesake deleted (the last line)",
       bytesOf({j1, novak, novak}),
       1,
       [](Tseznam& o) { o.Odebrat(3); },
       {"1. J1 P1 10", "2. Jan Novák 0"},
       -1},
      {"the selected namesake deleted (in front)",
       bytesOf({j1, novak, novak}),
       1,
       [](Tseznam& o) { o.Odebrat(2); },
       {"1. J1 P1 10", "2. Jan Novák 0"},
       -1},
      {"a line in front deleted",
       bytesOf({j1, novak, novak}),
       1,
       [](Tseznam& o) { o.Odebrat(1); },
       {"1. Jan Novák 0", "2. Jan Novák 0"},
       0},
      {"ranked",
       bytesOf({novak, j1, novak}),
       2,
       [](Tseznam& o) { o.Seradit(); },
       {"1. J1 P1 10", "2. Jan Novák 0", "3. Jan Novák 0"},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeFile(path("z.dat"), c.file);
    uvod.otevriSoubor(qpath("z.dat"));
    select(c.selected);
    ASSERT_EQ(selectedRows().size(), 1u);
    inAnotherProgram(path("z.dat"), c.other);
    test::waitUntil([&] { return rows() == c.followed; }, 1000);
    ASSERT_EQ(rows(), c.followed);
    QTest::qWait(3 * Tuvod::kObnoveni.count());  // nothing later moves the selection
    if (c.stillSelected < 0) {
      EXPECT_TRUE(selectedRows().isEmpty()) << selectedLine().toStdString();
      // "Vymazat" then deletes nobody.
      ASSERT_NO_FATAL_FAILURE(refusedForNoOne("vymazat"));
    } else {
      ASSERT_EQ(selectedRows().size(), 1u);
      EXPECT_EQ(selectedRows().constFirst().row(), c.stillSelected);
    }
  }
}

// "Tisk" lists the file for the preview, not into the list: a change of
// another program that Tisk printed first is still followed by the list,
// whether Tisk came before the window heard of the change or while the
// re-listing waited, and the selection still stands for the competitor it
// showed.
TEST_F(TwoPrograms, TheListFollowsAChangeThatTiskListedFirst) {
  bool heard = false;
  ASSERT_NO_FATAL_FAILURE(hearTheWatch(heard));
  for (const bool afterTheNotice : {false, true}) {
    SCOPED_TRACE(afterTheNotice ? "Tisk after the window heard of it" : "Tisk before");
    fiveCompetitors();
    QTest::qWait(3 * Tuvod::kObnoveni.count());  // the notices of writing the file are past
    select(2);
    heard = false;
    inAnotherProgram(path("z.dat"), [](Tseznam& o) { o.Odebrat(1); });
    if (afterTheNotice) {
      test::waitUntil([&] { return heard; }, 1000);
      ASSERT_TRUE(heard);
      // Tisk while the re-listing waits, however slow the machine: its wait
      // is held until Tisk.
      for (QTimer* t : uvod.findChildren<QTimer*>()) {
        if (t->isSingleShot() && t->intervalAsDuration() == Tuvod::kObnoveni) {
          t->stop();
        }
      }
      ASSERT_EQ(rowCount(), 5) << "listed before Tisk: the case would test nothing";
    }
    jmena.text()->clear();  // Tisk adds to what the preview holds
    menu("tisk");
    EXPECT_EQ(jmena.text()->toPlainText(), "1. J2 P2 20\n2. J3 P3 30\n3. J4 P4 40\n4. J5 P5 50");
    jmena.close();
    const QStringList followed{"1. J2 P2 20", "2. J3 P3 30", "3. J4 P4 40", "4. J5 P5 50"};
    test::waitUntil([&] { return rows() == followed; }, 1000);
    EXPECT_EQ(rows(), followed);
    if (rows() != followed) {
      continue;
    }
    EXPECT_EQ(selectedLine(), "2. J3 P3 30");
    type("Edit5", "33");
    click("bodiky");
    EXPECT_EQ(readFile(path("z.dat")), bytesOf({zaznam("J2", "P2", 20), zaznam("J3", "P3", 33),
                                                zaznam("J4", "P4", 40), zaznam("J5", "P5", 50)}));
  }
}

TEST_F(TwoPrograms, TheWindowsOwnCommandsAreListedOnce) {
  fiveCompetitors();
  int resets = 0;
  QObject::connect(list()->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  select(0);
  type("Edit5", "7");
  click("bodiky");
  QTest::qWait(3 * Tuvod::kObnoveni.count());
  EXPECT_EQ(resets, 1);
}

// One window enters points while another program ranks the list again and
// again: every entry lands on the competitor the window showed, or is
// refused.
TEST_F(TwoPrograms, AtTheFinishLineEveryEntryLandsOnTheCompetitorShown) {
  std::vector<Tzaznam> records;
  for (int i = 1; i <= 30; ++i) {
    records.push_back(zaznam("J" + std::to_string(i), "P" + std::to_string(i), i));
  }
  test::writeFile(path("z.dat"), bytesOf(records));
  uvod.otevriSoubor(qpath("z.dat"));
  const pid_t ranker = ::fork();
  if (ranker == 0) {
    std::mt19937 random(::getpid());
    Tseznam o;
    o.Otevrit(path("z.dat"));
    for (;;) {
      ::usleep(std::uniform_int_distribution<useconds_t>(10'000, 80'000)(random));
      try {
        o.Bodovat(std::uniform_int_distribution<int>(1, 30)(random), "-1");  // reorders the ranking
        o.Seradit();
      } catch (...) {
      }
    }
  }
  // Refusals answered as they come.
  int refused = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      EXPECT_EQ(box->text(), "Seznam se mezitím změnil v jiném programu. Vyberte závodníka znovu.");
      ++refused;
      box->accept();
    }
  });
  answer.start(5);
  std::mt19937 random(20261216);
  int landed = 0;
  for (int entry = 0; entry < 60; ++entry) {
    QTest::qWait(std::uniform_int_distribution<int>(0, 40)(random));
    const int row = std::uniform_int_distribution<int>(0, rowCount() - 1)(random);
    select(row);
    const QString shown = selectedLine();
    const QStringList words = shown.split(u' ');
    const int points = 1000 + entry;
    type("Edit5", QString::number(points));
    const int refusedBefore = refused;
    click("bodiky");
    if (refused > refusedBefore) {
      continue;
    }
    // The competitor shown (names are unique) has the points now.
    bool found = false;
    for (const auto& r : test::recordsOf(readFile(path("z.dat")))) {
      const Tzaznam z = Tzaznam::zBajtu(r);
      if (z.jmeno.text() == words.at(1).toStdString()) {
        found = true;
        EXPECT_TRUE(z.body == points || z.body == -1) << shown.toStdString();
      }
    }
    EXPECT_TRUE(found);
    ++landed;
  }
  ::kill(ranker, SIGKILL);
  ::waitpid(ranker, nullptr, 0);
  std::cout << landed << " entries landed, " << refused << " refused\n";
  EXPECT_GT(landed, 0);
}

TEST_F(TwoPrograms, SaveAsWithAMissingOrBusyWorkingFileLeavesTheChosenFileAndTheWindow) {
  const Bytes chosen = bytesOf({zaznam("Eva", "Malá", 9)});
  fiveCompetitors();
  const Bytes working = readFile(path("z.dat"));
  test::writeFile(path("kopie.dat"), chosen);
  {
    // busy: another program holds it until the user gives up
    LockHolder other(path("z.dat"), Pristup::zapis);
    test::Modals modals;
    modals.file(qpath("kopie.dat"))
        .dialog<QProgressDialog>([](QProgressDialog* d) { d->cancel(); })
        .box(Qt::Key_Return);
    menu("uloz");
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(modals.boxes().at(0).text,
              "Čekání na jiný program bylo zrušeno, nic se nezměnilo: " + qpath("z.dat"));
  }
  EXPECT_EQ(readFile(path("kopie.dat")), chosen);
  // missing
  std::filesystem::rename(path("z.dat"), path("jinde.dat"));
  {
    test::Modals modals;
    modals.file(qpath("kopie.dat")).box(Qt::Key_Return);
    menu("uloz");
    ASSERT_TRUE(modals.done());
  }
  EXPECT_EQ(readFile(path("kopie.dat")), chosen);
  EXPECT_EQ(readFile(path("jinde.dat")), working);
  // nothing went to the trash, and the window still names its own file
  EXPECT_FALSE(std::filesystem::exists(std::string(std::getenv("XDG_DATA_HOME")) +
                                       "/Trash/files/kopie.dat"));
  EXPECT_EQ(uvod.seznam().soubor(), path("z.dat"));
}

// After "Uložit jako..." the list stands for the copy, the working file now:
// points given at once, before any change could be followed, land there on
// the competitor shown, not refused as if another program had changed it.
TEST_F(TwoPrograms, AfterSaveAsTheSelectedCompetitorIsTheCopys) {
  fiveCompetitors();
  select(2);
  {
    test::Modals modals;
    modals.file(qpath("kopie.dat"));
    menu("uloz");
    ASSERT_TRUE(modals.done());
  }
  // Nothing is left to follow later: no other program is at work.
  for (QTimer* t : uvod.findChildren<QTimer*>()) {
    if (t->isSingleShot() && t->intervalAsDuration() == Tuvod::kObnoveni) {
      t->stop();
    }
  }
  EXPECT_EQ(selectedLine(), "3. J3 P3 30");
  type("Edit5", "33");
  test::Modals modals;
  modals.box(Qt::Key_Return);
  click("bodiky");
  EXPECT_TRUE(modals.boxes().empty()) << modals.boxes().at(0).text.toStdString();
  EXPECT_EQ(readFile(path("kopie.dat")),
            bytesOf({zaznam("J1", "P1", 10), zaznam("J2", "P2", 20), zaznam("J3", "P3", 33),
                     zaznam("J4", "P4", 40), zaznam("J5", "P5", 50)}));
}

// The wait shows a busy cursor at once, and its window with "Zrušit" only
// after half a second, so that a short wait does not flash a window.
TEST_F(TwoPrograms, AWaitForAnotherProgramEndsWhenItIsDone) {
  fiveCompetitors();
  bool shown = false;
  bool busyBeforeTheWindow = false;
  qint64 windowAfter = -1;
  QElapsedTimer clock;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const auto* d = uvod.findChild<QProgressDialog*>("cekani");
    if (d != nullptr && d->isVisible()) {
      if (!shown) {
        windowAfter = clock.elapsed();
      }
      shown = true;
    } else if (const QCursor* c = QGuiApplication::overrideCursor()) {
      busyBeforeTheWindow = busyBeforeTheWindow || c->shape() == Qt::WaitCursor;
    }
  });
  watch.start(10);
  {
    LockHolder other(path("z.dat"), Pristup::cteni, [] { ::usleep(1200 * 1000); });
    type("Edit1", "Ota");
    type("Edit2", "Kos");
    clock.start();
    click("zapsat");
  }
  EXPECT_TRUE(shown) << "the wait was not shown";
  EXPECT_TRUE(busyBeforeTheWindow) << "no busy cursor before the wait's window";
  // Later is no fault on a loaded machine; sooner is.
  EXPECT_GE(windowAfter, 500);
  EXPECT_EQ(rows().size(), 6);
  EXPECT_FALSE(uvod.findChild<QProgressDialog*>("cekani")->isVisible());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor stayed";
}

// At the finish line the organiser types the next competitor while the
// last one's points wait for the other computer; once the wait's window is
// up, those keys reach it. None of them gives up the wait, Enter for the
// next points least of all; Escape does, as the window's "Zrušit" does.
TEST_F(TwoPrograms, OnlyEscapeGivesUpAWait) {
  struct Case {
    const char* what;
    test::Keys keys;
    bool givenUp;
  } cases[] = {
      {"the next competitor typed ahead",
       {{Qt::Key_Z, Qt::AltModifier},
        {Qt::Key_3, {}},
        {Qt::Key_B, Qt::AltModifier},
        {Qt::Key_5, {}},
        {Qt::Key_Return, {}}},
       false},
      {"Enter on the keypad", {{Qt::Key_Enter, Qt::KeypadModifier}}, false},
      {"a space between two names", {{Qt::Key_Space, {}}}, false},
      {"Escape", {{Qt::Key_Escape, {}}}, true},
      // The wait given up is over: the next one waits as long as it must.
      {"the next wait, no key typed", {}, false},
  };
  fiveCompetitors();
  select(2);
  int points = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    type("Edit5", QString::number(++points));
    const Bytes before = readFile(path("z.dat"));
    test::Modals modals;
    modals.dialog<QProgressDialog>([&c](QProgressDialog* wait) {
      for (const auto& [key, modifiers] : c.keys) {
        // Where a key typed there goes: the widget with the focus in it.
        QWidget* to = wait->focusWidget() != nullptr ? wait->focusWidget() : wait;
        QTest::keyClick(to, key, modifiers);
      }
    });
    if (c.givenUp) {
      modals.box(Qt::Key_Return);
    }
    {
      LockHolder other(path("z.dat"), Pristup::cteni, [] { ::usleep(1200 * 1000); });
      click("bodiky");
    }
    ASSERT_TRUE(modals.done());
    if (c.givenUp) {
      EXPECT_EQ(modals.boxes().at(0).text,
                "Čekání na jiný program bylo zrušeno, nic se nezměnilo: " + qpath("z.dat"));
      EXPECT_EQ(readFile(path("z.dat")), before);
    } else {
      EXPECT_TRUE(modals.boxes().empty());
      EXPECT_EQ(readFile(path("z.dat")),
                bytesOf({zaznam("J1", "P1", 10), zaznam("J2", "P2", 20), zaznam("J3", "P3", points),
                         zaznam("J4", "P4", 40), zaznam("J5", "P5", 50)}));
    }
    select(2);
  }
}

// A box the organiser is reading stands over the list it was shown with:
// another program's change is listed once the box is answered, not under it,
// where a message of the listing's own would come up over the box.
TEST_F(TwoPrograms, TheListFollowsAnotherProgramOnceABoxIsAnswered) {
  fiveCompetitors();
  bool heard = false;
  ASSERT_NO_FATAL_FAILURE(hearTheWatch(heard));
  QStringList underTheBox;
  test::Modals modals;
  modals.dialog<QMessageBox>([&](QMessageBox* box) {
    inAnotherProgram(path("z.dat"), [](Tseznam& o) { o.Bodovat(1, "11"); });
    test::waitUntil([&] { return heard; }, 1000);
    QTest::qWait(3 * Tuvod::kObnoveni.count());  // past the wait that gathers a burst of changes
    underTheBox = rows();
    box->button(QMessageBox::No)->click();
  });
  menu("Konec1");  // "Opravdu konec?"
  ASSERT_TRUE(modals.done());
  ASSERT_TRUE(heard) << "the window did not hear the other program: the case tests nothing";
  EXPECT_EQ(underTheBox.value(0), "1. J1 P1 10");
  test::waitUntil([&] { return rows().at(0) == "1. J1 P1 11"; }, 1000);
  EXPECT_EQ(rows().at(0), "1. J1 P1 11");
}

// Keys typed in the first half second of a wait for another program, before
// its window is up, wait for the command: handled during it, the next
// competitor's points would be a command inside this one, whose change would
// have this one refused as a change made meanwhile. Only the platform's own
// keys show it (a test's keys come at once), so it runs on X, where xdotool
// types them.
TEST_F(TwoPrograms, KeysTypedBeforeTheWaitsWindowWaitForTheCommand) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb") ||
      std::system("command -v xdotool >/dev/null") != 0) {
    GTEST_SKIP() << "needs an X server and xdotool";
  }
  fiveCompetitors();
  uvod.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&uvod));
  select(2);
  type("Edit5", "33");
  std::optional<LockHolder> other;
  other.emplace(path("z.dat"), Pristup::cteni);
  bool typed = false, windowShown = false, inTheCommand = false, handledInIt = false;
  QStringList boxes;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* d = uvod.findChild<QProgressDialog*>("cekani");
    windowShown = windowShown || (d != nullptr && d->isVisible());
    handledInIt = handledInIt || (inTheCommand && find<QLineEdit>("Edit5")->text() != "33");
    // A command inside the command waits for the lock the outer one holds
    // on its way: given up, both end.
    if (handledInIt && d != nullptr && d->isVisible()) {
      d->cancel();
    }
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes << box->text();
      box->accept();
    }
  });
  watch.start(10);
  // Within the wait: the next competitor typed ahead, then the other program
  // done, well before the wait's window comes up.
  QTimer::singleShot(0, [&] {
    typed = std::system("xdotool key --delay 10 alt+z 4 alt+b 4 4 Return") == 0;
    QTimer::singleShot(50, [&] { other.reset(); });
  });
  inTheCommand = true;
  click("bodiky");
  inTheCommand = false;
  ASSERT_TRUE(typed) << "xdotool failed";
  EXPECT_FALSE(handledInIt) << "keys typed during the wait were handled during the command";
  if (windowShown) {
    // The keys went to the wait's window, as the README says of keys typed
    // once it is up: too slow a machine to tell what comes next.
    return;
  }
  test::waitUntil([&] { return rows().value(3) == "4. J4 P4 44"; }, 3000);
  EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).toStdString();
  EXPECT_EQ(readFile(path("z.dat")),
            bytesOf({zaznam("J1", "P1", 10), zaznam("J2", "P2", 20), zaznam("J3", "P3", 33),
                     zaznam("J4", "P4", 44), zaznam("J5", "P5", 50)}));
  EXPECT_EQ(find<QAction>("zpet")->text(), "Zpět: uložit J4 P4");
}

// A "Nový" given up while another program holds novy.dat changes nothing:
// the window stays on its race, and the next competitor lands there.
TEST_F(TwoPrograms, ANovyGivenUpWhileNovyDatIsBusyLeavesTheWindowOnItsRace) {
  fiveCompetitors();
  const Bytes novy = bytesOf({zaznam("N1", "N1", 1)});
  test::writeFile(path("novy.dat"), novy);
  const QString title = caption();
  {
    LockHolder other(path("novy.dat"), Pristup::cteni);
    test::Modals modals;
    modals.dialog<QProgressDialog>([](QProgressDialog* d) { d->cancel(); });
    modals.box(Qt::Key_Return);
    menu("novy");
    ASSERT_TRUE(modals.done());
    EXPECT_EQ(modals.boxes().at(0).text,
              "Čekání na jiný program bylo zrušeno, nic se nezměnilo: novy.dat");
  }
  EXPECT_EQ(caption(), title);
  type("Edit1", "Ota");
  type("Edit2", "Kos");
  click("zapsat");
  EXPECT_EQ(rows().size(), 6);
  EXPECT_EQ(readFile(path("z.dat")).size(), 6 * kDelkaZaznamu);
  EXPECT_EQ(readFile(path("novy.dat")), novy);
}

// A window of its own over a file system whose locks answer as `zamkni`
// says, with z.dat of five competitors open in it.
class OtherLocks : public ::testing::Test {
 protected:
  explicit OtherLocks(std::function<int(int, struct flock*)> zamkni)
      : okno(nullptr, [&] {
          Zamykani z;
          z.zamkni = std::move(zamkni);
          return z;
        }()) {
    test::writeFile(dir / "z.dat", bytesOf({zaznam("J1", "P1", 10), zaznam("J2", "P2", 20)}));
    okno.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&okno));
    okno.otevriSoubor(QString::fromStdString(dir / "z.dat"));
  }
  template <class T>
  T* find(const char* name) {
    return okno.findChild<T*>(QString::fromLatin1(name));
  }
  void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }

  // Whether the lock hook answers reads as a conflict. A member of this
  // base, so that it is set before the constructor lists the file (a
  // member of the derived fixture would not be yet).
  bool busy = false;
  test::TempDir dir;
  test::CurrentDir here{dir.path()};
  Tuvod okno;
};

// The listing after a change cannot have the file: another program holds
// it, and the organiser gives up waiting.
class ListingRefused : public OtherLocks {
 protected:
  ListingRefused()
      : OtherLocks([this](int fd, struct flock* zamek) {
          if (zamek->l_type == F_RDLCK && busy) {
            errno = EAGAIN;
            return -1;
          }
          return ::fcntl(fd, F_OFD_SETLK, zamek);
        }) {}
};

TEST_F(ListingRefused, AChangeSavedButNotListedSaysSoAndDropsTheSelection) {
  auto* list = find<QListView>("ListBox1");
  const QRect first = list->visualRect(list->model()->index(0, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
  find<QLineEdit>("Edit5")->setText("7");
  busy = true;
  test::Modals modals;
  modals.dialog<QProgressDialog>([](QProgressDialog* d) { d->cancel(); }).box(Qt::Key_Return);
  click("bodiky");
  ASSERT_TRUE(modals.done());
  // The cancelled wait changed nothing, but the points did change.
  EXPECT_EQ(modals.boxes().at(0).text,
            "Změna je uložena, seznam se ale nepodařilo obnovit (čekání na jiný program bylo "
            "zrušeno). Obnoví se sám, jakmile to půjde.");
  EXPECT_EQ(readFile(dir / "z.dat"), bytesOf({zaznam("J1", "P1", 7), zaznam("J2", "P2", 20)}));
  EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
  // once the file is free again, the list follows by itself
  busy = false;
  const auto firstLine = [&] { return list->model()->index(0, 0).data().toString(); };
  test::waitUntil([&] { return firstLine() == "1. J1 P1 7"; }, 2000);
  EXPECT_EQ(firstLine(), "1. J1 P1 7");
}

// A file system that answers every lock with an error of its own.
class NoLocks : public OtherLocks {
 protected:
  NoLocks()
      : OtherLocks([](int, struct flock*) {
          errno = ENOSYS;
          return -1;
        }) {}
};

TEST_F(NoLocks, CommandsWorkAndTheWindowSaysOnceThatProgramsAreNotKeptApart) {
  test::Modals modals;
  modals.box(Qt::Key_Return);
  for (const char* name : {"Ota", "Eva", "Jan"}) {
    find<QLineEdit>("Edit1")->setText(QString::fromLatin1(name));
    click("zapsat");
  }
  ASSERT_TRUE(modals.done());
  EXPECT_EQ(modals.boxes().size(), 1u);
  EXPECT_TRUE(modals.boxes().at(0).text.contains("nelze soubory zamykat"));
  EXPECT_EQ(readFile(dir / "z.dat").size(), 5u * kDelkaZaznamu);

  // Once per file: another file is said once more, the first one not again
  // (an unexpected box fails the test).
  test::writeFile(dir / "y.dat", bytesOf({zaznam("J9", "P9", 9)}));
  test::Modals again;
  again.box(Qt::Key_Return);
  okno.otevriSoubor(QString::fromStdString(dir / "y.dat"));
  find<QLineEdit>("Edit1")->setText(QStringLiteral("Ivo"));
  click("zapsat");
  ASSERT_TRUE(again.done());
  EXPECT_TRUE(again.boxes().at(0).text.contains("y.dat"));
  okno.otevriSoubor(QString::fromStdString(dir / "z.dat"));
  click("zapsat");
  QTest::qWait(100);
  EXPECT_EQ(again.boxes().size(), 1u);
  EXPECT_EQ(readFile(dir / "y.dat").size(), 2u * kDelkaZaznamu);
  EXPECT_EQ(readFile(dir / "z.dat").size(), 6u * kDelkaZaznamu);
}

}  // namespace
}  // namespace zorvely
