#pragma once

class QPrinter;
class QString;
class QTextDocument;

namespace zorvely {

// What became of a print.
enum class Tisk {
  vytisteno,
  // The printer could not be started, or a PDF file could not be written
  // whole (a PDF it would replace then stays as it was).
  nezdaril,
  // The pages asked for are all beyond the text's last one: no job started.
  mimoText,
};

// Prints the document with its fonts as one job titled `title`. The text
// fills the printer's whole printable area with no margins of our own (but
// keeps 5 mm from the paper's edge where the printer reports no unprintable
// edge, as a PDF file does) and breaks to a new page where it no longer fits;
// every page is printed, or those of the printer's page range that the text
// has; an empty document gives one blank page. Where
// the printer makes no copies of its own (a PDF file), the job holds the
// copies and the page order it is set to. The document is laid out as on a
// 96-dpi screen, so that what the preview shows in pixels prints at its true
// size.
Tisk tiskniText(const QTextDocument& text, QPrinter& printer, const QString& title);

}  // namespace zorvely
