#pragma once
// The program skeleton that the games share: start-up, the window, the key table, the back
// buffer, the frame clock with its guard, the one-shot return timer and teardown. A program gives
// it one record of what it is (GameShellConfig) and its game; the shell owns everything else.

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

// What an update reads: the keys as they are now.
struct FrameInput {
  const KeyTable& keys;
};

// What a draw draws with: the loaded images, and the back buffer that its graphics draws into (for
// effects that work on the pixels themselves); none when the draw paints the window itself.
struct FrameView {
  const std::vector<platform::Bitmap>& images;  // in load order
  platform::Bitmap* target;
};

// What an update or a handler asks of the shell; the shell acts on it once the call has returned.
struct FrameRequests {
  bool unchanged = false;     // nothing to draw: the screen shows the back buffer already, nothing is put
  bool stillForGood = false;  // the picture never changes again: the frame clock stops
  bool returnWanted = false;  // an end screen: the return comes returnDelayMs after the first such frame
  bool repaint = false;       // the window is painted again (a program that paints it itself)
  std::uint32_t holdMs = 0;   // the window thread first holds the picture on the screen this long
};

// What the shell needs to know of a program besides its functions.
struct ShellParams {
  std::string className;
  std::string title;  // also the caption of start-up failure boxes
  int clientWidth = 0;
  int clientHeight = 0;
  std::vector<std::string> images;     // media paths, in load order
  std::vector<int> imageReleaseOrder;  // indices into images; empty means load order
  bool hasKeyTable = false;
  bool hasBackBuffer = false;  // frames are drawn into it and the window shows it
  std::uint32_t tickPeriodMs = 0;  // 0: no frame clock
};

// The points of start-up at which the program's own steps run, in this order.
enum class StartStep {
  Libraries,  // the only thread yet, after the windowing layer: the program's own libraries
  Prefetch,   // every library started: work for helpers that only read and decode, while the window opens
  Early,      // before the images
  Late,       // after the back buffer, with the images loaded
};

// The points of teardown at which the program's own objects go, in this order.
enum class StopStep {
  AfterImages,  // the timers, the back buffer and the images are gone
  Last,         // after the window (the sound bank)
};

// One program: its parameters and its functions, each a plain function of the program's own record
// and each optional. Every one runs on the window thread, which alone owns the game: frames, input,
// paints and returns never run at the same time, so nothing of the game needs a lock.
template <typename Game>
struct GameShellConfig : ShellParams {
  // At each start step; the images are those of the configuration from StartStep::Late on. false
  // ends the program with 0.
  bool (*start)(Game&, StartStep, const std::vector<platform::Bitmap>& images) = nullptr;
  // Each tick that the guard passes, first: advances the game.
  FrameRequests (*update)(Game&, const FrameInput&) = nullptr;
  // Each tick after the update, unless it asked for nothing to be drawn: the frame into the back
  // buffer; gives the rectangles it changed (empty: all of them). A program without a frame clock
  // draws only here, in its window's paint.
  std::vector<platform::Rect> (*draw)(Game&, const FrameView&, platform::Graphics&) = nullptr;
  // Mouse messages, in client coordinates. None may open a modal box: it would hold the frames up.
  FrameRequests (*lButtonDown)(Game&, int x, int y) = nullptr;
  FrameRequests (*lButtonUp)(Game&, int x, int y) = nullptr;
  FrameRequests (*mouseMove)(Game&, int x, int y) = nullptr;
  // Once a paint is on the display, for a program without a frame clock.
  FrameRequests (*afterPaint)(Game&) = nullptr;
  // Once per end screen, returnDelayMs after its first frame asked for it. A box it shows must be
  // ShowMessageBoxLater, so that the frames go on while it is open.
  void (*returnToStart)(Game&) = nullptr;
  // At each stop step.
  void (*stop)(Game&, StopStep) = nullptr;
};

// What a run may be given besides its program: tests pass their own.
struct ShellOptions {
  std::function<std::uint32_t()> clock = platform::TimeGetTime;  // ms, read by each tick
  std::uint32_t returnDelayMs = ReturnDelayMs;
};

// The shell of one program with its one game, for the whole run. Everything here is for the window
// thread. A program calls Run; tests and benchmarks drive the parts of a run one by one.
class GameShell {
 public:
  // The game and the config must outlive the shell.
  template <typename Game>
  GameShell(Game& game, const GameShellConfig<Game>& config, ShellOptions options = {});
  ~GameShell();
  GameShell(const GameShell&) = delete;
  GameShell& operator=(const GameShell&) = delete;

  // The whole life: start-up, the event loop, teardown. Always returns 0.
  int Run();

