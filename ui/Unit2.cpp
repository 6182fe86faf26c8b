#include "ui/Unit2.h"

#include <sys/stat.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "racelist/damaged_records.h"
#include "racelist/errors.h"
#include "ui/Unit1.h"
#include "ui/field_keys.h"
#include "ui/form_scale.h"
#include "ui/listing_model.h"
#include "ui/menu_shortcuts.h"
#include "ui/message_boxes.h"
#include "ui/name_fields.h"
#include "ui/number_search.h"
#include "ui/program_icon.h"
#include "ui/status_line.h"
#include "ui/text_conversions.h"
#include "ui/trash.h"
#include "ui/typed_ahead.h"
#include "ui_Unit2.h"

namespace zorvely {
namespace {

constexpr int kTitulekPixely = 35;
const QString kTitulek = QStringLiteral("Zorvely");
const QString kSerazeno = QStringLiteral("Seznam je seřazen podle bodů.");

QFileDialog* souborovyDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode) {
  auto* dialog = new QFileDialog(parent);
  dialog->setObjectName(QString::fromLatin1(name));
  // Qt's own dialog, the same on every desktop; no filter, suffix or folder.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(mode);
  // A name of a file that does not exist yet is accepted as typed.
  dialog->setFileMode(QFileDialog::AnyFile);
  if (mode == QFileDialog::AcceptSave) {
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
  }
  // The name field's completion list is a window of its own that Qt leaves
  // on the screen, holding the keyboard, when Enter accepts the dialog; it
  // goes with the dialog, and the keyboard goes back to the main window.
  QObject::connect(dialog, &QDialog::finished, parent, [dialog, parent] {
    for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
      completer->popup()->hide();
    }
    parent->activateWindow();
  });
  return dialog;
}

// A busy cursor while the window does a long piece of work.
class Zaneprazdneno {
 public:
  Zaneprazdneno() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Zaneprazdneno() { QGuiApplication::restoreOverrideCursor(); }
  Zaneprazdneno(const Zaneprazdneno&) = delete;
  Zaneprazdneno& operator=(const Zaneprazdneno&) = delete;
};

// With no line selected, the list's first arrow key, Home or End selects a
// line instead of only moving the focus frame: the framed line for an arrow
// key, the first or the last for Home and End.
class PrvniKlavesaVybira final : public QObject {
 public:
  explicit PrvniKlavesaVybira(QAbstractItemView* list) : QObject(list), list_(list) {
    list->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != list_ || event->type() != QEvent::KeyPress ||
        list_->selectionModel()->hasSelection() || list_->model()->rowCount() == 0) {
      return false;
    }
    const int posledni = list_->model()->rowCount() - 1;
    int radek;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Home:
        radek = 0;
        break;
      case Qt::Key_End:
        radek = posledni;
        break;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        radek = list_->currentIndex().isValid() ? list_->currentIndex().row() : 0;
        break;
      default:
        return false;
    }
    const QModelIndex index = list_->model()->index(radek, 0);
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(index);
    return true;
  }

 private:
  QAbstractItemView* list_;
};

// One change of the working file in the history. The window takes it back
// or brings it back itself, through the race list, before it moves the
// stack, so that a refused step stays where it is: undo() and redo() have
// nothing left to do.
class Krok final : public QUndoCommand {
 public:
  Krok(Zmena zmena, const QString& popis) : zmena_(std::move(zmena)) { setText(popis); }
  const Zmena& zmena() const { return zmena_; }
  void undo() override {}
  void redo() override {}

 private:
  Zmena zmena_;
};

// The competitor of a record as the history and the status line name them.
QString jmenoZavodnika(const Tzaznam& z) {
  return QString::fromStdString(z.jmeno.text()) + QLatin1Char(' ') +
         QString::fromStdString(z.prijmeni.text());
}

// The same in a sentence, where a competitor entered without a name is
// named so rather than by a gap, and a line break in a name does not break
// the sentence.
QString kdo(const Tzaznam::Bajty& zaznam) {
  const QString jmeno = naJednomRadku(jmenoZavodnika(Tzaznam::zBajtu(zaznam))).trimmed();
  return jmeno.isEmpty() ? QStringLiteral("bez jména") : jmeno;
}

// A sentence of the status line ends with one full stop: a name that ends
// with an abbreviation ("Novák ml.") or a mark of its own lends it its own.
QString veta(QString text) {
  for (const char16_t konec : {u'.', u'…', u'!', u'?'}) {
    if (text.endsWith(konec)) {
      return text;
    }
  }
  return text + u'.';
}

// A file name within a sentence, in Czech quotes: a name with a space, an
// "a" or a full stop in it does not run into the words around it.
QString vUvozovkach(const QString& jmeno) {
  return u'„' + jmeno + u'“';
}

