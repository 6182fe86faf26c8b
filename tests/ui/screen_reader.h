#pragma once

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <vector>

namespace zorvely::test {

// What the platform hands on to assistive technology (AT-SPI on a Linux
// desktop), heard through an accessibility bridge built into the tests. The
// bridge hears what reaches the platform whether or not a screen reader
// runs; QAccessible's own update handler is called only once one does, which
// offscreen never happens.
class ScreenReader {
 public:
  struct Heard {
    QPointer<QObject> object;
    QAccessible::Event type;
    QString name;  // of a NameChanged event: the object's new accessible name
  };

  // Listens while it lives; only the newest one does.
  ScreenReader();
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  const std::vector<Heard>& heard() const { return heard_; }

 private:
  friend class Bridge;
  std::vector<Heard> heard_;
  ScreenReader* previous_;
};

}  // namespace zorvely::test
