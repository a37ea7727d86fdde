// Test runner of the windows: they run offscreen (QT_QPA_PLATFORM=offscreen is set by CTest).
#include <gtest/gtest.h>

#include <QApplication>

#include "core/Config.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Every profile opening looks for a new version (on by default): unless a test points it at
  // its fake, the check goes to a loopback port where nobody listens, never off the machine.
  Config::instance().set("UpdateBaseURL", "http://127.0.0.1:1");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
