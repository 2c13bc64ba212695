#pragma once
// The program skeleton that the games share: start-up, the window, the key table, the back
// buffer, the frame clock with its guard, the one-shot return timer and teardown.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/timer_queue.h"
#include "platform/window.h"
#include "shell/key_table.h"
#include "shell/tick_guard.h"

namespace shell {

constexpr std::uint32_t ReturnDelayMs = 10000;  // from the first end-screen frame to the return

struct GameShell;

struct GameShellConfig {
  std::string className;
  std::string title;  // also the caption of start-up failure boxes
  int clientWidth = 0;
  int clientHeight = 0;
  bool startsGraphics = true;
  std::vector<std::string> images;     // media paths, in load order
  std::vector<int> imageReleaseOrder;  // indices into images; empty means load order
  bool hasKeyTable = false;
  bool hasBackBuffer = false;
  std::uint32_t tickPeriodMs = 0;  // 0: no frame clock

  // Program hooks, each optional. A start-up hook that returns false ends the program with 0.
  std::function<bool(GameShell&)> earlySteps;  // before the images
  std::function<bool(GameShell&)> lateSteps;   // after the images and the back buffer
  std::function<void(GameShell&, platform::Graphics&)> frameBody;  // under the frame lock
  // Paints the window instead of PaintBackBuffer (pairsgame); under the frame lock.
  std::function<void(GameShell&, platform::Graphics&)> paint;
  std::function<void(GameShell&)> afterPaint;  // once a paint is on the display
  // Mouse handlers run under the frame lock, so they must not open a modal box.
  std::function<void(GameShell&, int x, int y)> lButtonDown;
  std::function<void(GameShell&, int x, int y)> lButtonUp;
  std::function<void(GameShell&, int x, int y)> mouseMove;
  std::function<void(GameShell&)> releaseAfterImages;  // the program's own objects (layers, fonts)
  std::function<void(GameShell&)> releaseLast;         // after the window is gone (the sound bank)
};

// All shell state of one program; each program holds exactly one.
struct GameShell {
  const GameShellConfig* config = nullptr;
  KeyTable keyTable;
  std::vector<platform::Bitmap> images;  // in load order
  platform::Bitmap backBuffer;           // status not Ok until created
  std::unique_ptr<platform::Window> window;  // none in headless tests: ticks then skip the invalidate
  std::unique_ptr<platform::TimerQueue> timerQueue;
  platform::TimerHandle frameTimer = 0;
  platform::TimerHandle returnTimer = 0;  // the last one armed
  std::uint32_t lastTickTime = 0;         // under the frame lock
  std::atomic<std::int32_t> returnPending{0};
  std::uint32_t returnDelayMs = ReturnDelayMs;  // tests shorten it
  std::uint64_t framesDrawn = 0;  // frame bodies run so far; under the frame lock
  bool reportFirstFrame = false;  // TK_REPORT_FIRST_FRAME=1: say when the first frame is painted
  // Held for a whole tick, while the back buffer is painted, and by handlers and return callbacks
  // that change game state. Nobody waits for another thread while holding it.
  std::mutex frameLock;
};

// The whole life of a program: start-up, the event loop, teardown. Always returns 0.
int RunGameShell(GameShell& shell, const GameShellConfig& config);

// One call of the periodic frame callback at time now (ms): takes the frame lock, applies the
// guard, runs the frame body on the back buffer and invalidates the window.
void FrameTick(GameShell& shell, std::uint32_t now);
// The paint handler of the animated programs: the back buffer over the white class background.
void PaintBackBuffer(GameShell& shell, platform::Graphics& graphics);
// Creates the timer queue and the periodic tick (first call at once); false on failure.
bool StartFrameClock(GameShell& shell, std::uint32_t periodMs);
// Arms the one-shot return (returnDelayMs) once per end screen; called from a frame body. The
// callback runs on a worker thread under the frame lock and must clear returnPending itself.
void ArmReturnTimer(GameShell& shell, std::function<void(GameShell&)> returnCallback);

}  // namespace shell
