#include "ui/text_printing.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace zorvely {
namespace {

constexpr double kObrazovkaDpi = 96.0;
constexpr double kPalcuNaMetr = 39.3700787;
constexpr double kNejmensiOkrajMm = 5;

// Page i of the laid out document, at the painter's origin.
void nakresliStranu(QPainter& painter, QTextDocument& kopie, const QSizeF& strana, int i) {
  const QRectF vyrez(0, i * strana.height(), strana.width(), strana.height());
  painter.save();
  painter.translate(0, -vyrez.top());
  QAbstractTextDocumentLayout::PaintContext context;
  // The layout also draws lines that only touch the clip's edge; those
  // belong to the neighbouring page and would stand twice in the job.
  context.clip = vyrez.adjusted(0, 0.5, 0, -0.5);
  context.palette.setColor(QPalette::Text, Qt::black);
  painter.setClipRect(vyrez);
  kopie.documentLayout()->draw(&painter, context);
  painter.restore();
}

// Ligatures ("fi" in "Žofie") go into a PDF as signs of their own (U+FB01),
// and the name then reads back, is copied and is searched for as "Žoﬁe".
// Qt sets no ligatures in text with a letter spacing; one of 100 % spaces
// the letters as they were. Text with a spacing of its own keeps it.
void bezLigatur(QTextDocument& kopie) {
  QTextCharFormat rozpal;
  rozpal.setFontLetterSpacingType(QFont::PercentageSpacing);
  rozpal.setFontLetterSpacing(100);
  // Runs of text without a spacing, neighbours joined: mostly one run.
  std::vector<std::pair<int, int>> useky;
  for (QTextBlock b = kopie.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.charFormat().fontLetterSpacing() != 0) {
        continue;
      }
      // runs in neighbouring blocks join across the separator between them
      if (!useky.empty() && useky.back().second + 1 >= f.position()) {
        useky.back().second = f.position() + f.length();
      } else {
        useky.emplace_back(f.position(), f.position() + f.length());
      }
    }
  }
  QTextCursor kurzor(&kopie);
  for (const auto& [od, po] : useky) {
    kurzor.setPosition(od);
    kurzor.setPosition(po, QTextCursor::KeepAnchor);
    kurzor.mergeCharFormat(rozpal);
  }
}

// Text pasted as preformatted or not to be wrapped (results from a web page)
// would run off the paper's edge and be cut there: on paper every line
// wraps, as the preview's own lines do.
void zalomVse(QTextDocument& kopie) {
  QTextBlockFormat zalomit;
  zalomit.setNonBreakableLines(false);
  for (QTextBlock b = kopie.begin(); b.isValid(); b = b.next()) {
    if (b.blockFormat().nonBreakableLines()) {
      QTextCursor(b).mergeBlockFormat(zalomit);
    }
  }
}

// A table pasted with widths of its own (a web page's results) may be wider
// than the paper and be cut at its edge: its widths then give way to the
// page's, and its columns share that.
void zuzTabulky(QTextFrame& ramec, double sirka) {
  for (QTextFrame* dite : ramec.childFrames()) {
    if (auto* tabulka = qobject_cast<QTextTable*>(dite)) {
      QTextTableFormat format = tabulka->format();
      // the table's width, fixed or a share of the page ("180%")
      const double celkem =
          format.width().type() == QTextLength::VariableLength ? 0 : format.width().value(sirka);
      double sloupce = 0;
      for (const QTextLength& sloupec : format.columnWidthConstraints()) {
        if (sloupec.type() == QTextLength::FixedLength) {
          sloupce += sloupec.rawValue();
        }
      }
      if (std::max(celkem, sloupce) > sirka) {
        format.setWidth(QTextLength());
        format.clearColumnWidthConstraints();
        tabulka->setFormat(format);
      }
    }
    zuzTabulky(*dite, sirka);
  }
}

