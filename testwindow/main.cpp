/*
 * Reads the command line first, and opens a window only if no exit code comes back.
 */
#include "testwindow/about.h"
#include "testwindow/test_window.h"

int main(int argc, char** argv) {
  if (const auto exitCode = shell::ReadCommandLine(argc, argv, testwindow::About)) return *exitCode;
  static testwindow::TestWindowApp app;
  return testwindow::RunTestWindow(app);
}