// "„a.dat“", "„a.dat“ a „b.dat“", "„a.dat“, „b.dat“ a „c.dat“".
QString vycet(QStringList jmena) {
  for (QString& jmeno : jmena) {
    jmeno = vUvozovkach(jmeno);
  }
  return jmena.size() < 2 ? jmena.join(QString())
                          : jmena.first(jmena.size() - 1).join(QStringLiteral(", ")) +
                                QStringLiteral(" a ") + jmena.constLast();
}

// Said without a box: the file is where the organiser can get it back.
QString hlaseniKose(const QStringList& soubory) {
  if (soubory.size() == 1) {
    return QStringLiteral("Závod ") + vycet(soubory) +
           QStringLiteral(" je v koši pod svým jménem; obnovíte ho ve správci souborů.");
  }
  return QStringLiteral("Závody ") + vycet(soubory) +
         QStringLiteral(" jsou v koši pod svými jmény; obnovíte je ve správci souborů.");
}

// The same within `sirka` pixels: long file names are shortened in their
// middle, so that the sentence still tells where the files are and how to
// get them back.
QString hlaseniKose(const QStringList& soubory, const QFontMetrics& pismo, int sirka) {
  const QString cele = hlaseniKose(soubory);
  if (pismo.horizontalAdvance(cele) <= sirka) {
    return cele;
  }
  const int bezJmen = pismo.horizontalAdvance(hlaseniKose(QStringList(soubory.size(), QString())));
  const int naJmeno = std::max(pismo.horizontalAdvance(QStringLiteral("a…z.dat")),
                               (sirka - bezJmen) / int(soubory.size()));
  QStringList kratsi;
  for (const QString& soubor : soubory) {
    kratsi.append(pismo.elidedText(soubor, Qt::ElideMiddle, naJmeno));
  }
  return hlaseniKose(kratsi);
}

// The name of a file given by its path's bytes, for showing it.
QString jmenoSouboru(const QByteArray& cesta) {
  return QFile::decodeName(cesta.mid(cesta.lastIndexOf('/') + 1));
}

// The listing line without its number: the competitor, wherever the list
// puts them.
QString bezCisla(const QString& radka) {
  const qsizetype tecka = radka.indexOf(QLatin1String(". "));
  return tecka < 0 ? radka : radka.mid(tecka + 2);
}

// The listing line without its points, which come last: the competitor's
// name as listed.
QString bezBodu(const QString& radka) {
  return radka.left(radka.lastIndexOf(u' '));
}

// Why the listing after a saved change failed, as it reads in parentheses
// after "Změna je uložena": in Czech, and for a cancelled wait without its
// "nic se nezměnilo", which the saved change belies.
std::string procNeobnoven(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) {
    return "nedostatek paměti";
  }
  if (const auto* chyba = dynamic_cast<const ChybaSouboru*>(&e);
      chyba != nullptr && chyba->krok() == ChybaSouboru::Krok::zamek &&
      chyba->cislo() == ECANCELED) {
    return "čekání na jiný program bylo zrušeno";
  }
  return vZavorce(e.what());
}

}  // namespace