// The document on the printer's pages.
Tisk nakresli(const QTextDocument& text, QPrinter& printer, const QString& title) {
  printer.setDocName(title);
  // QTextDocument::print would add a 2 cm margin and page numbers of its own;
  // instead a copy is laid out on the printable rectangle itself.
  const std::unique_ptr<QTextDocument> kopie(text.clone());
  kopie->setUndoRedoEnabled(false);
  bezLigatur(*kopie);
  zalomVse(*kopie);
  QImage obrazovka(1, 1, QImage::Format_RGB32);
  obrazovka.setDotsPerMeterX(qRound(kObrazovkaDpi * kPalcuNaMetr));
  obrazovka.setDotsPerMeterY(qRound(kObrazovkaDpi * kPalcuNaMetr));
  kopie->documentLayout()->setPaintDevice(&obrazovka);
  kopie->setDocumentMargin(0);

  const QRectF tisknutelne = printer.pageRect(QPrinter::Inch);
  QRectF oblast = tisknutelne;
  // A printer that reports no unprintable edge (a PDF file) would take text
  // to the paper's very edge, where printing the file clips it.
  if (printer.pageLayout().minimumMargins().isNull()) {
    const double okraj = kNejmensiOkrajMm / 25.4;
    oblast &= printer.paperRect(QPrinter::Inch).adjusted(okraj, okraj, -okraj, -okraj);
  }
  // The layout breaks pages at their height in its own units of 1/64 pixel;
  // a page cut at a height between them drifts from its breaks, a little
  // more on every page, until a long list's pages start a line early.
  const QSizeF strana(oblast.width() * kObrazovkaDpi,
                      std::floor(oblast.height() * kObrazovkaDpi * 64) / 64);
  kopie->setPageSize(strana);
  zuzTabulky(*kopie->rootFrame(), strana.width());
  // The print dialog's "Strany od … do" (Qt offers it wherever CUPS is,
  // for a PDF file too): the pages of it that the text has.
  const int stran = kopie->pageCount();
  int prvniStrana = 0, posledniStrana = stran - 1;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    prvniStrana = printer.fromPage() - 1;
    posledniStrana = std::min(posledniStrana, std::max(printer.toPage(), printer.fromPage()) - 1);
    if (prvniStrana > posledniStrana) {
      return Tisk::mimoText;
    }
  }
  const int tisknout = posledniStrana - prvniStrana + 1;

  QPainter painter;
  if (!painter.begin(&printer)) {
    return Tisk::nezdaril;
  }
  painter.scale(printer.logicalDpiX() / kObrazovkaDpi, printer.logicalDpiY() / kObrazovkaDpi);
  // The painter starts at the printable area's corner.
  painter.translate((oblast.left() - tisknutelne.left()) * kObrazovkaDpi,
                    (oblast.top() - tisknutelne.top()) * kObrazovkaDpi);
  // A printer makes the copies and the order the print dialog asked for; a
  // PDF file does not, and holds them in its pages instead.
  const bool sam = printer.supportsMultipleCopies();
  const int kopii = sam ? 1 : std::max(1, printer.copyCount());
  const int kopiiCele = printer.collateCopies() ? kopii : 1;
  const int kopiiStrany = printer.collateCopies() ? 1 : kopii;
  const bool pozpatku = !sam && printer.pageOrder() == QPrinter::LastPageFirst;
  bool prvni = true;
  for (int k = 0; k < kopiiCele; ++k) {
    for (int j = 0; j < tisknout; ++j) {
      for (int c = 0; c < kopiiStrany; ++c) {
        if (!std::exchange(prvni, false)) {
          printer.newPage();
        }
        nakresliStranu(painter, *kopie, strana, pozpatku ? posledniStrana - j : prvniStrana + j);
      }
    }
  }
  return painter.end() ? Tisk::vytisteno : Tisk::nezdaril;
}

}  // namespace

Tisk tiskniText(const QTextDocument& text, QPrinter& printer, const QString& title) {
  const QString soubor =
      printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
  if (soubor.isEmpty()) {
    return nakresli(text, printer, title);
  }
  // Qt's PDF writer opens the file by its name and says nothing of a write
  // that failed: on a full disk the print "succeeded" into a cut file, and
  // the PDF it replaced was gone. It writes into memory instead, under a
  // name that leads there, and QSaveFile puts that into the file: it
  // reports every failure and replaces the old file only with a whole one.
  const int pamet = ::memfd_create("zorvely-tisk", MFD_CLOEXEC);
  QFile pdf;
  if (pamet < 0 || !pdf.open(pamet, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (pamet >= 0) {
      ::close(pamet);
    }
    return Tisk::nezdaril;
  }
  printer.setOutputFileName(QStringLiteral("/proc/self/fd/") + QString::number(pamet));
  const Tisk nakresleno = nakresli(text, printer, title);
  printer.setOutputFileName(soubor);  // the dialog proposes it next time
  if (nakresleno != Tisk::vytisteno) {
    return nakresleno;
  }
  // Opened only once the PDF is whole: a folder that takes no new file
  // still lets its files be rewritten, as printing into them did, but in
  // place, which empties the old PDF at once.
  QSaveFile cil(soubor);
  cil.setDirectWriteFallback(true);
  if (!cil.open(QIODevice::WriteOnly)) {
    return Tisk::nezdaril;
  }
  for (QByteArray kus; !(kus = pdf.read(1 << 16)).isEmpty();) {
    if (cil.write(kus) != kus.size()) {
      return Tisk::nezdaril;
    }
  }
  return pdf.error() == QFileDevice::NoError && cil.commit() ? Tisk::vytisteno : Tisk::nezdaril;
}

}  // namespace zorvely
