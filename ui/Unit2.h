#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "racelist/race_list.h"
#include "ui/message_boxes.h"
#include "ui/trash.h"

class QFileDialog;
class QFileSystemWatcher;
class QLineEdit;
class QProgressDialog;
class QTimer;
class QUndoStack;
namespace Ui {
class Tuvod;
}

namespace zorvely {

class ModelVypisu;
class StavovyRadek;
class Tjmena;

// The main window: each button and menu item turns into one call on the race
// list; the window shows the message the call ends with and re-lists the file.
class Tuvod : public QMainWindow {
  Q_OBJECT

 public:
  // `zamykani` is how the race file's locks are taken (tests put other file
  // systems' errors there); the window adds its own way of waiting.
  explicit Tuvod(QWidget* parent = nullptr, Zamykani zamykani = {});
  ~Tuvod() override;

  // The print preview that "Tisk" fills; created after this window. Both
  // windows are laid out here, once, for the screen's room.
  void pripojTisk(Tjmena* jmena);

  const Tseznam& seznam() const { return seznam_; }

  // The command a save prompt stands before.
  enum class Prikaz { novy, otevrit };

  // The save step of the save prompt: proposes jmeno in the save dialog and
  // saves the working file under the name chosen; false when cancelled. Before
  // "Nový" it refuses novy.dat, which "Nový" empties next, and asks again.
  bool Ulozit(const QString& jmeno, Prikaz potom);

  // Re-lists the working file into ListBox1. Throws the race list's failures
  // to the handler that called it.
  void vypis();

  // How long another program's change may wait before the list follows it.
  static constexpr std::chrono::milliseconds kObnoveni{200};
  // Steps that Zpět can take back. A ranking's step keeps the file before it
  // open, so that many would run out of open files in a long day of
  // rankings; the oldest go first.
  static constexpr int kKrokuZpet = 200;

  // What "Otevřít" does once its dialog has answered: the chosen name (none
  // when cancelled) becomes the working file, the caption follows, and the
  // file is listed. Throws like vypis.
  void otevriSoubor(const std::optional<QString>& jmeno);

 public slots:
  void novyClick();
  void otevriClick();
  void ulozClick();
  void tiskClick();
  void Konec1Click();
  void Konec2Click();
  void poradiClick();
  void zapsatClick();
  void opravitClick();
  void vymazatClick();
  void bodikyClick();
  // Úpravy > Zpět and Znovu: the window's changes to the working file taken
  // back, newest first, and brought back again.
  void zpetClick();
  void znovuClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  // Lays out this window and the preview, if there is one, and centres this
  // one on the screen.
  void rozvrhni();

  // Runs one handler's work, turning its failures into the error box, so that
  // no exception reaches Qt's event loop.
  template <class Prace>
  void spust(Prace&& prace);

  // Lists the working file for vypis and "Tisk": poSecteni once the file is
  // open and counted, then pridej with the lines a block at a time, under a
  // busy cursor.
  Zprava vypisPoBlocich(const std::function<void(std::uint64_t n)>& poSecteni,
                        const std::function<void(const QStringList& blok)>& pridej);
  void proved(const Vysledek& vysledek);
  // Keeps the change the command just made as a step of the history, named
  // by the command and the competitor, and has the status line say what
  // hotovo makes of it; nothing when the command changed nothing.
  void zaznamenej(const QString& prikaz, const std::function<QString(const Zmena&)>& hotovo = {});
  // Runs a race list command, then potom(whether it succeeded), also where
  // it failed after changing the file: a file that did not close (a network
  // folder reporting a lost write late) holds the change all the same, and
  // the history must follow it.
  template <class Provest, class Potom>
  Vysledek sKrokem(Provest&& provest, Potom&& potom);
  // A command whose change zaznamenej keeps as a step, named prikaz.
  Vysledek sKrokem(const QString& prikaz, const std::function<QString(const Zmena&)>& hotovo,
                   const std::function<Vysledek()>& provest);
  // Re-lists after another program changed the file, keeping the selection
  // on the same competitor where the list still has it; once the window's
  // commands and boxes let it.
  void obnovSeznam();
  // The same at once, where the file is not as listed; a file busy or gone
  // is listed later.
  void vypisSVyberem();
  // Watches the working file and its folder for other programs' changes.
  void sleduj();
  // Asked by the race list while a command waits for another program's
  // lock: a busy cursor, after half a second a window with "Zrušit".
  bool cekejNaJinyProgram(std::chrono::milliseconds cekano);
  void poPrikazu();
  // Says once per file that two programs on it are not kept apart.
  void hlasBezZamku();
  void ukazZpravu(Zprava zprava);
  // The save prompt, the one owner of the "Uložit změny?" question: asks it
  // when the working file changed since it was made or opened, and saves on
  // Ano. False when the command that follows is to be abandoned.
  bool ulozitZmeny(Prikaz prikaz);
  std::optional<QString> vyberUlozeni(const QString& navrh);
  // Saves the working file under a name chosen in the save dialog; false
  // when the organiser keeps the file that was there (see uvolnit).
  bool ulozitJako(const QString& vybrane);
  // The file the command moved to the trash stays there: the command is
  // past what could fail and take it back.
  void nechatVKosi();
  // Before a file is emptied or replaced: one that holds competitors goes to
  // the desktop's trash, or, where the trash cannot take it, the organiser is
  // asked whether to do `co` with it.
  Uvolneni uvolnit(const std::string& soubor, std::uint64_t zavodniku, NaMiste co);
  void nastavTitulek();
  void konec();
  // The selected competitor as the list shows it.
  Vyber vybranyZavodnik() const;

  // The five edit fields: the names of either group and the points.
  std::array<QLineEdit*, 5> pole() const;

  std::unique_ptr<Ui::Tuvod> ui_;
  ModelVypisu* radky_;  // the rows of ListBox1
  // The file the rows were listed from; "Tisk" lists the file too, but for
  // the preview, and the rows still show what they showed.
  StavSouboru vypsano_;
  // Made on first use: a file dialog is costly to build and most runs open
  // a race file once, if at all.
  QFileDialog& dialogOtevreni();
  QFileDialog& dialogUlozeni();
  QFileDialog* OpenDialog1 = nullptr;
  QFileDialog* SaveDialog1 = nullptr;
  QString posledniOtevreni_;
  QString posledniUlozeni_;
  std::unique_ptr<FileSystem> fs_;
  Tseznam seznam_;
  Tjmena* jmena_ = nullptr;
  int kroky_ = 0;         // moves of historie_, which end the fields' own undo of typing
  QUndoStack* historie_;  // of the working file; a new, opened or saved file starts it anew
  QFileSystemWatcher* sledovani_;
  QTimer* obnoveni_;  // gathers the watcher's signals into one re-listing
  QProgressDialog* cekani_ = nullptr;
  int prikazy_ = 0;                 // commands running; a re-listing waits for them
  bool automaticky_ = false;        // a re-listing of its own accord waits for nobody
  bool kurzor_ = false;             // the busy cursor of a wait is shown
  std::set<std::string> bezZamku_;  // files said to have no locks
  // The file the command running put into the trash, and its place; taken
  // back should the command fail.
  std::optional<std::pair<VKosi, QByteArray>> vKosi_;
  // The status line, and what the command running has for it: what it did
  // (said unless it ends with a message or an error) and the files it left
  // in the trash.
  StavovyRadek* stav_;
  QString hotovo_;
  bool zprava_ = false;  // a box of the race list's messages was shown
  QStringList vKosiZustaly_;
};

}  // namespace zorvely
