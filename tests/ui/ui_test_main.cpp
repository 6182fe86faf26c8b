// The window tests run on Qt's offscreen platform unless a display is chosen.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/temp_dir.h"
#include "ui/application_setup.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Qt's file dialogs keep their last folder in the user's Qt settings; each
  // test process gets settings of its own, so that tests running side by
  // side neither steer each other's dialogs nor touch the user's.
  zorvely::test::TempDir settings;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings.path()));

  zorvely::nastavProstredi();
  QApplication app(argc, argv);
  zorvely::nastavAplikaci();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
