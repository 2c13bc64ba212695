#include <gtest/gtest.h>

#include <chrono>

#include "shell/game_shell.h"
#include "tests/run_loop.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A shell with its timer queue but no window, and a return delay short enough for a test.
struct ReturnFixture {
  shell::GameShell shell;
  int returns = 0;
  long long lastReturnMs = -1;
  Clock::time_point start = Clock::now();

  ReturnFixture() {
    shell.timerQueue = std::make_unique<platform::TimerQueue>();
    shell.returnDelayMs = 50;
    shell.hooks.returnToStart = [this] {
      lastReturnMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      returns++;
    };
  }

  // What an end-screen frame does.
  void EndScreenFrame() { shell::ArmReturnTimer(shell); }

  bool WaitForReturns(int count, std::chrono::milliseconds timeout) {
    return testloop::RunUntil([&] { return returns >= count; }, timeout);
  }
};

TEST(ReturnTimer, EveryFrameOfAnEndScreenArmsOnlyOnce) {
  ReturnFixture f;
  // Long enough that all the frames come before the return, even on a slow sanitizer build.
  f.shell.returnDelayMs = 400;
  for (int frame = 0; frame < 10; frame++) {
    f.EndScreenFrame();
    testloop::RunFor(3ms);
  }
  ASSERT_TRUE(f.WaitForReturns(1, 3000ms)) << "the return never came";
  EXPECT_GE(f.lastReturnMs, 400) << "returned before the delay had passed";
  testloop::RunFor(150ms);
  EXPECT_EQ(f.returns, 1) << "later frames of the same end screen armed another return";
}

TEST(ReturnTimer, NextEndScreenArmsAgain) {
  ReturnFixture f;
  f.EndScreenFrame();
  ASSERT_TRUE(f.WaitForReturns(1, 2000ms));
  f.EndScreenFrame();
  f.EndScreenFrame();
  ASSERT_TRUE(f.WaitForReturns(2, 2000ms)) << "the second end screen did not return";
  testloop::RunFor(150ms);
  EXPECT_EQ(f.returns, 2);
}

TEST(ReturnTimer, ArmingAgainDeletesTheEarlierTimer) {
  ReturnFixture f;
  f.EndScreenFrame();
  // The flag cleared by hand before the first one fired: the new arming replaces it.
  f.shell.returnPending = 0;
  f.EndScreenFrame();
  ASSERT_TRUE(f.WaitForReturns(1, 2000ms));
  testloop::RunFor(150ms);
  EXPECT_EQ(f.returns, 1) << "the first timer fired as well";
}

}  // namespace