Tuvod::Tuvod(QWidget* parent, Zamykani zamykani)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::Tuvod>()),
      fs_(posixFileSystem([&] {
        // The window lets the user decide how long to wait for another program.
        zamykani.cekej = [this](std::chrono::milliseconds cekano) {
          return cekejNaJinyProgram(cekano);
        };
        return std::move(zamykani);
      }())),
      seznam_(*fs_) {
  // The form's font before its controls exist, so that the first text
  // measured loads the font they will keep.
  setFont(pismoFormulare());
  ui_->setupUi(this);
  radky_ = new ModelVypisu(this);
  ui_->ListBox1->setModel(radky_);
  // Its own icon, the one the application has read where it has one.
  const QIcon ikona = QApplication::windowIcon();
  setWindowIcon(ikona.isNull() ? ikonaProgramu() : ikona);
  nastavZkratky(*ui_);

  connect(ui_->novy, &QAction::triggered, this, &Tuvod::novyClick);
  connect(ui_->otevri, &QAction::triggered, this, &Tuvod::otevriClick);
  connect(ui_->uloz, &QAction::triggered, this, &Tuvod::ulozClick);
  connect(ui_->tisk, &QAction::triggered, this, &Tuvod::tiskClick);
  connect(ui_->Konec1, &QAction::triggered, this, &Tuvod::Konec1Click);
  connect(ui_->Konec2, &QAction::triggered, this, &Tuvod::Konec2Click);
  connect(ui_->poradi, &QAction::triggered, this, &Tuvod::poradiClick);
  connect(ui_->zapsat, &QPushButton::clicked, this, &Tuvod::zapsatClick);
  connect(ui_->opravit, &QPushButton::clicked, this, &Tuvod::opravitClick);
  connect(ui_->vymazat, &QPushButton::clicked, this, &Tuvod::vymazatClick);
  connect(ui_->bodiky, &QPushButton::clicked, this, &Tuvod::bodikyClick);
  // Enter in a field presses its group's button: a name, Tab, a surname and
  // Enter enter a competitor.
  connect(ui_->Edit1, &QLineEdit::returnPressed, ui_->zapsat, &QPushButton::click);
  connect(ui_->Edit2, &QLineEdit::returnPressed, ui_->zapsat, &QPushButton::click);
  connect(ui_->Edit5, &QLineEdit::returnPressed, ui_->bodiky, &QPushButton::click);
  connect(ui_->Edit3, &QLineEdit::returnPressed, ui_->opravit, &QPushButton::click);
  connect(ui_->Edit4, &QLineEdit::returnPressed, ui_->opravit, &QPushButton::click);
  zkratkyOznacujiText(this);
  new PrvniKlavesaVybira(ui_->ListBox1);
  vyberCislem(ui_->ListBox1, radky_);
  // The name fields take only what the race file stores.
  for (QLineEdit* pole : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4}) {
    omezPoleJmena(pole);
  }

  stav_ = new StavovyRadek(ui_->statusbar);
  historie_ = new QUndoStack(this);
  historie_->setUndoLimit(kKrokuZpet);
  connect(historie_, &QUndoStack::indexChanged, this, [this] { ++kroky_; });
  ui_->zpet->setShortcut(QKeySequence::Undo);
  ui_->znovu->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  historieVPolich(pole(), ui_->zpet, ui_->znovu);
  for (QLineEdit* p : pole()) {
    altNepise(p);
  }
  connect(ui_->zpet, &QAction::triggered, this, &Tuvod::zpetClick);
  connect(ui_->znovu, &QAction::triggered, this, &Tuvod::znovuClick);
  connect(historie_, &QUndoStack::canUndoChanged, ui_->zpet, &QAction::setEnabled);
  connect(historie_, &QUndoStack::canRedoChanged, ui_->znovu, &QAction::setEnabled);
  // A menu reads "&" as its access key: a name keeps its own.
  const auto jakoText = [](QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  };
  connect(historie_, &QUndoStack::undoTextChanged, this, [this, jakoText](const QString& text) {
    ui_->zpet->setText(text.isEmpty() ? QStringLiteral("Zpět")
                                      : QStringLiteral("Zpět: ") + jakoText(text));
  });
  connect(historie_, &QUndoStack::redoTextChanged, this, [this, jakoText](const QString& text) {
    ui_->znovu->setText(text.isEmpty() ? QStringLiteral("Znovu")
                                       : QStringLiteral("Znovu: ") + jakoText(text));
  });

  // Another program's changes to the working file: one re-listing for a
  // burst of them. The wait runs from the first change of the burst, not
  // from the last: a program that changes the file again and again within
  // it would otherwise keep the list from following at all.
  sledovani_ = new QFileSystemWatcher(this);
  obnoveni_ = new QTimer(this);
  obnoveni_->setSingleShot(true);
  obnoveni_->setInterval(kObnoveni);
  const auto poZmene = [this] {
    if (!obnoveni_->isActive()) {
      obnoveni_->start();
    }
  };
  connect(sledovani_, &QFileSystemWatcher::fileChanged, this, poZmene);
  connect(sledovani_, &QFileSystemWatcher::directoryChanged, this, poZmene);
  connect(obnoveni_, &QTimer::timeout, this, &Tuvod::obnovSeznam);

  FormCreate();
}

Tuvod::~Tuvod() {
  // Its clearing still speaks to the menu, which must be there to hear it.
  delete historie_;
}

void Tuvod::pripojTisk(Tjmena* jmena) {
  jmena_ = jmena;
  rozvrhni();
}

