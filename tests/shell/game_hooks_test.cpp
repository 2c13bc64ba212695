// A program's hooks as plain functions of its own record: each reaches its own function on the one
// game, and the mouse hooks wait for a running frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "shell/game_shell.h"

namespace {

using namespace std::chrono_literals;

// Every hook writes its name into the log, so a hook wired to another's function shows.
struct LogGame {
  std::string log;
};

bool LogEarly(LogGame& g, shell::GameShell&) { g.log += "early "; return true; }
bool LogLate(LogGame& g, shell::GameShell&) { g.log += "late "; return false; }
void LogFrame(LogGame& g, shell::GameShell&, platform::Graphics&) { g.log += "frame "; }
void LogReturn(LogGame& g, shell::GameShell&) { g.log += "return "; }
void LogPaint(const LogGame&, const shell::GameShell&, platform::Graphics& graphics) { graphics.Clear(0xFF123456); }
void LogAfterPaint(LogGame& g, const std::function<void()>& pauseAndRepaint) {
  g.log += "after-paint ";
  pauseAndRepaint();
}
bool LogDown(LogGame& g, int x, int y) {
  g.log += "down " + std::to_string(x) + "," + std::to_string(y) + " ";
  return true;
}
void LogUp(LogGame& g, int x, int y) { g.log += "up " + std::to_string(x) + "," + std::to_string(y) + " "; }
bool LogMove(LogGame& g, int, int) { g.log += "move "; return false; }
void LogReleaseAfterImages(LogGame& g) { g.log += "release-after-images "; }
void LogReleaseLast(LogGame& g) { g.log += "release-last "; }

shell::GameShellConfig<LogGame> LogConfig() {
  shell::GameShellConfig<LogGame> config;
  config.earlySteps = LogEarly;
  config.lateSteps = LogLate;
  config.frameBody = LogFrame;
  config.returnToStart = LogReturn;
  config.paint = LogPaint;
  config.afterPaint = LogAfterPaint;
  config.lButtonDown = LogDown;
  config.lButtonUp = LogUp;
  config.mouseMove = LogMove;
  config.releaseAfterImages = LogReleaseAfterImages;
  config.releaseLast = LogReleaseLast;
  return config;
}

TEST(GameHooks, EachHookCallsItsOwnFunctionOnTheBoundGame) {
  const shell::GameShellConfig<LogGame> config = LogConfig();
  LogGame game;
  shell::GameShell gameShell;
  shell::BindGame(gameShell, game, config);
  shell::ShellHooks& hooks = gameShell.hooks;
  platform::Bitmap target = platform::Bitmap::Create(2, 2);
  platform::Graphics graphics = platform::Graphics::FromImage(target);

  EXPECT_TRUE(hooks.earlySteps(gameShell));
  EXPECT_FALSE(hooks.lateSteps(gameShell)) << "a start-up step's false must reach the shell";
  hooks.frameBody(gameShell, graphics);
  hooks.returnToStart(gameShell);
  hooks.paint(gameShell, graphics);
  int pauses = 0;
  hooks.afterPaint([&pauses] { pauses++; });
  EXPECT_TRUE(hooks.lButtonDown(3, 4)) << "the click's repaint request was lost";
  EXPECT_FALSE(hooks.lButtonUp(5, 6)) << "a plain handler asked for a repaint";
  EXPECT_FALSE(hooks.mouseMove(7, 8));
  hooks.releaseAfterImages();
  hooks.releaseLast();

  EXPECT_EQ(game.log, "early late frame return after-paint down 3,4 up 5,6 move release-after-images release-last ");
  EXPECT_EQ(target.GetPixel(0, 0), 0xFF123456u) << "the paint hook did not draw";
  EXPECT_EQ(pauses, 1) << "afterPaint did not get the shell's pause";
}

TEST(GameHooks, HooksLeftOutStayEmpty) {
  shell::GameShellConfig<LogGame> config;
  config.frameBody = LogFrame;
  LogGame game;
  shell::GameShell gameShell;
  shell::BindGame(gameShell, game, config);
  const shell::ShellHooks& hooks = gameShell.hooks;
  EXPECT_TRUE(hooks.frameBody);
  EXPECT_FALSE(hooks.earlySteps || hooks.lateSteps || hooks.returnToStart || hooks.paint || hooks.afterPaint ||
               hooks.lButtonDown || hooks.lButtonUp || hooks.mouseMove || hooks.releaseAfterImages ||
               hooks.releaseLast)
      << "a hook the program did not give would be called";
}

// A frame marks itself running for a while; a mouse hook that saw the mark ran inside a frame.
struct RaceGame {
  std::atomic<int> inFrame{0};
  std::atomic<int> frames{0};
  std::atomic<int> mouseCalls{0};
  std::atomic<int> insideFrame{0};
};

void SlowFrame(RaceGame& g, shell::GameShell&, platform::Graphics&) {
  g.inFrame.store(1);
  std::this_thread::yield();
  std::this_thread::sleep_for(200us);
  g.inFrame.store(0);
  g.frames++;
}

void Mouse(RaceGame& g, int, int) {
  if (g.inFrame.load() != 0) g.insideFrame++;
  g.mouseCalls++;
}

TEST(GameHooks, MouseHooksNeverRunInTheMiddleOfAFrame) {
  shell::GameShellConfig<RaceGame> config;
  config.hasBackBuffer = true;
  config.frameBody = SlowFrame;
  config.lButtonDown = Mouse;
  config.lButtonUp = Mouse;
  config.mouseMove = Mouse;
  RaceGame game;
  shell::GameShell gameShell;
  shell::BindGame(gameShell, game, config);
  gameShell.backBuffer = platform::Bitmap::Create(4, 4);
  const platform::WindowConfig window = shell::MakeWindowConfig(gameShell);
  const platform::WindowHandlers& handlers = window.handlers;
  ASSERT_TRUE(handlers.onLButtonDown && handlers.onLButtonUp && handlers.onMouseMove);

  std::atomic<std::uint32_t> fakeNow{1000};
  gameShell.clock = [&] { return fakeNow.fetch_add(10); };
  gameShell.timerQueue = std::make_unique<platform::TimerQueue>();
  // Each call claims 10 ms more, so the guard lets every one through and several workers compete.
  for (int t = 0; t < 3; t++) {
    gameShell.timerQueue->CreateTimer([&] { shell::FrameTick(gameShell); }, 0, 1);
  }
  // The test thread stands in for the window thread; slow builds (sanitizers) take longer.
  const auto until = std::chrono::steady_clock::now() + 60s;
  int call = 0;
  while ((game.frames.load() < 300 || game.mouseCalls.load() < 300) && std::chrono::steady_clock::now() < until) {
    switch (call++ % 3) {
      case 0: handlers.onLButtonDown(1, 1); break;
      case 1: handlers.onMouseMove(2, 2); break;
      default: handlers.onLButtonUp(3, 3); break;
    }
    std::this_thread::sleep_for(20us);
  }
  gameShell.timerQueue.reset();
  EXPECT_GE(game.frames.load(), 300) << "too few frames ran to show anything";
  EXPECT_GE(game.mouseCalls.load(), 300);
  EXPECT_EQ(game.insideFrame.load(), 0) << "a mouse hook changed the game in the middle of a frame";
}

}  // namespace
