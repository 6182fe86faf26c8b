#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QWidget>
#include <memory>
#include <string>

#include "ui/text_printing.h"

class QPrinter;
class QTextDocument;
class QTextEdit;
namespace Ui {
class Tjmena;
}

namespace zorvely {

class Tseznam;

// The print preview: an editable text that "Tisk" on the main window appends
// the list to. Closing it only hides it; its text stays for the whole run.
class Tjmena : public QWidget {
  Q_OBJECT

 public:
  // seznam gives the working file's name, the title of the print job.
  Tjmena(const Tseznam& seznam, QWidget* parent);
  ~Tjmena() override;

  // Shows the preview and brings it forward: centred the first time, later
  // where it was when it was hidden.
  void ukaz();

  // Appending lines of plain text, each as a new paragraph at the end. While
  // it lasts the text is not on the screen; it comes back when it ends,
  // whichever way, with the insertion point where it was.
  class Pridavani {
   public:
    explicit Pridavani(Tjmena& jmena);
    ~Pridavani();
    Pridavani(const Pridavani&) = delete;
    Pridavani& operator=(const Pridavani&) = delete;

    // Appends the lines in one insertion.
    void pridej(const QStringList& radky);

   private:
    QTextEdit* edit_;
    QTextDocument* doc_;
    QTextCursor kurzor_;
    int pozice_;
    int kotva_;
    QTextCharFormat pismo_;
    QTextCursor krok_;                         // holds the whole appending as one step of Ctrl+Z
    std::unique_ptr<QTextDocument> zastupce_;  // what the edit shows meanwhile
  };

  QTextEdit* text() const;

  // Prints the whole text on the printer as it is set up, titled with the
  // working file's name at this moment; what "Tisk" does after its dialog.
  Tisk vytiskni(QPrinter& printer);

 public slots:
  void Button1Click();
  void Button2Click();
  void Button3Click();

 private:
  // Whether the printer's output file is the working race file.
  bool prepsalByZavod(const QPrinter& printer) const;

  std::unique_ptr<Ui::Tjmena> ui_;
  const Tseznam& seznam_;
  bool bylUkazan_ = false;
  // The printer and its settings chosen in the print dialog stay for the run.
  std::unique_ptr<QPrinter> tiskarna_;
  // The race the printer's PDF is named for.
  std::string pdfZavodu_;
  // What the font dialog proposes: the form's font until one is chosen.
  QFont pismo_;
  bool pismoZvoleno_ = false;
  QColor barva_;
};

}  // namespace zorvely
