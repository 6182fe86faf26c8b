#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "racelist/race_list.h"

class QFileDialog;
namespace Ui {
class Tuvod;
}

namespace zorvely {

class ModelVypisu;
class Tjmena;

// The main window: each button and menu item turns into one call on the race
// list; the window shows the message the call ends with and re-lists the file.
class Tuvod : public QMainWindow {
  Q_OBJECT

 public:
  explicit Tuvod(QWidget* parent = nullptr);
  ~Tuvod() override;

  // The print preview that "Tisk" fills; created after this window.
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

 private:
  void FormCreate();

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
  void ukazZpravu(Zprava zprava);
  // The save prompt, the one owner of the "Uložit změny?" question: asks it
  // when the working file changed since it was made or opened, and saves on
  // Ano. False when the command that follows is to be abandoned.
  bool ulozitZmeny(Prikaz prikaz);
  std::optional<QString> vyberUlozeni(const QString& navrh);
  // Saves the working file under a name chosen in the save dialog; false
  // when the organiser keeps the file that was there (see uvolnit).
  bool ulozitJako(const QString& vybrane);
  // Before a file is emptied or replaced: one that holds competitors goes to
  // the desktop's trash, or, where the trash cannot take it, the organiser is
  // asked. False when the organiser keeps it.
  bool uvolnit(const std::string& soubor);
  void nastavTitulek();
  void konec();
  std::int64_t vybranyZavodnik() const;

  std::unique_ptr<Ui::Tuvod> ui_;
  ModelVypisu* radky_;  // the rows of ListBox1
  // Made on first use: a file dialog is costly to build and most runs open
  // a race file once, if at all.
  QFileDialog& dialogOtevreni();
  QFileDialog& dialogUlozeni();
  QFileDialog* OpenDialog1 = nullptr;
  QFileDialog* SaveDialog1 = nullptr;
  QString posledniOtevreni_;
  QString posledniUlozeni_;
  Tseznam seznam_;
  Tjmena* jmena_ = nullptr;
};

}  // namespace zorvely