void Tuvod::rozvrhni() {
  // Both windows at one scale, which is the larger of the two they need.
  QList<Formular> formy{{this, ui_->Label4, kTitulekPixely}};
  if (jmena_ != nullptr) {
    formy.append({jmena_});
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  rozvrhniFormulare(formy, pismoFormulare(), mistoNaObrazovce(screen));
  if (screen != nullptr) {
    move(naStredu(*this, *screen));
  }
}

void Tuvod::showEvent(QShowEvent* event) {
  // A window shown without a preview is laid out on its own.
  if (!jeRozvrzen(this)) {
    rozvrhni();
  }
  QMainWindow::showEvent(event);
}

QFileDialog& Tuvod::dialogOtevreni() {
  if (OpenDialog1 == nullptr) {
    OpenDialog1 = souborovyDialog(this, "OpenDialog1", QFileDialog::AcceptOpen);
  }
  return *OpenDialog1;
}

QFileDialog& Tuvod::dialogUlozeni() {
  if (SaveDialog1 == nullptr) {
    SaveDialog1 = souborovyDialog(this, "SaveDialog1", QFileDialog::AcceptSave);
  }
  return *SaveDialog1;
}

void Tuvod::FormCreate() {
  seznam_ = Tseznam(*fs_);
}

template <class Prace>
void Tuvod::spust(Prace&& prace) {
  // The text of the failure that ends f, empty when it succeeds.
  const auto chybaZ = [](auto&& f) -> QString {
    try {
      f();
    } catch (const std::bad_alloc&) {
      // What was made before memory ran out has been freed on the way here.
      return QStringLiteral("Nedostatek paměti: příkaz se nedokončil.");
    } catch (const std::exception& e) {
      return QString::fromStdString(e.what());
    }
    return {};
  };
  ++prikazy_;
  const int krokyPred = kroky_;
  // The last command's text goes, so that it is not read as this one's
  // result.
  stav_->vymaz();
  hotovo_.clear();
  zprava_ = false;
  vKosiZustaly_.clear();
  const QString chyba = chybaZ(prace);
  // The wait's window goes before a box is shown, and a file the failed
  // command put into the trash is back; that may fail too.
  const QString poChybe = chybaZ([this] { poPrikazu(); });
  for (const QString& text : {chyba, poChybe}) {
    if (!text.isEmpty()) {
      ukazChybu(this, text);
    }
  }
  hlasBezZamku();
  // What the command did is said only when it ended without a message or an
  // error, and after any box, so that a screen reader says it last. Where a
  // file went is said even when a later step failed: it stays there.
  QStringList hlaseni;
  if (chyba.isEmpty() && poChybe.isEmpty() && !zprava_ && !hotovo_.isEmpty()) {
    hlaseni.append(hotovo_);
  }
  QStringList zobrazene = hlaseni;
  if (!vKosiZustaly_.isEmpty()) {
    hlaseni.append(hlaseniKose(vKosiZustaly_));
    zobrazene.append(hlaseniKose(vKosiZustaly_, stav_->pismo(), stav_->sirka()));
  }
  if (!hlaseni.isEmpty()) {
    stav_->oznam(hlaseni.join(QLatin1Char(' ')), zobrazene.join(QLatin1Char(' ')));
  }
  // Typing before a command that made a step is no longer the fields' to
  // take back: Ctrl+Z now takes back the command. A command that made none
  // (Tisk, a refused one) leaves it theirs.
  if (kroky_ != krokyPred) {
    for (QLineEdit* p : pole()) {
      zapomenPsani(p);
    }
  }
  --prikazy_;
  sleduj();
  // A change another program made before the watch was set anew is not told
  // to the new watch; a command that lists nothing into the list ("Tisk")
  // would leave it unseen, so the file is compared once more.
  obnoveni_->start();
}

std::array<QLineEdit*, 5> Tuvod::pole() const {
  return {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5};
}

void Tuvod::poPrikazu() {
  if (cekani_ != nullptr) {
    cekani_->reset();  // forgets a cancellation
    cekani_->hide();
  }
  if (std::exchange(kurzor_, false)) {
    QGuiApplication::restoreOverrideCursor();
  }
  // A file put into the trash for a command that then failed comes out
  // again; where a new file already stands at its name, it stays in the
  // trash, and the organiser is told so.
  if (const auto kos = std::exchange(vKosi_, std::nullopt)) {
    if (!zKose(kos->first, kos->second)) {
      vKosiZustaly_.append(jmenoSouboru(kos->second));
    }
  }
}

bool Tuvod::cekejNaJinyProgram(std::chrono::milliseconds cekano) {
  if (automaticky_) {
    return false;  // tried again later
  }
  if (!kurzor_) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    kurzor_ = true;
  }
  constexpr std::chrono::milliseconds kNezJeOkno{500};
  if (cekano >= kNezJeOkno && (cekani_ == nullptr || !cekani_->isVisible())) {
    if (cekani_ == nullptr) {
      cekani_ = new QProgressDialog(
          QStringLiteral("Soubor právě používá jiný program. Čekám, až s ním skončí…"),
          QStringLiteral("Zrušit"), 0, 0, this);
      cekani_->setObjectName(QStringLiteral("cekani"));
      cekani_->setWindowTitle(titulAplikace());
      cekani_->setWindowModality(Qt::ApplicationModal);
      cekani_->setAutoReset(false);
      cekani_->setAutoClose(false);
      cekani_->setMinimumDuration(0);
      // Keys typed ahead for the next competitor reach this window once it
      // is up: Enter for the next points or a space in a name must not give
      // up the points waiting here. Escape does, and a click.
      if (auto* zrusit = cekani_->findChild<QPushButton*>()) {
        zrusit->setAutoDefault(false);
        zrusit->setFocusPolicy(Qt::NoFocus);
      }
    }
    cekani_->show();
  }
  // While the window is up it takes the user's answer; before, the user's
  // input waits for the command.
  const VlastniSmycka smycka;
  QCoreApplication::processEvents(cekani_ != nullptr && cekani_->isVisible()
                                      ? QEventLoop::AllEvents
                                      : QEventLoop::ExcludeUserInputEvents);
  return cekani_ == nullptr || !cekani_->wasCanceled();
}

