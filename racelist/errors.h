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
  // Reading past the end has no errno of its own; it is reported with 0.
  static constexpr int kZaKoncem = 0;

  ChybaSouboru(std::string soubor, int cislo);

  const std::string& soubor() const { return soubor_; }
  int cislo() const { return cislo_; }

 private:
  std::string soubor_;
  int cislo_;
};

// A points text that is not an integer of the accepted form; the text quotes it.
class ChybaPrevodu : public Chyba {
 public:
  explicit ChybaPrevodu(const std::string& text);

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace zorvely
