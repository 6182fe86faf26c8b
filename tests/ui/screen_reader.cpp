// A static accessibility bridge plugin: Qt loads the bridges of its
// "accessiblebridge" plugins, static ones among them, on the first event it
// hands to the platform.
#define QT_STATICPLUGIN
#include "tests/ui/screen_reader.h"

#include <QAccessibleBridge>
#include <QtPlugin>
#include <utility>

namespace zorvely::test {
namespace {

ScreenReader* listening = nullptr;

}  // namespace

class Bridge final : public QAccessibleBridge {
 public:
  void setRootObject(QAccessibleInterface*) override {}
  void notifyAccessibilityUpdate(QAccessibleEvent* event) override {
    if (listening == nullptr) {
      return;
    }
    // Other events may come from objects half destroyed, which are not to
    // be asked anything.
    QAccessibleInterface* iface =
        event->type() == QAccessible::NameChanged ? event->accessibleInterface() : nullptr;
    listening->heard_.push_back({event->object(), event->type(),
                                 iface != nullptr ? iface->text(QAccessible::Name) : QString()});
  }
};

ScreenReader::ScreenReader() : previous_(std::exchange(listening, this)) {}

ScreenReader::~ScreenReader() {
  listening = previous_;
}

}  // namespace zorvely::test

class ZorvelyTestBridge : public QAccessibleBridgePlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "screen_reader.json")

 public:
  QAccessibleBridge* create(const QString&) override { return new zorvely::test::Bridge; }
};

Q_IMPORT_PLUGIN(ZorvelyTestBridge)

#include "screen_reader.moc"