void Tuvod::hlasBezZamku() {
  if (!seznam_.BezZamku() || !bezZamku_.insert(seznam_.soubor()).second) {
    return;
  }
  ukazVarovani(this, QStringLiteral("Soubor leží tam, kde nelze soubory zamykat (některé síťové "
                                    "disky). Pracují-li na něm dva programy zároveň, nic je "
                                    "neoddělí a jeden může přepsat změny druhého: ") +
                         cestaZeSeznamu(seznam_.soubor()));
}

void Tuvod::sleduj() {
  if (!sledovani_->files().isEmpty()) {
    sledovani_->removePaths(sledovani_->files());
  }
  if (!sledovani_->directories().isEmpty()) {
    sledovani_->removePaths(sledovani_->directories());
  }
  if (seznam_.soubor().empty()) {
    return;
  }
  // Set again after every command: a ranking puts a new file at the name
  // while the old one may stay open (for taking the ranking back), and the
  // watch would keep following the old one. The folder too: the watch of
  // the old file does not see a new file put at the name. A relative name
  // (novy.dat) is watched as it is: the current folder's absolute path may
  // not be UTF-8 (a folder from an old Windows disk), and in Qt's text it
  // would lead nowhere.
  const QFileInfo soubor(cestaZeSeznamu(seznam_.soubor()));
  sledovani_->addPath(soubor.path());
  if (soubor.exists()) {
    sledovani_->addPath(soubor.filePath());
  }
}

void Tuvod::obnovSeznam() {
  if (prikazy_ > 0 || QApplication::activeModalWidget() != nullptr) {
    obnoveni_->start();  // after the command, or once the box is answered
    return;
  }
  vypisSVyberem();
}

void Tuvod::vypisSVyberem() {
  // Watched anew before the file is read: a change the watch set before
  // told of just after the reading would go with it, and the list would
  // stay behind the file until the next change.
  sleduj();
  const auto stav = seznam_.Stav();
  // The window's own commands have listed the file as it is now.
  if (!stav || *stav == vypsano_) {
    return;
  }
  // "Seznam je seřazen" is true of the list this window ranked, not of one
  // another program has given points in since.
  if (stav_->text() == kSerazeno) {
    stav_->vymaz();
  }
  const QModelIndexList vybrane = ui_->ListBox1->selectionModel()->selectedRows();
  const int radek = vybrane.isEmpty() ? -1 : vybrane.constFirst().row();
  const QString kdo =
      radek < 0 ? QString() : bezCisla(radky_->data(vybrane.constFirst()).toString());
  // Namesakes with the same points list alike: the competitor is told by
  // which of those lines they were.
  const auto stejne = [&] {
    std::vector<int> radky;
    for (int i = 0; radek >= 0 && i < radky_->rowCount(); ++i) {
      if (bezCisla(radky_->data(radky_->index(i)).toString()) == kdo) {
        radky.push_back(i);
      }
    }
    return radky;
  };
  const std::vector<int> predtim = stejne();
  const StavSouboru vypsanoPredtim = vypsano_;
  automaticky_ = true;
  ++prikazy_;
  try {
    vypis();
  } catch (const ChybaSouboru& e) {
    // Busy or gone for a moment: the next change, or the next try, lists it.
    if (e.krok() == ChybaSouboru::Krok::zamek) {
      obnoveni_->start();
    }
  } catch (const std::exception&) {
    // Nothing to say of its own accord: the next command reports it.
  }
  --prikazy_;
  automaticky_ = false;
  if (radek < 0) {
    return;
  }
  const auto vyber = [this](int r) {
    const QModelIndex index = radky_->index(r);
    ui_->ListBox1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ui_->ListBox1->scrollTo(index);
  };
  // Within the same file no competitor moves (only the last one can go, cut
  // off): their line with their name and other points is theirs, given
  // points by the other program. Their line as it was may by now be a
  // namesake's entered there, which must not take the selection.
  if (vypsano_.tentyzSoubor(vypsanoPredtim) && radek < radky_->rowCount()) {
    const QString radka = bezCisla(radky_->data(radky_->index(radek)).toString());
    if (radka != kdo && bezBodu(radka) == bezBodu(kdo)) {
      vyber(radek);
      return;
    }
  }
  // The same competitor where the list still has as many lines like theirs:
  // the other program's commands keep the order of the competitors they do
  // not take away. Where that number changed, the one taken away may be the
  // selected one, and the selection goes rather than landing on a namesake.
  const std::vector<int> ted = stejne();
  if (ted.size() == predtim.size()) {
    const auto poradi = std::find(predtim.begin(), predtim.end(), radek) - predtim.begin();
    vyber(ted[static_cast<std::size_t>(poradi)]);
  }
}

void Tuvod::ukazZpravu(Zprava zprava) {
  if (zprava != Zprava::zadna) {
    zprava_ = true;
    zorvely::ukazZpravu(this, QString::fromStdString(std::string(textZpravy(zprava))));
  }
}

