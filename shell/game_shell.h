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

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/timer_queue.h"
#include "platform/window.h"
#include "shell/key_table.h"
#include "shell/tick_guard.h"

namespace shell {

constexpr std::uint32_t ReturnDelayMs = 10000;  // from the first end-screen frame to the return

struct GameShell;

// What the shell needs to know of a program besides its hooks.
struct ShellParams {
  std::string className;
  std::string title;  // also the caption of start-up failure boxes
  int clientWidth = 0;
  int clientHeight = 0;
  bool startsGraphics = true;
  std::vector<std::string> images;     // media paths, in load order
  std::vector<int> imageReleaseOrder;  // indices into images; empty means load order
  bool hasKeyTable = false;
  bool hasBackBuffer = false;
  std::uint32_t tickPeriodMs = 0;       // 0: no frame clock
  std::uint32_t afterPaintPauseMs = 0;  // the pause of afterPaint's pauseAndRepaint
  bool drawsText = false;  // its fonts are set up on a helper thread while the window opens
};

// A mouse handler of the game: either plain, or telling whether the window needs a repaint.
template <typename Game>
struct MouseHook {
  void (*plain)(Game&, int x, int y) = nullptr;
  bool (*repaints)(Game&, int x, int y) = nullptr;  // true: the shell invalidates the window
  MouseHook() = default;
  MouseHook(void (*hook)(Game&, int, int)) : plain(hook) {}
  MouseHook(bool (*hook)(Game&, int, int)) : repaints(hook) {}
};

// One program's parameters and its hooks: each hook a plain function of the program's own record,
// each optional; the note beside it says where it runs and under which lock.
template <typename Game>
struct GameShellConfig : ShellParams {
  // No lock: first of all, before the display opens; starts work that needs none (reading the sounds).
  void (*beforeDisplay)(Game&) = nullptr;
  // Start-up steps; false ends the program with 0.
  bool (*earlySteps)(Game&, GameShell&) = nullptr;  // no lock: start-up, no other thread yet; before the images
  bool (*lateSteps)(Game&, GameShell&) = nullptr;   // no lock: start-up, no other thread yet; after the back buffer
  void (*frameBody)(Game&, GameShell&, platform::Graphics&) = nullptr;  // frame lock: a timer worker, each tick
  // Frame lock: a timer worker, once per ArmReturnTimer; it clears returnPending itself.
  void (*returnToStart)(Game&, GameShell&) = nullptr;
  // Frame lock: window thread; paints the window instead of PaintBackBuffer (pairsgame).
  void (*paint)(const Game&, const GameShell&, platform::Graphics&) = nullptr;
  // No lock: window thread, once a paint is on the display, for a game that no timer touches;
  // pauseAndRepaint holds the thread on that picture for afterPaintPauseMs, then asks for a repaint.
  void (*afterPaint)(Game&, const std::function<void()>& pauseAndRepaint) = nullptr;
  MouseHook<Game> lButtonDown;  // frame lock: window thread, so it must not open a modal box
  MouseHook<Game> lButtonUp;    // frame lock: window thread
  MouseHook<Game> mouseMove;    // frame lock: window thread
  void (*releaseAfterImages)(Game&) = nullptr;  // no lock: teardown, the timer queue gone; the program's objects
  void (*releaseLast)(Game&) = nullptr;         // no lock: teardown, after the window (the sound bank)
};

// The hooks with the game bound in, as the shell calls them; an empty one is skipped.
struct ShellHooks {
  std::function<void()> beforeDisplay;
  std::function<bool(GameShell&)> earlySteps;
  std::function<bool(GameShell&)> lateSteps;
  std::function<void(GameShell&, platform::Graphics&)> frameBody;
  std::function<void(GameShell&)> returnToStart;
  std::function<void(const GameShell&, platform::Graphics&)> paint;
  std::function<void(const std::function<void()>&)> afterPaint;
  std::function<bool(int x, int y)> lButtonDown;  // true: repaint
  std::function<bool(int x, int y)> lButtonUp;
  std::function<bool(int x, int y)> mouseMove;
  std::function<void()> releaseAfterImages;
  std::function<void()> releaseLast;
};

// All shell state of one program; each program holds exactly one.
struct GameShell {
  const ShellParams* config = nullptr;  // the program's parameters; none in headless tests
  ShellHooks hooks;
  KeyTable keyTable;
  std::vector<platform::Bitmap> images;  // in load order
  platform::Bitmap backBuffer;           // status not Ok until created
  std::unique_ptr<platform::Window> window;  // none in headless tests: ticks then skip the invalidate
  std::unique_ptr<platform::TimerQueue> timerQueue;
  platform::TimerHandle frameTimer = 0;
  platform::TimerHandle returnTimer = 0;  // the last one armed
  std::uint32_t lastTickTime = 0;         // under the frame lock
  // ms; read by a tick once it holds the frame lock, so that a tick that waited is judged by now
  std::function<std::uint32_t()> clock = platform::TimeGetTime;
  std::atomic<std::int32_t> returnPending{0};
  std::uint32_t returnDelayMs = ReturnDelayMs;  // tests shorten it
  std::uint64_t framesDrawn = 0;  // frame bodies run so far; under the frame lock
  bool reportFirstFrame = false;  // TK_REPORT_FIRST_FRAME=1: say when the first frame is painted
  // Held for a whole tick, while the back buffer is painted, and by handlers and return callbacks
  // that change game state. Nobody waits for another thread while holding it.
  std::mutex frameLock;
};

namespace detail {

template <typename Game, typename Result, typename... Args>
std::function<Result(Args...)> Bound(Game& game, Result (*hook)(Game&, Args...)) {
  if (hook == nullptr) return nullptr;
  return [&game, hook](Args... args) { return hook(game, args...); };
}

template <typename Game, typename Result, typename... Args>
std::function<Result(Args...)> Bound(Game& game, Result (*hook)(const Game&, Args...)) {
  if (hook == nullptr) return nullptr;
  return [&game, hook](Args... args) { return hook(game, args...); };
}

template <typename Game>
std::function<bool(int, int)> Bound(Game& game, const MouseHook<Game>& hook) {
  if (hook.repaints != nullptr) return [&game, f = hook.repaints](int x, int y) { return f(game, x, y); };
  if (hook.plain == nullptr) return nullptr;
  return [&game, f = hook.plain](int x, int y) {
    f(game, x, y);
    return false;
  };
}

int RunBoundShell(GameShell& shell);

}  // namespace detail

// Gives the shell the program's parameters and its hooks, each bound to that one game. Both the
// game and the config must outlive the shell's use of them.
template <typename Game>
void BindGame(GameShell& shell, Game& game, const GameShellConfig<Game>& config) {
  shell.config = &config;
  ShellHooks& hooks = shell.hooks;
  hooks.beforeDisplay = detail::Bound(game, config.beforeDisplay);
  hooks.earlySteps = detail::Bound(game, config.earlySteps);
  hooks.lateSteps = detail::Bound(game, config.lateSteps);
  hooks.frameBody = detail::Bound(game, config.frameBody);
  hooks.returnToStart = detail::Bound(game, config.returnToStart);
  hooks.paint = detail::Bound(game, config.paint);
  hooks.afterPaint = detail::Bound(game, config.afterPaint);
  hooks.lButtonDown = detail::Bound(game, config.lButtonDown);
  hooks.lButtonUp = detail::Bound(game, config.lButtonUp);
  hooks.mouseMove = detail::Bound(game, config.mouseMove);
  hooks.releaseAfterImages = detail::Bound(game, config.releaseAfterImages);
  hooks.releaseLast = detail::Bound(game, config.releaseLast);
}

// The whole life of a program with its one game: start-up, the event loop, teardown. Always returns 0.
template <typename Game>
int RunGameShell(GameShell& shell, Game& game, const GameShellConfig<Game>& config) {
  BindGame(shell, game, config);
  return detail::RunBoundShell(shell);
}

// The window the shell opens, with handlers that route to the hooks under their locks.
platform::WindowConfig MakeWindowConfig(GameShell& shell);

// The centred window of shell.config with the shell's handlers, into shell.window; false on failure.
bool CreateGameWindow(GameShell& shell);
// One call of the periodic frame callback: takes the frame lock, then the time, applies the guard,
// runs the frame body on the back buffer and invalidates the window.
void FrameTick(GameShell& shell);
// The paint handler of the animated programs: the back buffer over the white class background.
void PaintBackBuffer(GameShell& shell, platform::Graphics& graphics);
// The direct repaint's way of painting the BackBuffer where it is opaque; false: PaintBackBuffer.
bool PresentBackBuffer(GameShell& shell, platform::Presenter& presenter);
// Creates the timer queue and the periodic tick (first call at once); false on failure.
bool StartFrameClock(GameShell& shell, std::uint32_t periodMs);
// Arms the one-shot return to the start screen (hooks.returnToStart, after returnDelayMs) once per
// end screen; called from a frame body. The return runs on a worker thread under the frame lock; a box
// it asks for with platform::ShowMessageBox is posted to the window thread and does not wait.
void ArmReturnTimer(GameShell& shell);

}  // namespace shell
