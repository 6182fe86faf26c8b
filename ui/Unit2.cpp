#include "ui/Unit2.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <exception>
#include <new>

#include "racelist/damaged_records.h"
#include "racelist/errors.h"
#include "ui/Unit1.h"
#include "ui/form_scale.h"
#include "ui/listing_model.h"
#include "ui/message_boxes.h"
#include "ui/name_fields.h"
#include "ui/text_conversions.h"
#include "ui/trash.h"
#include "ui_Unit2.h"

namespace zorvely {
namespace {

constexpr int kTitulekPixely = 35;
const QString kTitulek = QStringLiteral("Zorvely");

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

}  // namespace

Tuvod::Tuvod(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::Tuvod>()) {
  ui_->setupUi(this);
  rozvrhniFormulare({{this, ui_->Label4, kTitulekPixely}}, pismoFormulare());
  radky_ = new ModelVypisu(this);
  ui_->ListBox1->setModel(radky_);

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
  new PrvniKlavesaVybira(ui_->ListBox1);
  // The name fields take only what the race file stores.
  for (QLineEdit* pole : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4}) {
    omezPoleJmena(pole);
  }

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(naStredu(*this, *screen));
  }
  FormCreate();
}

Tuvod::~Tuvod() = default;

void Tuvod::pripojTisk(Tjmena* jmena) {
  jmena_ = jmena;
  // Both windows at one scale, which is the larger of the two they need.
  rozvrhniFormulare({{this, ui_->Label4, kTitulekPixely}, {jmena}}, pismoFormulare());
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
  seznam_ = Tseznam();
}

template <class Prace>
void Tuvod::spust(Prace&& prace) {
  try {
    prace();
  } catch (const std::bad_alloc&) {
    // What was made before memory ran out has been freed on the way here.
    ukazChybu(this, QStringLiteral("Nedostatek paměti: příkaz se nedokončil."));
  } catch (const std::exception& e) {
    ukazChybu(this, QString::fromStdString(e.what()));
  }
}

void Tuvod::ukazZpravu(Zprava zprava) {
  if (zprava != Zprava::zadna) {
    zorvely::ukazZpravu(this, QString::fromStdString(std::string(textZpravy(zprava))));
  }
}

void Tuvod::proved(const Vysledek& vysledek) {
  ukazZpravu(vysledek.zprava);
  if (vysledek.vypsat) {
    vypis();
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
    zprava = vypisPoBlocich([this](std::uint64_t) { radky_->vymaz(); },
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
          this, QStringLiteral("Soubor novy.dat příkaz Nový vyprázdní. Zvolte jiný název."));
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

bool Tuvod::uvolnit(const std::string& soubor) {
  const std::uint64_t zavodniku = seznam_.PocetZavodniku(soubor);
  if (zavodniku == 0) {
    return true;
  }
  const QString cesta = cestaZeSeznamu(soubor);
  // In the trash the file manager can restore it; where there is none (a
  // network share, a file system without one), the organiser decides.
  return doKose(cesta) || otazkaVyprazdnit(this, QFileInfo(cesta).fileName(), zavodniku);
}

bool Tuvod::ulozitJako(const QString& vybrane) {
  const std::string jmeno = cestaDoSeznamu(vybrane);
  // The working file itself keeps its records; any other race file gives way
  // to a new one of its name.
  if (!seznam_.JeTentyzSoubor(seznam_.soubor(), jmeno) && !uvolnit(jmeno)) {
    return false;
  }
  seznam_.UlozitJako(jmeno);
  return true;
}

void Tuvod::novyClick() {
  spust([this] {
    if (!ulozitZmeny(Prikaz::novy) || !uvolnit(Tseznam::kNovySoubor)) {
      return;
    }
    seznam_.Zalozit();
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
  nastavTitulek();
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
    if (const auto vybrane = vyberUlozeni(posledniUlozeni_)) {
      ulozitJako(*vybrane);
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
  spust([this] { proved(seznam_.Seradit()); });
}

std::int64_t Tuvod::vybranyZavodnik() const {
  const QModelIndexList vybrane = ui_->ListBox1->selectionModel()->selectedRows();
  return vybrane.isEmpty() ? 0 : vybrane.constFirst().row() + 1;
}

void Tuvod::zapsatClick() {
  spust([this] {
    proved(seznam_.Pridat(textDoSeznamu(ui_->Edit1->text()), textDoSeznamu(ui_->Edit2->text())));
  });
}

void Tuvod::opravitClick() {
  spust([this] {
    proved(seznam_.Prejmenovat(vybranyZavodnik(), textDoSeznamu(ui_->Edit3->text()),
                               textDoSeznamu(ui_->Edit4->text())));
  });
}

void Tuvod::vymazatClick() {
  spust([this] { proved(seznam_.Odebrat(vybranyZavodnik())); });
}

void Tuvod::bodikyClick() {
  spust([this] { proved(seznam_.Bodovat(vybranyZavodnik(), textDoSeznamu(ui_->Edit5->text()))); });
}

}  // namespace zorvely