void Tuvod::proved(const Vysledek& vysledek) {
  ukazZpravu(vysledek.zprava);
  if (!vysledek.vypsat) {
    return;
  }
  if (vysledek.zprava != Zprava::zadna) {
    vypis();
    return;
  }
  // The change is in the file; a re-listing that fails must not read as
  // its refusal, nor leave a selection that now stands for someone else.
  try {
    vypis();
  } catch (const std::exception& e) {
    ui_->ListBox1->clearSelection();
    ui_->ListBox1->selectionModel()->clearCurrentIndex();
    obnoveni_->start();
    throw Chyba("Změna je uložena, seznam se ale nepodařilo obnovit (" + procNeobnoven(e) +
                "). Obnoví se sám, jakmile to půjde.");
  }
}

Zprava Tuvod::vypisPoBlocich(const std::function<void(std::uint64_t)>& poSecteni,
                             const std::function<void(const QStringList&)>& pridej) {
  // Lines go on in blocks: one insertion per block instead of one per
  // competitor. Lines read before a failure are still added.
  constexpr qsizetype kBlok = 4096;
  const Zaneprazdneno zaneprazdneno;
  QStringList blok;
  const auto pridejBlok = [&] {
    pridej(blok);
    blok.clear();
  };
  Zprava zprava;
  try {
    zprava = seznam_.Radky(
        [&](std::uint64_t n) {
          poSecteni(n);
          blok.reserve(static_cast<qsizetype>(std::min<std::uint64_t>(n, kBlok)));
        },
        [&](const std::string& radka) {
          blok.append(QString::fromStdString(radka));
          if (blok.size() == kBlok) {
            pridejBlok();
          }
        });
  } catch (...) {
    pridejBlok();
    throw;
  }
  pridejBlok();
  return zprava;
}

void Tuvod::vypis() {
  Zprava zprava;
  try {
    zprava = vypisPoBlocich(
        [this](std::uint64_t) {
          vypsano_ = seznam_.Vypsano();
          radky_->vymaz();
        },
        [this](const QStringList& blok) { radky_->pridej(blok); });
  } catch (const std::bad_alloc&) {
    radky_->uvolniRezervu();  // the view still has to lay out the rows that fitted
    throw;
  }
  ukazZpravu(zprava);
}

void Tuvod::nastavTitulek() {
  QString titulek = kTitulek + QStringLiteral(" - ") + cestaZeSeznamu(seznam_.soubor());
  // Qt reads "[*]" in a title as the modified mark; a file name keeps it.
  titulek.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(titulek);
}

std::optional<QString> Tuvod::vyberUlozeni(const QString& navrh) {
  QFileDialog& dialog = dialogUlozeni();
  dialog.selectFile(navrh);
  posledniUlozeni_ = navrh;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  posledniUlozeni_ = dialog.selectedFiles().constFirst();
  return posledniUlozeni_;
}

bool Tuvod::Ulozit(const QString& jmeno, Prikaz potom) {
  for (QString navrh = jmeno;;) {
    const auto vybrane = vyberUlozeni(navrh);
    if (!vybrane) {
      return false;
    }
    // "Nový" empties novy.dat next: the records must not be saved only there.
    if (potom == Prikaz::novy &&
        seznam_.JeTentyzSoubor(Tseznam::kNovySoubor, cestaDoSeznamu(*vybrane))) {
      zorvely::ukazZpravu(
          this, QStringLiteral("Soubor „novy.dat“ příkaz Nový vyprázdní. Zvolte jiný název."));
      navrh = *vybrane;
      continue;
    }
    if (!ulozitJako(*vybrane)) {
      return false;
    }
    nastavTitulek();
    return true;
  }
}

bool Tuvod::ulozitZmeny(Prikaz prikaz) {
  if (!seznam_.zmeneno()) {
    return true;
  }
  switch (otazkaUlozitZmeny(this)) {
    case Odpoved::zrusit:
      return false;
    case Odpoved::ne:
      return true;
    case Odpoved::ano:
      break;
  }
  return Ulozit(cestaZeSeznamu(seznam_.soubor()), prikaz);
}

Uvolneni Tuvod::uvolnit(const std::string& soubor, std::uint64_t zavodniku, NaMiste co) {
  // Through a symbolic link the race file is where the link points: that
  // file goes, and the link stays to lead to the new one, which is put in
  // the file's empty place. The file's own bytes, not its name as Qt reads
  // it: a name that is not UTF-8 would lead elsewhere.
  QByteArray zavod = QByteArray::fromStdString(soubor);
  struct stat st {};
  if (::lstat(soubor.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* cil = ::realpath(soubor.c_str(), nullptr)) {
      zavod = cil;
      std::free(cil);
    }
  }
  // In the trash the file manager can restore it; where there is none (a
  // network share, a file system without one), the organiser decides.
  if (const auto vKosi = doKose(zavod)) {
    vKosi_.emplace(*vKosi, zavod);
    return vKosi->kopie ? Uvolneni::ulozen : Uvolneni::presunut;
  }
  return otazkaVyprazdnit(this, jmenoSouboru(QByteArray::fromStdString(soubor)), zavodniku, co)
             ? Uvolneni::prepsat
             : Uvolneni::zachovat;
}

