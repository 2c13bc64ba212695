#pragma once
// The program skeleton that the games share: start-up, the window, the key table, the back
// buffer, the frame clock with its guard, the one-shot return timer and teardown.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/timer_queue.h"
#include "platform/window.h"
#include "shell/key_table.h"
#include "shell/tick_guard.h"

namespace shell {

constexpr std::uint32_t ReturnDelayMs = 10000;  // from the first end-screen frame to the return

struct GameShell;

// What a frame is given: the keys as they are now, the loaded images, and the back buffer that its
// graphics draws into (for effects that work on the pixels themselves).
struct FrameInput {
  const KeyTable& keys;
  const std::vector<platform::Bitmap>& images;  // in load order
  platform::Bitmap& target;
};

// What a frame asks of the shell besides the picture it drew; the shell acts on it after the frame.
struct FrameRequests {
  bool unchanged = false;     // nothing drawn: the screen shows the back buffer already, nothing is put
  bool stillForGood = false;  // the picture never changes again: the frame clock stops
  bool returnWanted = false;  // an end screen: the return comes returnDelayMs after the first such frame
  // The only back-buffer pixels the frame changed, to be put; empty: the whole frame.
  std::vector<platform::Rect> damage;
};

// What the shell needs to know of a program besides its hooks.
struct ShellParams {
  std::string className;
  std::string title;  // also the caption of start-up failure boxes
  int clientWidth = 0;
  int clientHeight = 0;
  std::vector<std::string> images;     // media paths, in load order
  std::vector<int> imageReleaseOrder;  // indices into images; empty means load order
  bool hasKeyTable = false;
  bool hasBackBuffer = false;
  std::uint32_t tickPeriodMs = 0;       // 0: no frame clock
  std::uint32_t afterPaintPauseMs = 0;  // the pause of afterPaint's pauseAndRepaint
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
// each optional. Every hook runs on the window thread, which alone owns the game: frames, input,
// paints and returns never run at the same time, so nothing of the game needs a lock.
template <typename Game>
struct GameShellConfig : ShellParams {
  // Start-up, the only thread yet, after the windowing layer: the program's own libraries (the sound
  // library). false ends the program with 0.
  bool (*startLibraries)(Game&) = nullptr;
  // Start-up, once every library has started: work for helper threads that only read and decode
  // files (reading the sounds), going on while the window opens.
  void (*beforeDisplay)(Game&) = nullptr;
  // Start-up steps; false ends the program with 0.
  bool (*earlySteps)(Game&, GameShell&) = nullptr;  // before the images
  bool (*lateSteps)(Game&, GameShell&) = nullptr;   // after the back buffer
  // Each tick that the guard passes.
  FrameRequests (*frameBody)(Game&, const FrameInput&, platform::Graphics&) = nullptr;
  // Once per end screen, returnDelayMs after its first frame asked for it.
  void (*returnToStart)(Game&) = nullptr;
  // Paints the window, which then shows no back buffer (pairsgame).
  void (*paint)(const Game&, const GameShell&, platform::Graphics&) = nullptr;
  // Once a paint is on the display, for a game without a frame clock; pauseAndRepaint holds the
  // thread on that picture for afterPaintPauseMs, then asks for a repaint.
  void (*afterPaint)(Game&, const std::function<void()>& pauseAndRepaint) = nullptr;
  MouseHook<Game> lButtonDown;  // must not open a modal box: it would hold the frames up
  MouseHook<Game> lButtonUp;
  MouseHook<Game> mouseMove;
  void (*releaseAfterImages)(Game&) = nullptr;  // teardown, the timers gone; the program's objects
  void (*releaseLast)(Game&) = nullptr;         // teardown, after the window (the sound bank)
};

// The hooks with the game bound in, as the shell calls them; an empty one is skipped.
struct ShellHooks {
  std::function<bool()> startLibraries;
  std::function<void()> beforeDisplay;
  std::function<bool(GameShell&)> earlySteps;
  std::function<bool(GameShell&)> lateSteps;
  std::function<FrameRequests(const FrameInput&, platform::Graphics&)> frameBody;
  std::function<void()> returnToStart;
  std::function<void(const GameShell&, platform::Graphics&)> paint;
  std::function<void(const std::function<void()>&)> afterPaint;
  std::function<bool(int x, int y)> lButtonDown;  // true: repaint
  std::function<bool(int x, int y)> lButtonUp;
  std::function<bool(int x, int y)> mouseMove;
  std::function<void()> releaseAfterImages;
  std::function<void()> releaseLast;
};

// All shell state of one program; each program holds exactly one, and only its window thread uses it.
struct GameShell {
  const ShellParams* config = nullptr;  // the program's parameters; none in headless tests
  ShellHooks hooks;
  KeyTable keyTable;
  std::vector<platform::Bitmap> images;  // in load order
  platform::Bitmap backBuffer;           // status not Ok until created
  std::unique_ptr<platform::Window> window;  // none in headless tests: ticks then show nothing
  std::unique_ptr<platform::TimerQueue> timerQueue;
  platform::TimerHandle frameTimer = 0;
  platform::TimerHandle returnTimer = 0;  // the last one armed
  std::uint32_t lastTickTime = 0;
  std::function<std::uint32_t()> clock = platform::TimeGetTime;  // ms
  std::int32_t returnPending = 0;  // 1 from an end screen's first frame until its return has run
  std::uint32_t returnDelayMs = ReturnDelayMs;  // tests shorten it
  std::uint64_t framesDrawn = 0;  // frame bodies run so far
  bool reportFirstFrame = false;  // TK_REPORT_FIRST_FRAME=1: say when the first frame is on the screen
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
  hooks.startLibraries = detail::Bound(game, config.startLibraries);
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

// The window the shell opens, with handlers that route to the hooks.
platform::WindowConfig MakeWindowConfig(GameShell& shell);

// The centred window of shell.config with the shell's handlers, into shell.window, showing the back
// buffer of an animated program; false on failure.
bool CreateGameWindow(GameShell& shell);
// What the shell gives its frame body this tick.
FrameInput FrameInputOf(GameShell& shell);
// One call of the periodic frame callback: takes the time, applies the guard, runs the frame body on
// the back buffer, puts the frame on the window and carries out what the frame asked for.
void FrameTick(GameShell& shell);
// Creates the timer queue and the periodic tick (first call as soon as the guard lets it draw);
// false on failure.
bool StartFrameClock(GameShell& shell, std::uint32_t periodMs);
// What the return timer runs: the end screen's return is no longer pending, and the game returns.
void ReturnToStart(GameShell& shell);
// Arms the one-shot return to the start screen (hooks.returnToStart, after returnDelayMs) once per
// end screen: what a frame's returnWanted does. A box the return asks for must be
// ShowMessageBoxLater, so that the frames go on while it is open.
void ArmReturnTimer(GameShell& shell);

}  // namespace shell
