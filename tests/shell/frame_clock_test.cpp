// The frame clock on the window thread's loop: its period, and its first call.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "shell/game_shell.h"
#include "tests/run_loop.h"

namespace {

using namespace std::chrono_literals;

struct ClockGame {
  int frames = 0;
  std::thread::id frameThread;
};

shell::FrameRequests NoteFrame(ClockGame& game, const shell::FrameInput&) {
  game.frames++;
  game.frameThread = std::this_thread::get_id();
  return {};
}

// A shell without a window, whose clock runs at the given period.
struct ClockFixture {
  ClockGame game;
  shell::GameShellConfig<ClockGame> config;
  int clockReads = 0;
  std::unique_ptr<shell::GameShell> shell;

  explicit ClockFixture(std::uint32_t periodMs) {
    config.hasBackBuffer = true;
    config.tickPeriodMs = periodMs;
    config.update = NoteFrame;
    shell = std::make_unique<shell::GameShell>(game, config, shell::ShellOptions{[this] {
                                                 clockReads++;
                                                 return platform::TimeGetTime();
                                               }});
    shell->Prepare({}, platform::Bitmap::Create(16, 16));
  }
};

TEST(FrameClock, TicksAtItsPeriodOnTheLoopsThread) {
  ClockFixture f(20);
  ASSERT_TRUE(f.shell->StartFrameClock());
  testloop::RunFor(250ms);
  f.shell->StopTimers();
  // About 12 calls in 250 ms; the very first may fall to the guard, and a loaded machine gives fewer.
  EXPECT_GE(f.game.frames, 7);
  EXPECT_LE(f.game.frames, 14);
  EXPECT_EQ(f.game.frameThread, std::this_thread::get_id()) << "a frame ran on another thread than the loop's";
}

TEST(FrameClock, TheFirstCallOfTheClockDrawsAFrame) {
  // A period far beyond the wait: only the first call can draw within it.
  ClockFixture f(60000);
  ASSERT_TRUE(f.shell->StartFrameClock());
  testloop::RunUntil([&] { return f.game.frames > 0; }, 10s);
  f.shell->StopTimers();
  // StartFrameClock reads the clock once; every tick after it once more.
  EXPECT_EQ(f.game.frames, 1) << "the first call of the tick fell to the guard; ticks so far: " << f.clockReads - 1;
}

TEST(FrameClock, NoFrameRunsOnceTheClockIsGone) {
  ClockFixture f(10);
  ASSERT_TRUE(f.shell->StartFrameClock());
  testloop::RunUntil([&] { return f.game.frames > 0; }, 10s);
  f.shell->StopTimers();
  const int before = f.game.frames;
  testloop::RunFor(100ms);
  EXPECT_EQ(f.game.frames, before) << "a frame ran after teardown deleted the clock";
}

// The third frame's picture never changes again.
shell::FrameRequests StillFromTheThird(ClockGame& game, const shell::FrameInput&) {
  game.frames++;
  shell::FrameRequests requests;
  requests.stillForGood = game.frames == 3;
  return requests;
}

TEST(FrameClock, AFrameWhosePictureStaysForGoodIsTheLastOne) {
  ClockGame game;
  shell::GameShellConfig<ClockGame> config;
  config.hasBackBuffer = true;
  config.tickPeriodMs = 10;
  config.update = StillFromTheThird;
  shell::GameShell still(game, config);
  still.Prepare({}, platform::Bitmap::Create(16, 16));
  ASSERT_TRUE(still.StartFrameClock());
  testloop::RunUntil([&] { return game.frames >= 3; }, 10s);
  testloop::RunFor(150ms);
  EXPECT_EQ(game.frames, 3) << "frames ran on after one asked the clock to stop";
  still.StopTimers();
}

}  // namespace