bool Tuvod::ulozitJako(const QString& vybrane) {
  // The working file itself keeps its records; any other race file gives way
  // to a new one of its name.
  const bool ulozeno = seznam_.UlozitJako(cestaDoSeznamu(vybrane),
                                          [this](const std::string& soubor, std::uint64_t n) {
                                            return uvolnit(soubor, n, NaMiste::prepsat);
                                          });
  nechatVKosi();
  if (ulozeno) {
    historie_->clear();  // the history was the former file's
  }
  return ulozeno;
}

void Tuvod::nechatVKosi() {
  if (const auto kos = std::exchange(vKosi_, std::nullopt)) {
    vKosiZustaly_.append(jmenoSouboru(kos->second));
  }
}

void Tuvod::novyClick() {
  spust([this] {
    if (!ulozitZmeny(Prikaz::novy) ||
        !seznam_.Zalozit([this](const std::string& soubor, std::uint64_t n) {
          return uvolnit(soubor, n, NaMiste::vyprazdnit);
        })) {
      return;
    }
    nechatVKosi();
    historie_->clear();
    radky_->vymaz();
    nastavTitulek();
  });
}

void Tuvod::otevriClick() {
  spust([this] {
    if (!ulozitZmeny(Prikaz::otevrit)) {
      return;
    }
    QFileDialog& dialog = dialogOtevreni();
    dialog.selectFile(posledniOtevreni_);
    std::optional<QString> jmeno;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      posledniOtevreni_ = dialog.selectedFiles().constFirst();
      jmeno = posledniOtevreni_;
    }
    otevriSoubor(jmeno);
  });
}

void Tuvod::otevriSoubor(const std::optional<QString>& jmeno) {
  seznam_.Otevrit(jmeno ? std::optional(cestaDoSeznamu(*jmeno)) : std::nullopt);
  // A dialog given up opens nothing new: the working file is listed again,
  // and what was done to it can still be taken back.
  if (jmeno) {
    historie_->clear();
  }
  nastavTitulek();
  sleduj();
  vypis();
  // A file that is no race file (a text file chosen by mistake) is said so
  // once, when it is opened.
  if (!seznam_.soubor().empty()) {
    if (const std::uint64_t k = seznam_.PrvniPoskozeny(); k != 0) {
      ukazVarovani(this, QString::fromStdString(varovaniPoskozeny(seznam_.soubor(), k)));
    }
  }
}

void Tuvod::ulozClick() {
  spust([this] {
    // The caption names the file the commands now change, as after the
    // save prompt's save: left on the former name, it would have the
    // organiser take that file for the results.
    if (const auto vybrane = vyberUlozeni(posledniUlozeni_); vybrane && ulozitJako(*vybrane)) {
      nastavTitulek();
      // The rows were listed from the former file, and a command on the
      // selected one would be refused as changed meanwhile: the copy is
      // listed at once, the selection kept.
      vypisSVyberem();
    }
  });
}

void Tuvod::tiskClick() {
  spust([this] {
    if (jmena_ == nullptr) {
      return;
    }
    std::optional<Tjmena::Pridavani> pridavani;
    ukazZpravu(vypisPoBlocich(
        [&](std::uint64_t) {
          jmena_->ukaz();
          pridavani.emplace(*jmena_);
        },
        [&](const QStringList& blok) { pridavani->pridej(blok); }));
  });
}

void Tuvod::konec() {
  if (otazkaOpravduKonec(this)) {
    close();
  }
}

void Tuvod::Konec1Click() {
  konec();
}

void Tuvod::Konec2Click() {
  konec();
}

void Tuvod::poradiClick() {
  spust([this] {
    const Vysledek vysledek =
        sKrokem(QStringLiteral("Vyhodnocení"), {}, [&] { return seznam_.Seradit(); });
    // Also when the list was in order already: it is, and nothing was written.
    hotovo_ = kSerazeno;
    proved(vysledek);
  });
}

void Tuvod::zaznamenej(const QString& prikaz, const std::function<QString(const Zmena&)>& hotovo) {
  auto zmena = seznam_.VezmiZmenu();
  if (!zmena) {
    return;
  }
  if (hotovo) {
    hotovo_ = hotovo(*zmena);
  }
  QString popis = prikaz;
  if (zmena->druh != Zmena::Druh::serazeni) {
    // The competitor as the command found them, or as it made them.
    popis += QLatin1Char(' ') + jmenoZavodnika(Tzaznam::zBajtu(
                                    zmena->druh == Zmena::Druh::pridani ? zmena->po : zmena->pred));
  }
  // A step's text is cut at a line break, and a menu takes a tab for the
  // start of the shortcut's column.
  popis = naJednomRadku(std::move(popis)).replace(u'\t', u' ');
  historie_->push(new Krok(std::move(*zmena), popis.trimmed()));
}

