// Test-only program: a window that shows the pictures of present_pattern.h through Window::Present,
// each frame's stroke presented alone, and prints what the tests check:
//   present_probe FRAMES PERIOD_MS   (FRAMES 0: strokes for ever; PERIOD_MS 0: back to back)
// Once the window shows presents at once, it runs the frames, then prints "final F" and, with the
// window still up, "buffers M" (mappings of the window's own present buffers). On SIGUSR1 it closes
// the window, prints "left M D" (those mappings and descriptors still open) and exits 0. Each click
// prints "down x,y".

#include <dirent.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/event_loop.h"
#include "platform/graphics.h"
#include "platform/timer_queue.h"
#include "platform/window.h"
#include "tests/e2e/present_pattern.h"

namespace {

// The name the window layer gives its Wayland buffers' memory.
constexpr const char* BufferMemory = "tk-window-present";

volatile std::sig_atomic_t closeAsked = 0;

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

int CountMappings() {
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);) count += line.find(BufferMemory) != std::string::npos ? 1 : 0;
  return count;
}

int CountDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* entry = dir ? readdir(dir) : nullptr) {
    char target[256] = {};
    const std::string path = std::string("/proc/self/fd/") + entry->d_name;
    if (readlink(path.c_str(), target, sizeof target - 1) > 0 && std::string(target).find(BufferMemory) != std::string::npos) {
      count++;
    }
  }
  if (dir) closedir(dir);
  return count;
}

struct Probe {
  int frames = 0;
  int periodMs = 0;
  int frame = 0;
  platform::Bitmap picture = platform::Bitmap::CreateForWindow(present_pattern::Width, present_pattern::Height);
  std::unique_ptr<platform::Window> window;
  platform::TimerQueue timers;
  bool running = false;

  void DrawGrid(int variant) {
    platform::Graphics graphics = platform::Graphics::FromImage(picture);
    for (int row = 0; row * present_pattern::Cell < present_pattern::Height; row++) {
      for (int column = 0; column * present_pattern::Cell < present_pattern::Width; column++) {
        graphics.FillRectangle(platform::SolidBrush(present_pattern::CellColor(column, row, variant)),
                               column * present_pattern::Cell, row * present_pattern::Cell, present_pattern::Cell,
                               present_pattern::Cell);
      }
    }
  }

  // One frame: its stroke, and only that presented, but for the whole redraw halfway.
  void Step() {
    if (frames > 0 && frame >= frames) return;
    const bool whole = frame == present_pattern::RedrawFrame(frames);
    if (whole) DrawGrid(1);
    const present_pattern::Stroke stroke = present_pattern::StrokeOf(frame);
    {
      platform::Graphics graphics = platform::Graphics::FromImage(picture);
      graphics.FillRectangle(platform::SolidBrush(stroke.color), stroke.x, stroke.y, stroke.width, stroke.height);
    }
    frame++;
    window->Present(picture, whole ? std::vector<platform::Rect>{}
                                   : std::vector<platform::Rect>{{stroke.x, stroke.y, stroke.width, stroke.height}});
    if (frame == frames) {
      Print("final " + std::to_string(frame));
      Print("buffers " + std::to_string(CountMappings()));
    } else if (periodMs == 0) {
      platform::PostToWindowThread([this] { Step(); });
    }
  }

  // Every 20 ms: the start once presents go out at once, and the close when asked.
  void Poll() {
    if (closeAsked && window) {
      window.reset();
      Print("left " + std::to_string(CountMappings()) + " " + std::to_string(CountDescriptors()));
      platform::PostQuitMessage(0);
      return;
    }
    if (running || !window) return;
    if (!window->Present(picture)) return;
    running = true;
    if (periodMs > 0) {
      timers.CreateTimer([this] { Step(); }, static_cast<std::uint32_t>(periodMs), static_cast<std::uint32_t>(periodMs));
    } else {
      Step();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !platform::InitWindowing()) {
    std::fputs("usage: present_probe FRAMES PERIOD_MS, on a display\n", stderr);
    return 1;
  }
  std::signal(SIGUSR1, [](int) { closeAsked = 1; });
  Probe probe;
  probe.frames = std::atoi(argv[1]);
  probe.periodMs = std::atoi(argv[2]);
  probe.DrawGrid(0);
  platform::WindowConfig config;
  config.className = "__TK_PRESENT_PROBE_WINDOW";
  config.title = "present probe";
  config.clientWidth = present_pattern::Width;
  config.clientHeight = present_pattern::Height;
  config.handlers.onLButtonDown = [](int x, int y) { Print("down " + std::to_string(x) + "," + std::to_string(y)); };
  config.handlers.onDestroy = [] { platform::PostQuitMessage(0); };
  probe.window = platform::Window::Create(config);
  if (!probe.window) return 1;
  probe.window->Present(probe.picture);
  probe.window->Show();
  probe.window->Update();
  probe.timers.CreateTimer([&probe] { probe.Poll(); }, 20, 20);
  return platform::RunMessageLoop();
}