  // In place of start-up's loads: the images in load order and the back buffer.
  void Prepare(std::vector<platform::Bitmap> images, platform::Bitmap backBuffer);
  // Start-up's window steps: the centred window with the shell's handlers, shown and first
  // painted; false on failure.
  bool OpenWindow();
  // The timer queue, on which returns are armed; the frame clock starts it too.
  void StartTimerQueue();
  // The periodic tick at the program's period (first call as soon as the guard lets it draw);
  // false on failure.
  bool StartFrameClock();
  // Teardown's first step: every timer gone; no tick or return runs afterwards.
  void StopTimers();

  // One call of the periodic frame callback: takes the time, applies the guard, runs the frame,
  // carries out what its update asked for and puts the frame on the window.
  void FrameTick();
  // The frame of a tick alone, without the guard: the update, then the draw into the back buffer.
  // Gives what the update asked for; the shell has not acted on it.
  FrameRequests Frame();
  // What the return timer runs: the end screen's return is no longer pending, and the game returns.
  void ReturnToStart();

  // Input as the window delivers it.
  void KeyDown(int vk);
  void KeyUp(int vk);
  void FocusOut();  // the releases of held keys go to the window that has the focus now
  void LButtonDown(int x, int y);
  void LButtonUp(int x, int y);
  void MouseMove(int x, int y);

  const KeyTable& Keys() const { return keyTable_; }
  const std::vector<platform::Bitmap>& Images() const { return images_; }
  platform::Bitmap& BackBuffer() { return backBuffer_; }
  const platform::Bitmap& BackBuffer() const { return backBuffer_; }
  platform::Window* Window() const { return window_.get(); }
  bool ReturnPending() const { return returnPending_ == 1; }
  platform::TimerHandle ReturnTimer() const { return returnTimer_; }  // the last one armed
  std::uint64_t FramesDrawn() const { return framesDrawn_; }

 private:
  // The program's functions with its game bound in; an empty one is skipped.
  struct Hooks {
    std::function<bool(StartStep, const std::vector<platform::Bitmap>&)> start;
    std::function<FrameRequests(const FrameInput&)> update;
    std::function<std::vector<platform::Rect>(const FrameView&, platform::Graphics&)> draw;
    std::function<FrameRequests(int, int)> lButtonDown;
    std::function<FrameRequests(int, int)> lButtonUp;
    std::function<FrameRequests(int, int)> mouseMove;
    std::function<FrameRequests()> afterPaint;
    std::function<void()> returnToStart;
    std::function<void(StopStep)> stop;
  };

  template <typename Game, typename Result, typename... Args>
  static std::function<Result(Args...)> Bound(Game& game, Result (*hook)(Game&, Args...)) {
    if (hook == nullptr) return nullptr;
    return [&game, hook](Args... args) { return hook(game, args...); };
  }

  GameShell(const ShellParams& config, ShellOptions options);
  // The centred window with the shell's handlers, showing the back buffer of an animated program;
  // false on failure.
  bool CreateGameWindow();
  bool Start(StartStep step);
  bool StartProcess();
  platform::WindowConfig MakeWindowConfig();
  void Paint(platform::Graphics& graphics);
  void ReportFirstFrameOnce();
  void Carry(const FrameRequests& requests);
  void ArmReturnTimer();
  void Teardown();

  const ShellParams& config_;
  ShellOptions options_;
  Hooks hooks_;
  KeyTable keyTable_;
  std::vector<platform::Bitmap> images_;  // in load order
  platform::Bitmap backBuffer_;           // status not Ok until created
  std::unique_ptr<platform::Window> window_;  // none without OpenWindow: ticks then show nothing
  std::unique_ptr<platform::TimerQueue> timerQueue_;
  platform::TimerHandle frameTimer_ = 0;
  platform::TimerHandle returnTimer_ = 0;
  std::uint32_t lastTickTime_ = 0;
  std::int32_t returnPending_ = 0;  // 1 from an end screen's first frame until its return has run
  std::uint64_t framesDrawn_ = 0;   // frames run by ticks so far
  std::vector<platform::Rect> damage_;  // what the last frame's draw changed; empty: all of it
  bool reportFirstFrame_ = false;   // TK_REPORT_FIRST_FRAME=1: say when the first frame is on the screen
};

template <typename Game>
GameShell::GameShell(Game& game, const GameShellConfig<Game>& config, ShellOptions options)
    : GameShell(static_cast<const ShellParams&>(config), std::move(options)) {
  hooks_.start = Bound(game, config.start);
  hooks_.update = Bound(game, config.update);
  hooks_.draw = Bound(game, config.draw);
  hooks_.lButtonDown = Bound(game, config.lButtonDown);
  hooks_.lButtonUp = Bound(game, config.lButtonUp);
  hooks_.mouseMove = Bound(game, config.mouseMove);
  hooks_.afterPaint = Bound(game, config.afterPaint);
  hooks_.returnToStart = Bound(game, config.returnToStart);
  hooks_.stop = Bound(game, config.stop);
}

}  // namespace shell