template <class Provest, class Potom>
Vysledek Tuvod::sKrokem(Provest&& provest, Potom&& potom) {
  try {
    const Vysledek vysledek = provest();
    potom(true);
    return vysledek;
  } catch (...) {
    potom(false);  // the error box says the rest
    throw;
  }
}

Vysledek Tuvod::sKrokem(const QString& prikaz, const std::function<QString(const Zmena&)>& hotovo,
                        const std::function<Vysledek()>& provest) {
  return sKrokem(provest, [&](bool uspel) { zaznamenej(prikaz, uspel ? hotovo : nullptr); });
}

void Tuvod::zpetClick() {
  spust([this] {
    if (!historie_->canUndo()) {
      return;
    }
    const auto* krok = static_cast<const Krok*>(historie_->command(historie_->index() - 1));
    const Vysledek vysledek = sKrokem([&] { return seznam_.Vratit(krok->zmena()); },
                                      [this](bool uspel) {
                                        if (uspel || seznam_.krokZapsan()) {
                                          historie_->undo();
                                        }
                                      });
    hotovo_ = veta(QStringLiteral("Vráceno: ") + krok->text());
    proved(vysledek);
  });
}

void Tuvod::znovuClick() {
  spust([this] {
    if (!historie_->canRedo()) {
      return;
    }
    const auto* krok = static_cast<const Krok*>(historie_->command(historie_->index()));
    const Vysledek vysledek = sKrokem([&] { return seznam_.Zopakovat(krok->zmena()); },
                                      [this](bool uspel) {
                                        if (uspel || seznam_.krokZapsan()) {
                                          historie_->redo();
                                        }
                                      });
    hotovo_ = veta(QStringLiteral("Znovu provedeno: ") + krok->text());
    proved(vysledek);
  });
}

Vyber Tuvod::vybranyZavodnik() const {
  const QModelIndexList vybrane = ui_->ListBox1->selectionModel()->selectedRows();
  if (vybrane.isEmpty()) {
    return {};
  }
  return {vybrane.constFirst().row() + 1,
          radky_->data(vybrane.constFirst()).toString().toStdString(), vypsano_};
}

void Tuvod::zapsatClick() {
  spust([this] {
    const auto zapsan = [](const Zmena& z) {
      return veta(QStringLiteral("Zapsán závodník ") + kdo(z.po));
    };
    const Vysledek vysledek = sKrokem(QStringLiteral("zapsat"), zapsan, [&] {
      return seznam_.Pridat(textDoSeznamu(ui_->Edit1->text()), textDoSeznamu(ui_->Edit2->text()));
    });
    proved(vysledek);
  });
}

void Tuvod::opravitClick() {
  spust([this] {
    const auto opraveno = [](const Zmena& z) {
      return veta(QStringLiteral("Opraveno: ") + kdo(z.po));
    };
    const Vysledek vysledek = sKrokem(QStringLiteral("Opravit"), opraveno, [&] {
      return seznam_.Prejmenovat(vybranyZavodnik(), textDoSeznamu(ui_->Edit3->text()),
                                 textDoSeznamu(ui_->Edit4->text()));
    });
    proved(vysledek);
  });
}

void Tuvod::vymazatClick() {
  spust([this] {
    const auto vymazan = [](const Zmena& z) {
      return veta(QStringLiteral("Vymazán závodník ") + kdo(z.pred));
    };
    const Vysledek vysledek = sKrokem(QStringLiteral("Vymazat"), vymazan,
                                      [&] { return seznam_.Odebrat(vybranyZavodnik()); });
    proved(vysledek);
  });
}

void Tuvod::bodikyClick() {
  bool spatneBody = false;
  spust([&] {
    // The points as the file keeps them, not as typed.
    const auto ulozeny = [](const Zmena& z) {
      return QStringLiteral("Uloženy body: ") + kdo(z.po) + QStringLiteral(", ") +
             QString::fromStdString(textBodu(Tzaznam::bodyZBajtu(z.po))) + QLatin1Char('.');
    };
    const Vysledek vysledek = sKrokem(QStringLiteral("uložit"), ulozeny, [&] {
      try {
        return seznam_.Bodovat(vybranyZavodnik(), textDoSeznamu(ui_->Edit5->text()));
      } catch (const ChybaPrevodu&) {
        spatneBody = true;
        throw;
      }
    });
    proved(vysledek);
  });
  // Points that are no number are typed anew, not after the slip: "1x"
  // then "12" would be "1x12".
  if (spatneBody) {
    ui_->Edit5->setFocus(Qt::OtherFocusReason);
    ui_->Edit5->selectAll();
  }
}

}  // namespace zorvely
