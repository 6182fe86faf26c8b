#include "tests/ui/modals.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <algorithm>

namespace zorvely::test {
namespace {

constexpr int kTickMs = 10;
constexpr int kPatienceTicks = 500;  // 5 s without the expected widget

Box describe(QMessageBox* box) {
  Box b;
  b.title = box->windowTitle();
  b.text = box->text();
  b.shown = shownText(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
  b.icon = box->icon();
  auto buttons = box->buttons();
  std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton* l, QAbstractButton* r) {
    return l->mapTo(box, QPoint()).x() < r->mapTo(box, QPoint()).x();
  });
  for (QAbstractButton* button : buttons) {
    b.buttons << button->text().remove(u'&');
  }
  if (box->defaultButton() != nullptr) {
    b.defaultButton = box->defaultButton()->text().remove(u'&');
  }
  return b;
}

}  // namespace

QString shownText(const QLabel* label) {
  if (label == nullptr) {
    return {};
  }
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
  if (!rich) {
    return label->text();
  }
  QTextDocument document;
  document.setHtml(label->text());
  return document.toPlainText();
}

void choosePdf(QPrintDialog* dialog, const QString& pdf) {
  // Qt lists printing into a file last, after any printers.
  auto* tiskarny = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
  auto* soubor = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
  ASSERT_NE(tiskarny, nullptr);
  ASSERT_NE(soubor, nullptr);
  tiskarny->setCurrentIndex(tiskarny->count() - 1);
  soubor->setText(pdf);
}

void typeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    if (c == u'\n') {
      QTest::keyClick(w, Qt::Key_Return);
      continue;
    }
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
      QTest::keyClick(w, static_cast<char>(c.unicode()));
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}

Modals* Modals::active_ = nullptr;

Modals::Modals() {
  active_ = this;
  timer_.setInterval(kTickMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
  timer_.start();
}

Modals::~Modals() {
  timer_.stop();
  if (active_ == this) {
    active_ = nullptr;
  }
}

Modals& Modals::box(int key) {
  steps_.push_back({&QMessageBox::staticMetaObject, [this, key](QWidget* w) {
                      auto* box = static_cast<QMessageBox*>(w);
                      boxes_.push_back(describe(box));
                      if (key == 0) {
                        box->close();
                      } else {
                        QTest::keyClick(box, static_cast<Qt::Key>(key));
                      }
                    }});
  return *this;
}

// The dialog's button of the given role.
QAbstractButton* buttonOf(QFileDialog* dialog, QDialogButtonBox::ButtonRole role) {
  auto* box = dialog->findChild<QDialogButtonBox*>();
  for (QAbstractButton* button : box->buttons()) {
    if (box->buttonRole(button) == role) {
      return button;
    }
  }
  return nullptr;
}

Modals& Modals::file(const QString& name) {
  steps_.push_back(
      {&QFileDialog::staticMetaObject, [this, name](QWidget* w) {
         auto* dialog = static_cast<QFileDialog*>(w);
         auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
         ASSERT_NE(edit, nullptr);
         proposals_ << edit->text();
         QAbstractButton* button = buttonOf(
             dialog, name.isEmpty() ? QDialogButtonBox::RejectRole : QDialogButtonBox::AcceptRole);
         ASSERT_NE(button, nullptr);
         if (!name.isEmpty()) {
           // Qt's dialogs start in the folder visited last in
           // this process; the user first goes to the test's own.
           dialog->setDirectory(QDir::currentPath());
           // The dialog takes a typed name over the file selected in its
           // list only while the name field has the focus, as it has for a
           // user typing there.
           dialog->activateWindow();
           for (int i = 0; i < kPatienceTicks && !edit->hasFocus(); ++i) {
             edit->setFocus();
             QTest::qWait(kTickMs);
           }
           EXPECT_TRUE(edit->hasFocus());
         }
         // As a user would: type the name, and type it again if
         // the dialog, still reading the folder, put its proposal
         // back; then wait for the button to be enabled.
         for (int i = 0, steady = 0; i < kPatienceTicks && steady < 3; ++i) {
           if (!name.isEmpty() && edit->text() != name) {
             edit->setFocus();
             edit->selectAll();
             typeText(edit, name);
           }
           QTest::qWait(kTickMs);
           const bool ready = (name.isEmpty() || edit->text() == name) && button->isEnabled();
           steady = ready ? steady + 1 : 0;
         }
         while (QWidget* popup = QApplication::activePopupWidget()) {
           popup->close();
         }
         QTest::mouseClick(button, Qt::LeftButton);
       }});
  return *this;
}

void Modals::poll() {
  // A step waits inside its own event loop; the timer must not start the
  // next step meanwhile.
  if (active_ != this || acting_) {
    return;
  }
  // A dialog object may be shown again (the file dialogs are kept); once
  // hidden, its next showing is a new one.
  handled_.removeIf([](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
  QWidget* modal = QApplication::activeModalWidget();
  const bool fresh = modal != nullptr && !handled_.contains(modal);
  if (!fresh) {
    if (modal != nullptr && ++idleTicks_ > kPatienceTicks) {
      QString detail;
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        detail = edit->text() +
                 " accept enabled: " + (buttons->buttons().first()->isEnabled() ? "yes" : "no");
      }
      ADD_FAILURE() << "a modal widget stayed open: " << modal->metaObject()->className() << " "
                    << detail.toStdString();
      modal->close();
    }
    return;
  }
  idleTicks_ = 0;
  handled_ << modal;
  if (done() || !modal->metaObject()->inherits(steps_[next_].type)) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ADD_FAILURE() << "unexpected " << modal->metaObject()->className() << " "
                  << (box ? box->text().toStdString() : std::string());
    modal->close();
    return;
  }
  acting_ = true;
  steps_[next_++].act(modal);
  acting_ = false;
}

}  // namespace zorvely::test
