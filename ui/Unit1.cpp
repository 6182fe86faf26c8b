#include "ui/Unit1.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>

#include "racelist/race_list.h"
#include "ui/form_font.h"
#include "ui_Unit1.h"

namespace zorvely {

Tjmena::Tjmena(const Tseznam& seznam, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::Tjmena>()), seznam_(seznam) {
  ui_->setupUi(this);
  pouzijPismoFormulare(this);
  connect(ui_->Button1, &QPushButton::clicked, this, &Tjmena::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &Tjmena::Button2Click);
  connect(ui_->Button3, &QPushButton::clicked, this, &Tjmena::Button3Click);
}

Tjmena::~Tjmena() = default;

QTextEdit* Tjmena::text() const {
  return ui_->RichEdit1;
}

void Tjmena::ukaz() {
  if (!bylUkazan_) {
    bylUkazan_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      move(screen->availableGeometry().center() - rect().center());
    }
  }
  show();
  raise();
  activateWindow();
}

void Tjmena::pridejRadku(const QString& radka) {
  QTextDocument* doc = ui_->RichEdit1->document();
  QTextCursor cursor(doc);
  cursor.movePosition(QTextCursor::End);
  if (!doc->isEmpty()) {
    cursor.insertBlock();
  }
  // Plain text: a name like "<b>Jan</b>" is shown as typed.
  cursor.insertText(radka);
}

void Tjmena::Button1Click() {}

void Tjmena::Button2Click() {
  close();
}

void Tjmena::Button3Click() {}

}  // namespace zorvely
