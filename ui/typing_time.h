#pragma once

#include <QApplication>
#include <QtGlobal>

namespace zorvely {

// A key carries the platform's time of its typing (QKeyEvent::timestamp):
// milliseconds that X11 and Wayland count in 32 bits, which wrap after 49.7
// days, so that "7" typed just after the wrap still follows "3" typed
// before it. A key a program made carries 0, no time.

// Whether `pozdeji` was typed at most the desktop's keyboard-search interval
// after `drive`: the same typing, not a pause between.
inline bool vJednomPsani(ulong drive, ulong pozdeji) {
  return static_cast<quint32>(pozdeji - drive) <=
         static_cast<quint32>(QApplication::keyboardInputInterval());
}

// Whether `klavesa` was typed after `od` and no later than `az`.
inline bool napsanoMezi(ulong od, ulong klavesa, ulong az) {
  const auto po = static_cast<quint32>(klavesa - od);
  return po != 0 && po <= static_cast<quint32>(az - od);
}

// Whether `a` was typed before `b`.
inline bool napsanoPred(ulong a, ulong b) {
  return static_cast<qint32>(static_cast<quint32>(a - b)) < 0;
}

}  // namespace zorvely
