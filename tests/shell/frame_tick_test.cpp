#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/graphics.h"
#include "shell/game_shell.h"

namespace {

// A game that counts its updates and fills one half of the picture per frame, in turn.
struct CountingGame {
  int updates = 0;
  int draws = 0;
  std::string order;  // u: update, d: draw
};

shell::FrameRequests CountUpdate(CountingGame& game, const shell::FrameInput&) {
  game.updates++;
  game.order += 'u';
  return {};
}

std::vector<platform::Rect> HalfDraw(CountingGame& game, const shell::FrameView& view, platform::Graphics& graphics) {
  // The first frame fills the left half, the second the right half: both must remain.
  const platform::SolidBrush brush(game.draws == 0 ? 0xFFFF0000 : 0xFF0000FF);
  graphics.FillRectangle(brush, game.draws == 0 ? 0 : 4, 0, 4, 8);
  game.draws++;
  game.order += view.target != nullptr ? 'd' : '?';
  return {};
}

shell::GameShellConfig<CountingGame> CountingConfig() {
  shell::GameShellConfig<CountingGame> config;
  config.hasBackBuffer = true;
  config.update = CountUpdate;
  config.draw = HalfDraw;
  return config;
}

// A shell without a window, on a clock the test sets: ticks draw into the back buffer only.
struct HeadlessShell {
  CountingGame game;
  std::uint32_t now = 0;
  const shell::GameShellConfig<CountingGame> config = CountingConfig();
  shell::GameShell shell{game, config, shell::ShellOptions{[this] { return now; }}};

  explicit HeadlessShell(platform::Bitmap backBuffer = platform::Bitmap::Create(8, 8)) {
    shell.Prepare({}, std::move(backBuffer));
  }

  void TickAt(std::uint32_t time) {
    now = time;
    shell.FrameTick();
  }
};

struct GuardCase {
  const char* name;
  std::uint32_t lastTickTime;  // the call before the first one below
  // Needs at least one entry, and draws needs one answer for each.
  std::vector<std::uint32_t> calls;
  std::vector<bool> draws;
};

std::vector<GuardCase> GuardCases() {
  GuardCase steady{"a run of calls 9 ms apart", 0, {}, {}};
  // A hundred calls, 9 to 900, and none draws. Were the reference kept on a skip, the call at 18
  // would already be 18 ms away and draw.
  for (std::uint32_t t = 9; t <= 900; t += 9) {
    steady.calls.push_back(t);
    steady.draws.push_back(false);
  }
  steady.calls.push_back(910);  // the first gap of 10 ms
  steady.draws.push_back(true);
  return {
      {"0, 9, 20 ms: the skipped call still resets the reference", 0xFFFFFFFFu - 39, {0, 9, 20},
       {true, false, true}},
      {"exactly 10 ms apart", 0, {10, 20, 29, 39}, {true, true, false, true}},
      {"clock wraps: 2^32-6 to 3 is 9 ms", 0xFFFFFFFFu - 5, {3, 13}, {false, true}},
      {"clock wraps: 2^32-6 to 4 is 10 ms", 0xFFFFFFFFu - 5, {4}, {true}},
      steady,
  };
}

TEST(FrameTick, GuardDecidesWhichCallsDraw) {
  for (const GuardCase& c : GuardCases()) {
    HeadlessShell h;
    // The call before: its own verdict is not looked at, only the time it leaves for the next one.
    h.TickAt(c.lastTickTime);
    std::string seen;
    std::string expected;
    for (std::size_t i = 0; i < c.calls.size(); i++) {
      const int before = h.game.updates;
      h.TickAt(c.calls[i]);
      seen += h.game.updates > before ? 'D' : '-';
      expected += c.draws[i] ? 'D' : '-';
    }
    EXPECT_EQ(seen, expected) << c.name << " (D: a frame was drawn, -: skipped)";
  }
}

TEST(FrameTick, EachFrameUpdatesThenDrawsIntoTheBackBufferWithoutClearingIt) {
  HeadlessShell h;
  h.TickAt(100);
  h.TickAt(140);
  EXPECT_EQ(h.game.order, "udud") << "u: update, d: draw with the back buffer";
  EXPECT_EQ(h.shell.BackBuffer().GetPixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(h.shell.BackBuffer().GetPixel(6, 6), 0xFF0000FFu);
  EXPECT_EQ(h.shell.FramesDrawn(), 2u);
}

TEST(FrameTick, AnUpdateThatAsksForNothingToBeDrawnHasNoDraw) {
  struct StillGame {
    int draws = 0;
  };
  shell::GameShellConfig<StillGame> config;
  config.hasBackBuffer = true;
  config.update = [](StillGame&, const shell::FrameInput&) {
    shell::FrameRequests requests;
    requests.unchanged = true;
    return requests;
  };
  config.draw = [](StillGame& game, const shell::FrameView&, platform::Graphics&) {
    game.draws++;
    return std::vector<platform::Rect>{};
  };
  StillGame game;
  std::uint32_t now = 0;
  shell::GameShell still(game, config, shell::ShellOptions{[&now] { return now += 40; }});
  still.Prepare({}, platform::Bitmap::Create(8, 8));
  still.FrameTick();
  still.FrameTick();
  EXPECT_EQ(game.draws, 0);
  EXPECT_EQ(still.FramesDrawn(), 2u);
}

TEST(FrameTick, WithoutBackBufferNothingRuns) {
  HeadlessShell h{platform::Bitmap()};
  h.TickAt(100);
  EXPECT_EQ(h.game.updates, 0);
  EXPECT_EQ(h.game.draws, 0);
}

}  // namespace
