#include "ui/Unit1.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdlib>
#include <new>

#include "racelist/race_list.h"
#include "ui/field_keys.h"
#include "ui/form_scale.h"
#include "ui/message_boxes.h"
#include "ui/text_conversions.h"
#include "ui/text_printing.h"
#include "ui_Unit1.h"

namespace zorvely {
namespace {

// The sixteen colours of the Windows font dialog, named in Czech.
const std::pair<const char*, QColor> kBarvy[] = {
    {"Černá", QColor(0, 0, 0)},          {"Kaštanová", QColor(128, 0, 0)},
    {"Zelená", QColor(0, 128, 0)},       {"Olivová", QColor(128, 128, 0)},
    {"Námořnická", QColor(0, 0, 128)},   {"Nachová", QColor(128, 0, 128)},
    {"Šedozelená", QColor(0, 128, 128)}, {"Šedá", QColor(128, 128, 128)},
    {"Stříbrná", QColor(192, 192, 192)}, {"Červená", QColor(255, 0, 0)},
    {"Limetková", QColor(0, 255, 0)},    {"Žlutá", QColor(255, 255, 0)},
    {"Modrá", QColor(0, 0, 255)},        {"Fuchsiová", QColor(255, 0, 255)},
    {"Azurová", QColor(0, 255, 255)},    {"Bílá", QColor(255, 255, 255)},
};

QIcon vzorek(const QColor& barva) {
  QPixmap pixmap(12, 12);
  pixmap.fill(barva);
  return QIcon(pixmap);
}

// Qt's font dialog offers strikeout and underline; the colour choice is added
// to the same group of effects.
QComboBox* pridejBarvy(QFontDialog& dialog, const QColor& barva) {
  auto* combo = new QComboBox;
  combo->setObjectName(QStringLiteral("barva"));
  for (const auto& [nazev, c] : kBarvy) {
    combo->addItem(vzorek(c), QString::fromUtf8(nazev), c);
  }
  if (combo->findData(barva) < 0) {
    combo->addItem(vzorek(barva), QStringLiteral("Vlastní"), barva);
  }
  combo->setCurrentIndex(combo->findData(barva));

  for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
    auto* box = qobject_cast<QBoxLayout*>(group->layout());
    if (box != nullptr && group->findChild<QCheckBox*>() != nullptr) {
      auto* label = new QLabel(QStringLiteral("&Barva:"));
      label->setBuddy(combo);
      const int pred = box->count() > 0 && box->itemAt(box->count() - 1)->spacerItem() != nullptr
                           ? box->count() - 1
                           : box->count();
      box->insertWidget(pred, label);
      box->insertWidget(pred + 1, combo);
      return combo;
    }
  }
  // Should Qt's dialog ever change its shape, the choice still gets a place.
  dialog.layout()->addWidget(combo);
  return combo;
}

}  // namespace

Tjmena::Tjmena(const Tseznam& seznam, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::Tjmena>()), seznam_(seznam) {
  ui_->setupUi(this);
  // The text's document is the window's own, so that it can be taken from
  // the edit for a while without the edit deleting it (see Pridavani).
  ui_->RichEdit1->document()->setParent(this);
  // Laid out with the main window (see Tuvod::pripojTisk).
  connect(ui_->Button1, &QPushButton::clicked, this, &Tjmena::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &Tjmena::Button2Click);
  connect(ui_->Button3, &QPushButton::clicked, this, &Tjmena::Button3Click);
  // Escape leaves the preview as "Zpět" does, as it leaves a dialog.
  connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this,
          &Tjmena::Button2Click);
  altNepise(ui_->RichEdit1);

  barva_ = ui_->RichEdit1->palette().color(QPalette::Text);
}

Tjmena::~Tjmena() = default;

QTextEdit* Tjmena::text() const {
  return ui_->RichEdit1;
}

