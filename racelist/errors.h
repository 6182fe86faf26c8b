#pragma once

#include <stdexcept>
#include <string>

namespace zorvely {

// Every failure the race list reports to the user; its what() is the Czech text
// the window shows in its error box.
class Chyba : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failing file operation: the file's name, the OS's error number and a Czech
// reason followed by the name ("Soubor nenalezen: novy.dat").
class ChybaSouboru : public Chyba {
 public:
  // Reading past the end has no errno of its own; it gets a value no errno
  // takes and that cannot be mistaken for success.
  static constexpr int kZaKoncem = -1;

  // The step that failed, where it tells the user more than the OS's reason.
  enum class Krok {
    prace,        // any operation on the race file itself
    novySoubor,   // making the new file that is to replace the race file
    nahrazeni,    // putting that new file in the race file's place
    zapisNaDisk,  // flushing what was written to the disk
    zamek,        // waiting for another program to finish with the file
    vlastnik      // a new file would not keep the race file's owner
  };

  ChybaSouboru(std::string soubor, int cislo, Krok krok = Krok::prace);

  const std::string& soubor() const { return soubor_; }
  int cislo() const { return cislo_; }
  Krok krok() const { return krok_; }

 private:
  std::string soubor_;
  int cislo_;
  Krok krok_;
};

// A points text that is not an integer of the accepted form; the text quotes it.
class ChybaPrevodu : public Chyba {
 public:
  explicit ChybaPrevodu(const std::string& text);

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A Czech reason as it reads in parentheses within a sentence: its first
// letter small ("Disk je plný" gives "disk je plný"). Every reason these
// texts give begins with a letter of the English alphabet or with Č.
std::string vZavorce(std::string text);

}  // namespace zorvely
