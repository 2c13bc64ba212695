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

struct ClockFixture {
  shell::GameShell shell;
  int frames = 0;
  std::thread::id frameThread;

  ClockFixture() {
    shell.hooks.frameBody = [this](const shell::FrameInput&, platform::Graphics&) {
      frames++;
      frameThread = std::this_thread::get_id();
      return shell::FrameRequests{};
    };
    shell.backBuffer = platform::Bitmap::Create(16, 16);
  }
};

TEST(FrameClock, TicksAtItsPeriodOnTheLoopsThread) {
  ClockFixture f;
  ASSERT_TRUE(shell::StartFrameClock(f.shell, 20));
  testloop::RunFor(250ms);
  f.shell.timerQueue.reset();
  // About 12 calls in 250 ms; the very first may fall to the guard, and a loaded machine gives fewer.
  EXPECT_GE(f.frames, 7);
  EXPECT_LE(f.frames, 14);
  EXPECT_EQ(f.frameThread, std::this_thread::get_id()) << "a frame ran on another thread than the loop's";
}

TEST(FrameClock, TheFirstCallOfTheClockDrawsAFrame) {
  ClockFixture f;
  int calls = 0;
  f.shell.clock = [&calls] {
    calls++;
    return platform::TimeGetTime();
  };
  // A period far beyond the wait: only the first call can draw within it.
  ASSERT_TRUE(shell::StartFrameClock(f.shell, 60000));
  testloop::RunUntil([&] { return f.frames > 0; }, 10s);
  f.shell.timerQueue.reset();
  // StartFrameClock reads the clock once; every tick after it once more.
  EXPECT_EQ(f.frames, 1) << "the first call of the tick fell to the guard; ticks so far: " << calls - 1;
}

TEST(FrameClock, NoFrameRunsOnceTheClockIsGone) {
  ClockFixture f;
  ASSERT_TRUE(shell::StartFrameClock(f.shell, 10));
  testloop::RunUntil([&] { return f.frames > 0; }, 10s);
  f.shell.timerQueue.reset();
  const int before = f.frames;
  testloop::RunFor(100ms);
  EXPECT_EQ(f.frames, before) << "a frame ran after teardown deleted the clock";
}

TEST(FrameClock, AFrameWhosePictureStaysForGoodIsTheLastOne) {
  ClockFixture f;
  f.shell.hooks.frameBody = [&f](const shell::FrameInput&, platform::Graphics&) {
    f.frames++;
    shell::FrameRequests requests;
    requests.stillForGood = f.frames == 3;
    return requests;
  };
  ASSERT_TRUE(shell::StartFrameClock(f.shell, 10));
  testloop::RunUntil([&] { return f.frames >= 3; }, 10s);
  testloop::RunFor(150ms);
  EXPECT_EQ(f.frames, 3) << "frames ran on after one asked the clock to stop";
  EXPECT_EQ(f.shell.frameTimer, 0u);
  f.shell.timerQueue.reset();
}

}  // namespace
