// The workflow tests run on an issuer session with no window; drawing the DANFE into a PDF needs a
// GUI application (on the offscreen platform), not a screen.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // Listing the tests at build time must not need a display either.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
