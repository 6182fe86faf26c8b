#pragma once

class QPrinter;
class QString;
class QTextDocument;

namespace zorvely {

// Prints the whole document with its fonts as one job titled `title`. The text
// fills the printer's whole printable area with no margins of our own (but
// keeps 5 mm from the paper's edge where the printer reports no unprintable
// edge, as a PDF file does), breaks to a new page where it no longer fits,
// and every page is printed; an empty document gives one blank page. Where
// the printer makes no copies of its own (a PDF file), the job holds the
// copies and the page order it is set to. The document is laid out as on a
// 96-dpi screen, so that what the preview shows in pixels prints at its true
// size. False when the printer could not be started, or a PDF file could not
// be written whole (a PDF it would replace then stays as it was).
bool tiskniText(const QTextDocument& text, QPrinter& printer, const QString& title);

}  // namespace zorvely
