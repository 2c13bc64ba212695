#pragma once
// The test window demo: windows of one class with a "増殖" button that splits them, and a box on a click.

#include <memory>
#include <vector>

#include "platform/window.h"

namespace testwindow {

constexpr int ClientWidth = 400;
constexpr int ClientHeight = 200;
constexpr int SplitButtonId = 1;

// Every window the program has opened, in order; closing any one of them ends the program.
struct TestWindowApp {
  std::vector<std::unique_ptr<platform::Window>> windows;
  bool reportFirstFrame = false;  // TK_REPORT_FIRST_FRAME=1: say when the first window is first painted
};

// The whole run: the first, centred window, the event loop, teardown. Always returns 0.
int RunTestWindow(TestWindowApp& app);

}  // namespace testwindow
