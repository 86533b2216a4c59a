#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

// One QApplication for the whole run, on the offscreen platform unless the
// caller chose another (test discovery runs this binary too).
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
