#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/game_shell.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A shell with its timer queue but no window, and a return delay short enough for a test.
struct ReturnFixture {
  shell::GameShell shell;
  std::atomic<int> returns{0};
  std::atomic<long long> lastReturnMs{-1};
  Clock::time_point start = Clock::now();

  ReturnFixture() {
    shell.timerQueue = std::make_unique<platform::TimerQueue>();
    shell.returnDelayMs = 50;
    shell.hooks.returnToStart = [this](shell::GameShell& s) {
      s.returnPending.store(0);
      lastReturnMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      returns++;
    };
  }

  // What an end-screen frame does: arm, under the frame lock as the tick would hold it.
  void EndScreenFrame() {
    std::lock_guard lock(shell.frameLock);
    shell::ArmReturnTimer(shell);
  }

  bool WaitForReturns(int count, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    while (returns.load() < count && Clock::now() < until) std::this_thread::sleep_for(1ms);
    return returns.load() >= count;
  }
};

TEST(ReturnTimer, EveryFrameOfAnEndScreenArmsOnlyOnce) {
  ReturnFixture f;
  // Long enough that all the frames come before the return, even on a slow sanitizer build.
  f.shell.returnDelayMs = 400;
  for (int frame = 0; frame < 10; frame++) {
    f.EndScreenFrame();
    std::this_thread::sleep_for(3ms);
  }
  ASSERT_TRUE(f.WaitForReturns(1, 3000ms)) << "the return never came";
  EXPECT_GE(f.lastReturnMs.load(), 400) << "returned before the delay had passed";
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(f.returns.load(), 1) << "later frames of the same end screen armed another return";
}

TEST(ReturnTimer, NextEndScreenArmsAgain) {
  ReturnFixture f;
  f.EndScreenFrame();
  ASSERT_TRUE(f.WaitForReturns(1, 2000ms));
  f.EndScreenFrame();
  f.EndScreenFrame();
  ASSERT_TRUE(f.WaitForReturns(2, 2000ms)) << "the second end screen did not return";
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(f.returns.load(), 2);
}

TEST(ReturnTimer, ArmingAgainDeletesTheEarlierTimer) {
  ReturnFixture f;
  f.EndScreenFrame();
  // The flag cleared by hand before the first one fired: the new arming replaces it.
  f.shell.returnPending.store(0);
  f.EndScreenFrame();
  ASSERT_TRUE(f.WaitForReturns(1, 2000ms));
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(f.returns.load(), 1) << "the first timer fired as well";
}

TEST(ReturnTimer, CallbackWaitsForTheFrameLock) {
  ReturnFixture f;
  f.EndScreenFrame();
  {
    // A long frame in progress: the return must not change state in its middle.
    std::lock_guard lock(f.shell.frameLock);
    std::this_thread::sleep_for(120ms);
    EXPECT_EQ(f.returns.load(), 0) << "the return ran while a frame held the lock";
  }
  ASSERT_TRUE(f.WaitForReturns(1, 2000ms));
}

}  // namespace
