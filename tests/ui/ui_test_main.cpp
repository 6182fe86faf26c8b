// The window tests run on Qt's offscreen platform, with a 1366 x 768 screen,
// unless a display is chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "ui/application_setup.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", ZORVELY_OFFSCREEN);
  }
  // Qt's file dialogs keep their last folder in the user's Qt settings; each
  // test process gets settings of its own, so that tests running side by
  // side neither steer each other's dialogs nor touch the user's. A home of
  // its own too, with the desktop's trash in it: files the tests put there
  // stay out of the user's, and the home being on the same file system as
  // the tests' folders, Qt uses its trash for them.
  zorvely::test::TempDir own;
  qputenv("ZORVELY_TEST_HOME", QByteArray::fromStdString(own.path()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(own / "config"));
  qputenv("HOME", QByteArray::fromStdString(own.path()));
  std::filesystem::create_directories(own / ".local/share");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(own / ".local/share"));

  zorvely::nastavProstredi();
  QApplication app(argc, argv);
  zorvely::nastavAplikaci();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
