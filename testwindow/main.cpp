/*
 * Runs the test window program and returns its exit code.
 */
#include "testwindow/test_window.h"

int main() {
  static testwindow::TestWindowApp app;
  return testwindow::RunTestWindow(app);
}