void Tjmena::ukaz() {
  if (!bylUkazan_) {
    bylUkazan_ = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!jeRozvrzen(this)) {
      rozvrhniFormulare({{this}}, pismoFormulare(), mistoNaObrazovce(screen));
    }
    if (screen != nullptr) {
      move(naStredu(*this, *screen));
    }
  }
  // show() leaves a minimised window out of sight, where the list would
  // be appended unseen; maximised it stays.
  if (isMinimized()) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
  }
  show();
  raise();
  activateWindow();
}

// A document being shown lays every appended line out at once, which takes
// most of the time of a long list. Taken from the edit and without its
// layout, the document takes the lines as fast as an empty one; given back,
// it is laid out anew a piece at a time while the program waits for input.
Tjmena::Pridavani::Pridavani(Tjmena& jmena)
    : edit_(jmena.ui_->RichEdit1),
      doc_(edit_->document()),
      kurzor_(edit_->textCursor()),
      pozice_(kurzor_.position()),
      kotva_(kurzor_.anchor()),
      pismo_(kurzor_.charFormat()),
      krok_(doc_),
      zastupce_(std::make_unique<QTextDocument>()) {
  edit_->setDocument(zastupce_.get());
  doc_->setDocumentLayout(nullptr);
  // A long list comes in several insertions; Ctrl+Z in the text takes
  // them back together, not leave the first ones of a "Tisk" pressed twice.
  krok_.beginEditBlock();
}

Tjmena::Pridavani::~Pridavani() {
  krok_.endEditBlock();
  edit_->setDocument(doc_);
  // The insertion point stays where the user left it, with its font.
  kurzor_.setPosition(kotva_);
  kurzor_.setPosition(pozice_, QTextCursor::KeepAnchor);
  if (!kurzor_.hasSelection()) {
    kurzor_.setCharFormat(pismo_);
  }
  edit_->setTextCursor(kurzor_);
}

void Tjmena::Pridavani::pridej(const QStringList& radky) {
  if (radky.isEmpty()) {
    return;
  }
  // Qt's text does not survive running out of memory halfway through an
  // insertion. The room it will need, for these lines and for laying out
  // the whole text again, is asked for first; should it not be there, the
  // text keeps the blocks appended before.
  constexpr std::size_t kBajtuNaRadek = 512;  // about what a line takes, twice
  const std::size_t radku = static_cast<std::size_t>(doc_->blockCount() + 2 * radky.size());
  void* volatile zkouska = std::malloc(radku * kBajtuNaRadek);
  if (zkouska == nullptr) {
    throw std::bad_alloc();
  }
  std::free(zkouska);
  // Each competitor on one line of paper, whatever is in their name.
  QStringList jednoradkove = radky;
  for (QString& radka : jednoradkove) {
    radka = naJednomRadku(std::move(radka));
  }
  const QString text = jednoradkove.join(u'\n');
  // One step of Ctrl+Z with the rest of the "Tisk" (krok_).
  QTextCursor konec(doc_);
  konec.movePosition(QTextCursor::End);
  // The list comes in the preview's own font: a new paragraph would take
  // the font of the text before, and a last line struck out in red would
  // strike out the whole list.
  if (!doc_->isEmpty()) {
    konec.insertBlock(QTextBlockFormat(), QTextCharFormat());
  }
  // Plain text: a name like "<b>Jan</b>" is shown as typed; each line feed
  // starts a new paragraph.
  konec.insertText(text, QTextCharFormat());
}

Tisk Tjmena::vytiskni(QPrinter& printer) {
  return tiskniText(*ui_->RichEdit1->document(), printer, cestaZeSeznamu(seznam_.soubor()));
}

bool Tjmena::prepsalByZavod(const QPrinter& printer) const {
  const QString soubor = printer.outputFileName();
  return !soubor.isEmpty() && !seznam_.soubor().empty() &&
         seznam_.JeTentyzSoubor(seznam_.soubor(), cestaDoSeznamu(soubor));
}

