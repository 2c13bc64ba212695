#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "shell/game_shell.h"

namespace {

using namespace std::chrono_literals;

constexpr int Size = 16;

std::string Hex(platform::Argb color) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", color);
  return text;
}

// Frame n fills the top half, yields, then fills the bottom half with the same colour: a paint that
// copied the buffer in the middle of a frame would see two colours.
struct TornFrameFixture {
  shell::GameShell shell;
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> frames{0};
  std::atomic<std::uint32_t> fakeNow{1000};

  TornFrameFixture() {
    shell.hooks.frameBody = [this](shell::GameShell&, platform::Graphics& graphics) {
      if (inside.fetch_add(1) != 0) overlaps++;
      const int n = frames.load();
      const platform::SolidBrush brush(0xFF000000u | static_cast<std::uint32_t>(n * 2654435761u & 0xFFFFFF));
      graphics.FillRectangle(brush, 0, 0, Size, Size / 2);
      std::this_thread::yield();
      std::this_thread::sleep_for(200us);
      graphics.FillRectangle(brush, 0, Size / 2, Size, Size / 2);
      frames.store(n + 1);
      inside.fetch_sub(1);
    };
    shell.backBuffer = platform::Bitmap::Create(Size, Size);
  }
};

TEST(FrameLock, TicksNeverOverlapAndPaintNeverSeesHalfAFrame) {
  TornFrameFixture f;
  f.shell.timerQueue = std::make_unique<platform::TimerQueue>();
  // Each call claims 10 ms more, so the guard lets every one through and several workers compete.
  f.shell.clock = [&f] { return f.fakeNow.fetch_add(10); };
  for (int t = 0; t < 3; t++) {
    f.shell.timerQueue->CreateTimer([&f] { shell::FrameTick(f.shell); }, 0, 1);
  }
  platform::Bitmap window = platform::Bitmap::Create(Size, Size);
  int paints = 0;
  int torn = 0;
  std::string firstTorn;
  // Until both sides have had plenty of turns; slow builds (sanitizers) take longer.
  const auto until = std::chrono::steady_clock::now() + 5s;
  while ((f.frames.load() < 300 || paints < 300) && std::chrono::steady_clock::now() < until) {
    {
      platform::Graphics graphics = platform::Graphics::FromImage(window);
      shell::PaintBackBuffer(f.shell, graphics);
    }
    const platform::Argb top = window.GetPixel(3, 0);
    const platform::Argb bottom = window.GetPixel(3, Size - 1);
    if (f.frames.load() > 0 && top != bottom) {
      if (torn++ == 0) firstTorn = Hex(top) + " over " + Hex(bottom);
    }
    paints++;
    std::this_thread::sleep_for(100us);
  }
  // Teardown while ticks still come: the queue waits for a running one before the buffer goes.
  f.shell.timerQueue.reset();
  f.shell.backBuffer = platform::Bitmap();
  EXPECT_GE(f.frames.load(), 300) << "too few frames ran to show anything";
  EXPECT_GE(paints, 300);
  EXPECT_EQ(f.overlaps.load(), 0) << "two frame bodies ran at once";
  EXPECT_EQ(torn, 0) << "paint copied a half-drawn frame, first: " << firstTorn;
}

TEST(FrameLock, StartFrameClockTicksAtItsPeriod) {
  TornFrameFixture f;
  f.shell.hooks.frameBody = [&f](shell::GameShell&, platform::Graphics&) { f.frames++; };
  ASSERT_TRUE(shell::StartFrameClock(f.shell, 20));
  std::this_thread::sleep_for(250ms);
  f.shell.timerQueue.reset();
  // About 12 calls in 250 ms; the very first may fall to the guard.
  EXPECT_GE(f.frames.load(), 7);
  EXPECT_LE(f.frames.load(), 14);
}

}  // namespace
