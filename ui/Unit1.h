#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <memory>

class QPrinter;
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

  // Appends a line of plain text as a new paragraph at the end.
  void pridejRadku(const QString& radka);

  QTextEdit* text() const;

  // Prints the whole text on the printer as it is set up, titled with the
  // working file's name at this moment; what "Tisk" does after its dialog.
  bool vytiskni(QPrinter& printer);

 public slots:
  void Button1Click();
  void Button2Click();
  void Button3Click();

 private:
  std::unique_ptr<Ui::Tjmena> ui_;
  const Tseznam& seznam_;
  bool bylUkazan_ = false;
  // The printer and its settings chosen in the print dialog stay for the run.
  std::unique_ptr<QPrinter> tiskarna_;
  // What the font dialog proposes: the form's font until one is chosen.
  QFont pismo_;
  bool pismoZvoleno_ = false;
  QColor barva_;
};

}  // namespace zorvely
