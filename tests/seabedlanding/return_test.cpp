// The return to the title against frames running flat out on the loop: one return per end screen,
// never one into the next game.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "tests/run_loop.h"
#include "tests/seabedlanding/seabed_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using seabed_test::SeabedFixture;

std::string ScreenName(std::int32_t screen) {
  switch (screen) {
    case seabed::Playing: return "Playing";
    case seabed::GameOver: return "GameOver";
    case seabed::GameClear: return "GameClear";
    case seabed::Title: return "Title";
    default: return "screen " + std::to_string(screen);
  }
}

struct Observation {
  std::int32_t screen;
  platform::TimerHandle returnTimer;
  std::int32_t returnPending;
  std::uint32_t titleFramesLeft;
};

TEST_F(SeabedFixture, EachEndScreenArmsOneReturnAndNoneReachesTheNextGame) {
  // A shell of its own, with a return short enough that many returns meet frames in flight.
  shell::GameShell fast(program, config, shell::ShellOptions{[this] { return now; }, 5});
  fast.Prepare(Images(), platform::Bitmap::Create(320, 480));
  fast.StartTimerQueue();
  game.fixedPadX = 160;
  fast.KeyDown(platform::vk::Space);  // every title frame starts the next game at once

  // Returns run only from the loop, so what a frame leaves is what the test sees right after it.
  auto observe = [&] {
    return Observation{game.ScreenState, fast.ReturnTimer(), fast.ReturnPending() ? 1 : 0,
                       game.effects.TitleParticle.framesLeft};
  };

  constexpr int Rounds = 40;
  int returns = 0, endScreens = 0;
  Observation last = observe();
  std::vector<platform::TimerHandle> armed;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (returns < Rounds && Clock::now() < deadline) {
    // Odd rounds land (thrust whenever falling faster than 3 pixels a frame), even rounds crash.
    const bool landing = returns % 2 == 1;
    if (landing && game.velocityY > 3.0f) {
      fast.KeyDown(platform::vk::Up);
    } else {
      fast.KeyUp(platform::vk::Up);
    }
    now += 40;  // the tick guard sees 40 ms, however fast the frames really come
    fast.FrameTick();
    const Observation seen = observe();
    // The returns that are due come between frames, as the loop runs them.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    const bool isEnd = seen.screen == seabed::GameOver || seen.screen == seabed::GameClear;
    const bool wasEnd = last.screen == seabed::GameOver || last.screen == seabed::GameClear;

    if (seen.returnTimer != last.returnTimer) {
      // Arming happens only in the first frame of an end screen.
      EXPECT_TRUE(isEnd && wasEnd && seen.screen == last.screen)
          << "a return was armed on a frame of " << ScreenName(seen.screen) << " after " << ScreenName(last.screen);
      for (platform::TimerHandle earlier : armed) EXPECT_NE(seen.returnTimer, earlier);
      armed.push_back(seen.returnTimer);
    }
    if (seen.screen != last.screen) {
      // A return that came just before a frame is followed by that title frame, which starts a game.
      const bool expected = (last.screen == seabed::Title && seen.screen == seabed::Playing) ||
                            (last.screen == seabed::Playing && isEnd) ||
                            (wasEnd && (seen.screen == seabed::Title || seen.screen == seabed::Playing));
      EXPECT_TRUE(expected) << ScreenName(last.screen) << " became " << ScreenName(seen.screen);
      if (isEnd) endScreens++;
      if (seen.screen == seabed::Playing) {
        // The title drawn in the frame that started the game was the first after a return.
        EXPECT_EQ(seen.titleFramesLeft, 39u);
      }
    }
    if (wasEnd && seen.screen != last.screen) {
      returns++;
      EXPECT_EQ(seen.returnPending, 0);
      EXPECT_EQ(landing ? seabed::GameClear : seabed::GameOver, last.screen) << "round " << returns;
    }
    last = seen;
  }
  ASSERT_EQ(returns, Rounds) << "an end screen never returned";
  EXPECT_EQ(endScreens, Rounds);
  EXPECT_EQ(armed.size(), static_cast<std::size_t>(Rounds)) << "exactly one return armed per end screen";
  // Nothing stale left to fire: the game in flight is not pulled back.
  now += 40;
  fast.FrameTick();
  fast.KeyUp(platform::vk::Space);
  const std::int32_t before = observe().screen;
  EXPECT_EQ(before, seabed::Playing);
  testloop::RunFor(std::chrono::milliseconds(50));
  EXPECT_EQ(observe().screen, before);
}

}  // namespace
