/*
 * Drives single frame ticks by hand, with a clock the test sets and no window or timer, and checks
 * which calls draw. A call draws when at least 10 ms have passed since the call before it, drawn
 * or skipped. HeadlessShell supplies the clock, a counting frame body and a small back buffer, and
 * TickAt sets the time and runs one tick. The last two tests check what a tick leaves in the back
 * buffer and what it does without one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/graphics.h"
#include "shell/game_shell.h"

namespace {

// A shell without a window: ticks draw into the back buffer only.
struct HeadlessShell {
  shell::GameShell shell;
  int framesRun = 0;
  std::uint32_t now = 0;  // what the tick's clock reads

  // Both lambdas capture this, so the fixture must stay where it was built while ticks run.
  HeadlessShell() {
    shell.hooks.frameBody = [this](const shell::FrameInput&, platform::Graphics&) {
      framesRun++;
      return shell::FrameRequests{};
    };
    shell.backBuffer = platform::Bitmap::Create(8, 8);
    shell.clock = [this] { return now; };
  }

  void TickAt(std::uint32_t time) {
    now = time;
    shell::FrameTick(shell);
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
    h.shell.lastTickTime = c.lastTickTime;
    std::string seen;
    std::string expected;
    for (std::size_t i = 0; i < c.calls.size(); i++) {
      const int before = h.framesRun;
      h.TickAt(c.calls[i]);
      seen += h.framesRun > before ? 'D' : '-';
      expected += c.draws[i] ? 'D' : '-';
    }
    EXPECT_EQ(seen, expected) << c.name << " (D: a frame was drawn, -: skipped)";
    EXPECT_EQ(h.shell.lastTickTime, c.calls.back()) << c.name;
  }
}

TEST(FrameTick, BodyDrawsIntoTheBackBufferWithoutClearingIt) {
  HeadlessShell h;
  int frame = 0;
  h.shell.hooks.frameBody = [&frame](const shell::FrameInput&, platform::Graphics& graphics) {
    // The first frame fills the left half, the second the right half: both must remain.
    const platform::SolidBrush brush(frame == 0 ? 0xFFFF0000 : 0xFF0000FF);
    graphics.FillRectangle(brush, frame == 0 ? 0 : 4, 0, 4, 8);
    frame++;
    return shell::FrameRequests{};
  };
  // The 40 ms between the ticks clears the guard, so both bodies run.
  h.TickAt(100);
  h.TickAt(140);
  EXPECT_EQ(frame, 2);
  EXPECT_EQ(h.shell.backBuffer.GetPixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(h.shell.backBuffer.GetPixel(6, 6), 0xFF0000FFu);
  EXPECT_EQ(h.shell.framesDrawn, 2u);
}

TEST(FrameTick, WithoutBackBufferNothingRuns) {
  HeadlessShell h;
  h.shell.backBuffer = platform::Bitmap();
  h.TickAt(100);
  EXPECT_EQ(h.framesRun, 0);
  EXPECT_EQ(h.shell.lastTickTime, 100u) << "the guard still takes the time";
}

}  // namespace
