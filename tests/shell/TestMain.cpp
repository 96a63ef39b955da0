// The shell's tests run in one application object, offscreen, with one demo base folder made once
// by scripts/make-demo-home.sh.
#include "ShellTestHome.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
