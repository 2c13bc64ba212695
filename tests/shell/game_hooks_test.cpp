// A program's hooks as plain functions of its own record: each reaches its own function on the one game.
#include <gtest/gtest.h>

#include <string>

#include "platform/bitmap.h"
#include "platform/graphics.h"
#include "shell/game_shell.h"

namespace {

// Every hook writes its name into the log, so a hook wired to another's function shows.
struct LogGame {
  // Words end in a space and pile up in call order, so one string records which functions ran, how
  // often and in what order.
  std::string log;
};

bool LogStartLibraries(LogGame& g) { g.log += "libraries "; return true; }
void LogBeforeDisplay(LogGame& g) { g.log += "before-display "; }
bool LogEarly(LogGame& g, shell::GameShell&) { g.log += "early "; return true; }
// Returns false where LogEarly returns true, so the test can tell that the result is passed
// through and not replaced by a fixed value.
bool LogLate(LogGame& g, shell::GameShell&) { g.log += "late "; return false; }
shell::FrameRequests LogFrame(LogGame& g, const shell::FrameInput&, platform::Graphics&) {
  g.log += "frame ";
  return shell::FrameRequests{};
}
void LogReturn(LogGame& g) { g.log += "return "; }
// The game is const here, so this one cannot write to the log; it leaves a colour in the target
// instead.
void LogPaint(const LogGame&, const shell::GameShell&, platform::Graphics& graphics) { graphics.Clear(0xFF123456); }
// Runs the callback it is given, so a counter in the test shows that the shell's own function came
// through.
void LogAfterPaint(LogGame& g, const std::function<void()>& pauseAndRepaint) {
  g.log += "after-paint ";
  pauseAndRepaint();
}
// The coordinates go into the log, so swapped or lost arguments show; true asks for a repaint.
bool LogDown(LogGame& g, int x, int y) {
  g.log += "down " + std::to_string(x) + "," + std::to_string(y) + " ";
  return true;
}
// Returns nothing, although the shell's hook yields a bool: the binding has to turn this into
// false, meaning no repaint.
void LogUp(LogGame& g, int x, int y) { g.log += "up " + std::to_string(x) + "," + std::to_string(y) + " "; }
bool LogMove(LogGame& g, int, int) { g.log += "move "; return false; }
void LogReleaseAfterImages(LogGame& g) { g.log += "release-after-images "; }
void LogReleaseLast(LogGame& g) { g.log += "release-last "; }

shell::GameShellConfig<LogGame> LogConfig() {
  shell::GameShellConfig<LogGame> config;
  config.startLibraries = LogStartLibraries;
  config.beforeDisplay = LogBeforeDisplay;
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

// Calls the hooks directly, without a window or a loop, so a failure points at the binding. The
// log is read from the local game afterwards, which works only if the hooks act on that object and
// not on a copy.
TEST(GameHooks, EachHookCallsItsOwnFunctionOnTheBoundGame) {
  const shell::GameShellConfig<LogGame> config = LogConfig();
  LogGame game;
  shell::GameShell gameShell;
  shell::BindGame(gameShell, game, config);
  shell::ShellHooks& hooks = gameShell.hooks;
  platform::Bitmap target = platform::Bitmap::Create(2, 2);
  platform::Graphics graphics = platform::Graphics::FromImage(target);

  EXPECT_TRUE(hooks.startLibraries());
  hooks.beforeDisplay();
  EXPECT_TRUE(hooks.earlySteps(gameShell));
  EXPECT_FALSE(hooks.lateSteps(gameShell)) << "a start-up step's false must reach the shell";
  hooks.frameBody(shell::FrameInputOf(gameShell), graphics);
  hooks.returnToStart();
  hooks.paint(gameShell, graphics);
  int pauses = 0;
  hooks.afterPaint([&pauses] { pauses++; });
  EXPECT_TRUE(hooks.lButtonDown(3, 4)) << "the click's repaint request was lost";
  EXPECT_FALSE(hooks.lButtonUp(5, 6)) << "a plain handler asked for a repaint";
  EXPECT_FALSE(hooks.mouseMove(7, 8));
  hooks.releaseAfterImages();
  hooks.releaseLast();

  // One exact comparison catches a missing, repeated or crossed hook as well as wrong coordinates.
  // Paint is absent from the string and is checked by the pixel below.
  EXPECT_EQ(game.log, "libraries before-display early late frame return after-paint down 3,4 up 5,6 move release-after-images release-last ");
  EXPECT_EQ(target.GetPixel(0, 0), 0xFF123456u) << "the paint hook did not draw";
  EXPECT_EQ(pauses, 1) << "afterPaint did not get the shell's pause";
}

// An unset member must become an empty std::function, which tests as false, and not a wrapper
// around a null pointer, which would test as true.
TEST(GameHooks, HooksLeftOutStayEmpty) {
  shell::GameShellConfig<LogGame> config;
  config.frameBody = LogFrame;
  LogGame game;
  shell::GameShell gameShell;
  shell::BindGame(gameShell, game, config);
  const shell::ShellHooks& hooks = gameShell.hooks;
  EXPECT_TRUE(hooks.frameBody);
  EXPECT_FALSE(hooks.startLibraries || hooks.beforeDisplay || hooks.earlySteps || hooks.lateSteps || hooks.returnToStart || hooks.paint || hooks.afterPaint ||
               hooks.lButtonDown || hooks.lButtonUp || hooks.mouseMove || hooks.releaseAfterImages ||
               hooks.releaseLast)
      << "a hook the program did not give would be called";
}

}  // namespace