void Tjmena::Button1Click() {
  if (!tiskarna_) {
    tiskarna_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  }
  // Where no PDF was printed yet, Qt's dialog on X names one after the job:
  // "print.pdf" at first, and after a job on a printer its title, the race's
  // whole path, glued to the home folder. It is named after the race.
  const QString zavod = cestaZeSeznamu(seznam_.soubor());
  tiskarna_->setDocName(QFileInfo(zavod).fileName());
  // The PDF last printed names another race once another is open: proposed
  // as it is, the results went over that race's printout. The next race's
  // PDF is named after it, in the folder chosen last.
  if (!seznam_.JeTentyzSoubor(seznam_.soubor(), pdfZavodu_)) {
    const QString pdf = tiskarna_->outputFileName();
    if (!pdf.isEmpty() && !zavod.isEmpty()) {
      tiskarna_->setOutputFileName(QFileInfo(pdf).path() + u'/' +
                                   QFileInfo(zavod).completeBaseName() + QStringLiteral(".pdf"));
    }
    pdfZavodu_ = seznam_.soubor();
  }
  QPrintDialog dialog(tiskarna_.get(), this);
  dialog.setObjectName(QStringLiteral("PrintDialog1"));
  // Qt offers "Strany od … do" wherever CUPS is, and left to CUPS a PDF
  // file would ignore it: the range is the program's to print.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  // A PDF in the race file's place would leave the race lost: the name is
  // refused, however it reaches the file (a link too), and asked again.
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) {
      return;
    }
    if (!prepsalByZavod(*tiskarna_)) {
      break;
    }
    ukazZpravu(this, QStringLiteral("Tisk by přepsal otevřený závod „") +
                         QFileInfo(cestaZeSeznamu(seznam_.soubor())).fileName() +
                         QStringLiteral("“. Zvolte jiný název souboru."));
  }
  switch (vytiskni(*tiskarna_)) {
    case Tisk::vytisteno:
      break;
    case Tisk::nezdaril: {
      // Printed into a file, the printer has no name: the file is named.
      const QString kam = tiskarna_->outputFileName().isEmpty() ? tiskarna_->printerName()
                                                                : tiskarna_->outputFileName();
      ukazChybu(this, QStringLiteral("Tisk se nezdařil: ") + kam);
      break;
    }
    case Tisk::mimoText:
      ukazZpravu(this, QStringLiteral("Text k tisku tolik stran nemá, nic se nevytisklo."));
      break;
  }
}

void Tjmena::Button2Click() {
  close();
}

void Tjmena::Button3Click() {
  if (!pismoZvoleno_) {
    // The form's font as laid out last; the dialog works in points, the
    // form's pixels at 96 dpi.
    pismo_ = ui_->RichEdit1->font();
    if (pismo_.pixelSize() > 0) {
      pismo_.setPointSize(qRound(pismo_.pixelSize() * 72.0 / 96.0));
    }
  }
  QFontDialog dialog(pismo_, this);
  dialog.setObjectName(QStringLiteral("FontDialog1"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  QComboBox* barvy = pridejBarvy(dialog, barva_);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  pismo_ = dialog.selectedFont();
  pismoZvoleno_ = true;
  barva_ = barvy->currentData().value<QColor>();

  QTextCharFormat format;
  format.setFont(pismo_, QTextCharFormat::FontPropertiesAll);
  // The text's own colour, the desktop's, is left to the screen and the
  // paper: set as a colour, a dark desktop's light text printed white on
  // white. Any other colour is the organiser's.
  format.setForeground(barva_ == ui_->RichEdit1->palette().color(QPalette::Text) ? QBrush()
                                                                                 : QBrush(barva_));
  // With a selection it takes the new font; without one, the insertion point
  // does, so that text typed there takes it.
  ui_->RichEdit1->mergeCurrentCharFormat(format);
}

}  // namespace zorvely
