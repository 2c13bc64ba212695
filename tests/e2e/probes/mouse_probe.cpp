// Test-only program: a 100 x 100 window that prints each mouse event its handlers get, one a line
// ("down x,y", "up x,y", "move x,y"), and exits 0 when it is closed.

#include <cstdio>
#include <memory>

#include "platform/event_loop.h"
#include "platform/graphics.h"
#include "platform/window.h"

namespace {

void Print(const char* what, int x, int y) {
  std::printf("%s %d,%d\n", what, x, y);
  std::fflush(stdout);
}

}  // namespace

int main() {
  if (!platform::InitWindowing()) {
    std::puts("no display");
    return 1;
  }
  platform::WindowConfig config;
  config.className = "__TK_MOUSE_PROBE_WINDOW";
  config.title = "mouse probe";
  config.clientWidth = 100;
  config.clientHeight = 100;
  config.handlers.onPaint = [](platform::Graphics& graphics) { graphics.Clear(0xFFFFFFFF); };
  config.handlers.onLButtonDown = [](int x, int y) { Print("down", x, y); };
  config.handlers.onLButtonUp = [](int x, int y) { Print("up", x, y); };
  config.handlers.onMouseMove = [](int x, int y) { Print("move", x, y); };
  config.handlers.onDestroy = [] { platform::PostQuitMessage(0); };
  std::unique_ptr<platform::Window> window = platform::Window::Create(config);
  if (!window) return 1;
  window->Show();
  window->Update();
  return platform::RunMessageLoop();
}
