#include <gtest/gtest.h>

#include <chrono>

#include "shell/game_shell.h"
#include "tests/run_loop.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A game whose every frame is an end screen's, and which counts its returns.
struct EndScreenGame {
  int returns = 0;
  long long lastReturnMs = -1;
  Clock::time_point start = Clock::now();
};

shell::FrameRequests EndScreenUpdate(EndScreenGame&, const shell::FrameInput&) {
  shell::FrameRequests requests;
  requests.returnWanted = true;
  return requests;
}

void CountReturn(EndScreenGame& game) {
  game.lastReturnMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - game.start).count();
  game.returns++;
}

// A shell with its timer queue but no window, and a return delay short enough for a test.
struct ReturnFixture {
  EndScreenGame game;
  shell::GameShellConfig<EndScreenGame> config;
  std::uint32_t now = 0;
  std::unique_ptr<shell::GameShell> shell;

  explicit ReturnFixture(std::uint32_t returnDelayMs = 50) {
    config.hasBackBuffer = true;
    config.update = EndScreenUpdate;
    config.returnToStart = CountReturn;
    shell = std::make_unique<shell::GameShell>(game, config, shell::ShellOptions{[this] { return now; }, returnDelayMs});
    shell->Prepare({}, platform::Bitmap::Create(4, 4));
    shell->StartTimerQueue();
  }

  void EndScreenFrame() {
    now += 40;
    shell->FrameTick();
  }

  bool WaitForReturns(int count, std::chrono::milliseconds timeout) {
    return testloop::RunUntil([&] { return game.returns >= count; }, timeout);
  }
};

TEST(ReturnTimer, EveryFrameOfAnEndScreenArmsOnlyOnce) {
  // Long enough that all the frames come before the return, even on a slow sanitizer build.
  ReturnFixture f(400);
  for (int frame = 0; frame < 10; frame++) {
    f.EndScreenFrame();
    testloop::RunFor(3ms);
  }
  ASSERT_TRUE(f.WaitForReturns(1, 3000ms)) << "the return never came";
  EXPECT_GE(f.game.lastReturnMs, 400) << "returned before the delay had passed";
  testloop::RunFor(150ms);
  EXPECT_EQ(f.game.returns, 1) << "later frames of the same end screen armed another return";
}

TEST(ReturnTimer, NextEndScreenArmsAgain) {
  ReturnFixture f;
  f.EndScreenFrame();
  ASSERT_TRUE(f.WaitForReturns(1, 2000ms));
  EXPECT_FALSE(f.shell->ReturnPending());
  f.EndScreenFrame();
  f.EndScreenFrame();
  ASSERT_TRUE(f.WaitForReturns(2, 2000ms)) << "the second end screen did not return";
  testloop::RunFor(150ms);
  EXPECT_EQ(f.game.returns, 2);
}

TEST(ReturnTimer, ArmingAgainDeletesTheEarlierTimer) {
  ReturnFixture f(200);
  f.EndScreenFrame();
  const platform::TimerHandle first = f.shell->ReturnTimer();
  // A return run before the first timer fired: the next end screen's arming replaces that timer.
  f.shell->ReturnToStart();
  f.EndScreenFrame();
  EXPECT_NE(f.shell->ReturnTimer(), first);
  ASSERT_TRUE(f.WaitForReturns(2, 3000ms));
  testloop::RunFor(300ms);
  EXPECT_EQ(f.game.returns, 2) << "the first timer fired as well";
}

}  // namespace
