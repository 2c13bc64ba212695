// The frame body by screen: the frame count, the two end screens with their veils and texts, the
// one return they arm, and what the return to the shipyard brings back.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/spaceshipgame/spaceship_fixture.h"

namespace {

using spaceship::Battle;
using spaceship::GameOver;
using spaceship::MissionClear;
using spaceship::Shipyard;
using spaceship_test::AreaPoint;
using spaceship_test::Art;
using spaceship_test::BackgroundAt;
using spaceship_test::BodyColor;
using spaceship_test::Hex;
using spaceship_test::Near;
using spaceship_test::Over;
using spaceship_test::PartColors;
using spaceship_test::Pixel;
using spaceship_test::SpaceshipHarness;

// Asks for high red and green with low blue, so slightly blended yellow still passes. White fails
// on blue, and the red veil fails on green: at alpha 0xAA it lets through at most 85 of the 255
// beneath it.
bool TextYellow(platform::Argb c) { return spaceship_test::R(c) > 200 && spaceship_test::G(c) > 200 && spaceship_test::B(c) < 90; }

// The bounds of one line of text in pixels, with all four edges inclusive.
struct Line {
  int top = 0, bottom = 0, left = 0, right = 0;
};

// The rows with yellow ink below y 200, grouped into lines where a blank row parts them.
std::vector<Line> YellowLines(const platform::Bitmap& frame) {
  std::vector<Line> lines;
  bool inLine = false;
  for (int y = 200; y < 600; ++y) {
    // Both start outside the row, so right is still -1 after a row without ink, and the first
    // yellow pixel sets both.
    int left = 800, right = -1;
    for (int x = 0; x < 800; ++x) {
      if (!TextYellow(frame.GetPixel(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    // One blank row is enough to end a line, so text counts as a single line only while each of
    // its rows has ink somewhere.
    if (right < 0) {
      inLine = false;
      continue;
    }
    // The first inked row opens a line and later rows stretch it: ink in rows 262 to 290 gives top
    // 262 and bottom 290.
    if (!inLine) lines.push_back({y, y, left, right});
    // Taken after the push, which may move the vector's storage. The vector cannot be empty here,
    // since inLine is set only once a line has been added.
    Line& line = lines.back();
    line.bottom = y;
    line.left = std::min(line.left, left);
    line.right = std::max(line.right, right);
    inLine = true;
  }
  return lines;
}

struct ScreensTest : ::testing::Test {
  SpaceshipHarness h{Art::Synthetic};
  // A failed assertion in SetUp keeps the test body from running on a game that did not load.
  void SetUp() override { ASSERT_TRUE(h.Load()); }
};

TEST_F(ScreensTest, EveryDrawnFrameIsCountedInEveryScreenAndTheCountWraps) {
  h.Tick();
  EXPECT_EQ(h.program.game.FrameCount, 1u) << "the first frame";
  // The clock moves by only 3 and the shell's tick is called directly, so the guard against ticks
  // that come too close together turns it away.
  h.now += 3;
  h.shell.FrameTick();  // inside the tick guard: not a frame
  EXPECT_EQ(h.program.game.FrameCount, 1u) << "a tick the guard stops is not counted";
  // The last value, 7, is none of the four named screens, and its frame must be counted all the
  // same.
  for (std::int32_t screen : {std::int32_t{Battle}, std::int32_t{GameOver}, std::int32_t{MissionClear}, std::int32_t{Shipyard}, std::int32_t{7}}) {
    const std::uint32_t before = h.program.game.FrameCount;
    h.program.game.ScreenState = screen;
    h.Frame();
    EXPECT_EQ(h.program.game.FrameCount, before + 1) << "screen " << screen;
  }
  // The largest 32-bit value: one more frame brings it to 0, which is well defined for an unsigned
  // type.
  h.program.game.FrameCount = 0xFFFFFFFFu;
  h.Frame();
  EXPECT_EQ(h.program.game.FrameCount, 0u) << "an unsigned 32-bit count";
}

TEST_F(ScreensTest, TheFirstFrameShowsTheShipyard) {
  h.Tick();
  EXPECT_EQ(h.program.game.ScreenState, Shipyard);
  EXPECT_EQ(h.At(650, 425), 0xFFFFFF00u) << "the launch button";
  EXPECT_EQ(h.At(108, 200), 0xFFFFFF00u) << "the palette's first cell";
  EXPECT_EQ(h.At(131, 181), PartColors[0]) << "the gun in the palette";
}

struct EndCase {
  std::int32_t screen;
  // The colour laid over the whole picture, alpha in the top byte: 0xAA is two thirds opaque, 0x44
  // a little over a quarter.
  platform::Argb veil;
};

TEST_F(ScreensTest, EndScreensVeilBackgroundAndBodyAndCentreTwoYellowLines) {
  const Pixel placed = AreaPoint(h.program, 1);
  h.Drag(144, 178, placed.x, placed.y);  // a gun, not drawn on the end screens
  for (const EndCase& c : {EndCase{GameOver, 0xAAFF0000}, EndCase{MissionClear, 0x44000000}}) {
    h.program.game.ScreenState = c.screen;
    h.Frame();
    const std::string name = c.screen == GameOver ? "game over" : "mission clear";
    // Two points near opposite corners show that the veil covers the whole frame. The third lies
    // where the shipyard has its palette, so a palette still drawn would show there.
    for (const Pixel& p : {Pixel{5, 5}, Pixel{790, 590}, Pixel{150, 300}}) {
      EXPECT_TRUE(Near(h.At(p.x, p.y), Over(c.veil, BackgroundAt(p.x, p.y)), 2))
          << name << ": the veil over the background at " << p.x << "," << p.y << ": " << Hex(h.At(p.x, p.y));
    }
    // The gun was dropped at this very point, so its colour would come through the veil if parts
    // were drawn.
    EXPECT_TRUE(Near(h.At(placed.x, placed.y), Over(c.veil, BodyColor), 2))
        << name << ": the body under the veil, without its parts: " << Hex(h.At(placed.x, placed.y));
    // Pixels 603 and 604 lie on either side of the body's edge in this row, so a body shifted by a
    // single pixel fails one of the two checks.
    EXPECT_TRUE(Near(h.At(603, 483), Over(c.veil, BodyColor), 2)) << name << ": the body at its offset";
    EXPECT_TRUE(Near(h.At(604, 483), Over(c.veil, BackgroundAt(604, 483)), 2)) << name << ": no panel";

    const std::vector<Line> lines = YellowLines(h.shell.BackBuffer());
    ASSERT_EQ(lines.size(), 2u) << name << ": two lines of yellow text";
    EXPECT_GE(lines[0].top, 260) << name << ": the first line at the top of its rectangle";
    EXPECT_LE(lines[0].top, 275) << name;
    EXPECT_LT(lines[1].bottom, 380) << name << ": inside the 120-pixel rectangle";
    for (const Line& line : lines) {
      // Centring is judged from the ink, and glyphs need not fill their cells evenly, so 3 pixels
      // of slack are allowed.
      EXPECT_NEAR((line.left + line.right) / 2.0, 400.0, 3.0) << name << ": each line centred";
      EXPECT_GE(line.bottom - line.top, 20) << name << ": 36-pixel text";
    }
    if (c.screen == MissionClear) {
      EXPECT_GT(lines[1].right - lines[1].left, lines[0].right - lines[0].left) << "the second line is the longer";
    }
  }
}

TEST_F(ScreensTest, AnEndScreenArmsOneReturnThatBringsBackTheShipyardWithItsParts) {
  h.shell.StartTimerQueue();
  const Pixel placed = AreaPoint(h.program, 2);
  h.Drag(144, 254, placed.x, placed.y);
  h.program.game.ScreenState = MissionClear;
  h.Tick();
  EXPECT_TRUE(h.shell.ReturnPending());
  // The handle is kept to tell one arming from another: it must stay the same through the later
  // frames of this end screen and differ after the next one.
  const platform::TimerHandle armed = h.shell.ReturnTimer();
  EXPECT_NE(armed, 0u);
  for (int i = 0; i < 5; ++i) h.Tick();
  EXPECT_EQ(h.shell.ReturnTimer(), armed) << "later end-screen frames do not arm again";

  // The battle left its marks; the return undoes them and keeps the ship as it was built.
  h.program.game.battle.Distance = 77.0f;
  h.program.game.battle.nextMapEntry = 3;
  h.program.game.battle.Enemies[4].hitPoints = 2;
  h.program.game.ship.ShipAreas[0].hitPoints = 1;
  // Called directly instead of waiting for the timer, so the test does not depend on how long the
  // delay is.
  h.shell.ReturnToStart();
  EXPECT_EQ(h.program.game.ScreenState, Shipyard);
  EXPECT_FALSE(h.shell.ReturnPending());
  EXPECT_TRUE(h.program.game.settings.settingsLoaded);
  EXPECT_TRUE(h.boxes.empty());
  EXPECT_EQ(h.program.game.battle.Distance, 0.0f);
  EXPECT_EQ(h.program.game.battle.nextMapEntry, 0);
  EXPECT_EQ(h.program.game.battle.Enemies[4].hitPoints, 0);
  // The return has to tell damage from design: hit points go back to 10, while the part's kind and
  // place stay as the player left them.
  EXPECT_EQ(h.program.game.ship.ShipAreas[0].hitPoints, 10);
  EXPECT_EQ(h.program.game.ship.ShipAreas[2].partKind, spaceship::Shield);
  EXPECT_EQ(h.program.game.ship.ShipAreas[2].partX, static_cast<float>(placed.x));
  // The return itself is not a frame, so a tick is needed before the shipyard can be read from the
  // picture.
  h.Tick();
  EXPECT_EQ(h.At(placed.x, placed.y), PartColors[spaceship::Shield]) << "the shipyard shows the part again";

  // And the next end screen arms a new return.
  h.program.game.ScreenState = GameOver;
  h.Tick();
  EXPECT_TRUE(h.shell.ReturnPending());
  // A handle equal to the old one would mean that the first timer was still in place and no new
  // one had been armed.
  EXPECT_NE(h.shell.ReturnTimer(), armed);
}

}  // namespace
