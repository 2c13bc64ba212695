/*
 * Opens a window with a push button, and a further one each time a button is pressed.
 * RunTestWindow starts the windowing, makes the first window and runs the message loop; from then
 * on the handlers set in OpenWindow drive everything. They share the app's window table and find
 * their own window in it by index, so entries are only appended while the loop runs.
 */
#include "testwindow/test_window.h"

#include <cstddef>
#include <string>

#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "shell/first_frame_report.h"
#include "shell/windowing_start.h"
#include "testwindow/split.h"

namespace testwindow {

namespace {

const char* const ClassName = "__MyTest Window";
const char* const FirstTitle = "テストウィンドウ";
const char* const NewTitle = "テストウィンドウ2";
constexpr platform::Argb ClassBackground = 0xFFFFFFFF;  // the white class brush

// Declared ahead because the calls form a ring: OnCommand splits, SplitWindow opens a window, and
// OpenWindow installs OnCommand.
void SplitWindow(TestWindowApp& app, std::size_t index);

void OnCommand(TestWindowApp& app, std::size_t index, int id) {
  if (id == SplitButtonId) SplitWindow(app, index);
}

// The class background; the button draws itself over it.
void OnPaint(TestWindowApp& app, platform::Graphics& graphics) {
  graphics.Clear(ClassBackground);
  if (app.reportFirstFrame) {
    // Cleared before printing, so the report comes once per run, whichever window paints first.
    app.reportFirstFrame = false;
    shell::PrintFirstFrameReport();
  }
}

void OnLButtonDown(TestWindowApp& app, std::size_t index) {
  platform::ShowMessageBox(app.windows[index].get(), "クリックされた", "winapp");
}

// A window of the class, kept in the table under the next index; null if it could not be made.
platform::Window* OpenWindow(TestWindowApp& app, platform::WindowConfig config) {
  // Read before the push and captured by value, so it stays this window's own slot. A failed
  // Create pushes nothing, and the next window gets the same index.
  const std::size_t index = app.windows.size();
  config.className = ClassName;
  config.clientWidth = ClientWidth;
  config.clientHeight = ClientHeight;
  config.handlers.onPaint = [&app](platform::Graphics& graphics) { OnPaint(app, graphics); };
  config.handlers.onCommand = [&app, index](int id) { OnCommand(app, index, id); };
  config.handlers.onLButtonDown = [&app, index](int, int) { OnLButtonDown(app, index); };
  config.handlers.onDestroy = [] { platform::PostQuitMessage(0); };
  std::unique_ptr<platform::Window> window = platform::Window::Create(config);
  if (!window) return nullptr;
  // Every window comes with its button before it shows; onCreate cannot reach the window yet.
  window->AddPushButton(SplitButtonId, "増殖", 150, 75, 100, 50);
  app.windows.push_back(std::move(window));
  return app.windows.back().get();
}

void SplitWindow(TestWindowApp& app, std::size_t index) {
  // The reference survives the push_back in OpenWindow: the table may move its pointers, but not
  // the windows they own.
  platform::Window& pressed = *app.windows[index];
  // Both halves come from the frame as it was before the move, so this must precede SetPosition.
  const SplitRects rects = SplitWindowRects(pressed.GetWindowRect());
  pressed.SetPosition(rects.moved.x, rects.moved.y);

  platform::WindowConfig config;
  config.title = NewTitle;
  config.centred = false;
  config.x = rects.created.x;
  config.y = rects.created.y;
  config.outerWidth = rects.created.width;
  config.outerHeight = rects.created.height;
  platform::Window* created = OpenWindow(app, config);
  if (!created) return;
  created->Show();
  created->Update();
}

}  // namespace

int RunTestWindow(TestWindowApp& app) {
  app.reportFirstFrame = shell::FirstFrameReportWanted();
  if (!shell::StartWindowingOrSay(FirstTitle)) return 0;
  platform::WindowConfig config;
  config.title = FirstTitle;
  config.centred = true;
  platform::Window* first = OpenWindow(app, config);
  if (!first) return 0;
  first->Show();
  first->Update();
  const int code = platform::RunMessageLoop();
  // The handlers hold a reference to app, so the windows are destroyed here, while it certainly
  // still exists.
  app.windows.clear();
  return code;
}

}  // namespace testwindow
