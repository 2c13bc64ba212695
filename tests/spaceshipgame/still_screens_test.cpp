// A still screen (the shipyard, an end screen) is drawn once and then left alone until what it
// shows changes: its frames draw nothing, and they tell the shell so, which then puts nothing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/spaceshipgame/spaceship_fixture.h"

namespace {

using spaceship::GameOver;
using spaceship::MissionClear;
using spaceship::Shipyard;
using spaceship_test::Art;
using spaceship_test::BackgroundAt;
using spaceship_test::BodyColor;
using spaceship_test::SpaceshipHarness;

constexpr platform::Argb Mark = 0xFF123456u;  // a pixel no frame draws; a frame that draws covers it
constexpr int MarkX = 2, MarkY = 2;

// Keeps what each frame of the harness asks of the shell.
shell::FrameRequests& RecordRequests(SpaceshipHarness& h) {
  static shell::FrameRequests asked;
  asked = {};
  h.afterUpdate = [](const shell::FrameRequests& requests) { asked = requests; };
  return asked;
}

struct Step {
  const char* what;
  std::function<void(SpaceshipHarness&)> act;
  bool redraws;
};

TEST(StillScreens, AFrameDrawsOnlyWhenWhatTheScreenShowsHasChanged) {
  SpaceshipHarness h(Art::Synthetic, spaceship_test::ReadMediaFile("starshippart.txt"),
                     spaceship_test::ReadMediaFile("enemypattern.txt"), "");
  ASSERT_TRUE(h.Load());
  h.shell.StartTimerQueue();
  const shell::FrameRequests& asked = RecordRequests(h);
  const std::vector<Step> steps = {
      {"the first shipyard frame", [](SpaceshipHarness&) {}, true},
      {"the shipyard left alone", [](SpaceshipHarness&) {}, false},
      {"a move with nothing dragged", [](SpaceshipHarness& s) { s.Move(300, 300); }, false},
      {"a part picked from the palette", [](SpaceshipHarness& s) { s.Down(144, 254); }, true},
      {"the part dragged", [](SpaceshipHarness& s) { s.Move(420, 280); }, true},
      {"the part held still", [](SpaceshipHarness&) {}, false},
      {"the part dropped", [](SpaceshipHarness& s) { s.Up(420, 280); }, true},
      {"the ship changed by the rules alone", [](SpaceshipHarness& s) { s.program.game.ship.ShipAreas[0].partKind = 2; }, true},
      {"the mission-clear screen", [](SpaceshipHarness& s) { s.program.game.ScreenState = MissionClear; }, true},
      {"its later frames", [](SpaceshipHarness&) {}, false},
      {"the return", [](SpaceshipHarness& s) { s.shell.ReturnToStart(); }, true},
      {"the game-over screen", [](SpaceshipHarness& s) { s.program.game.ScreenState = GameOver; }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(h);
    {
      platform::Graphics graphics = platform::Graphics::FromImage(h.shell.BackBuffer());
      graphics.FillRectangle(platform::SolidBrush(Mark), MarkX, MarkY, 1, 1);
    }
    h.Tick();
    EXPECT_EQ(h.At(MarkX, MarkY) != Mark, step.redraws) << "drawn: " << (h.At(MarkX, MarkY) != Mark);
    EXPECT_EQ(asked.unchanged, !step.redraws) << "what the shell was told";
  }
  // Each end screen armed its return on its first frame, as before.
  EXPECT_TRUE(h.shell.ReturnPending());
  EXPECT_EQ(h.program.game.ScreenState, GameOver);
}

TEST(StillScreens, EveryBattleFrameDrawsTheBattleAndNotTheShipyard) {
  SpaceshipHarness h(Art::Synthetic);
  ASSERT_TRUE(h.Load());
  h.Down(650, 425);  // the launch button
  ASSERT_EQ(h.program.game.ScreenState, spaceship::Battle);
  const shell::FrameRequests& asked = RecordRequests(h);
  for (int frame = 0; frame < 5; ++frame) {
    {
      platform::Graphics graphics = platform::Graphics::FromImage(h.shell.BackBuffer());
      graphics.FillRectangle(platform::SolidBrush(Mark), MarkX, MarkY, 1, 1);
    }
    h.Tick();
    EXPECT_NE(h.At(MarkX, MarkY), Mark) << "battle frame " << frame << " drew nothing";
    EXPECT_FALSE(asked.unchanged);
  }
  // The game's own pictures and label font reach the battle's drawing.
  EXPECT_EQ(h.At(412, 300), BodyColor) << "the body at its offset";
  EXPECT_EQ(h.At(790, 590), BackgroundAt(790, 590));
  EXPECT_EQ(h.At(650, 425), BackgroundAt(650, 425)) << "no shipyard in the battle";
  const platform::Rect counter = pixels::InkBounds(h.shell.BackBuffer(), [](platform::Argb c) { return c == 0xFFFF0000u; });
  EXPECT_GE(counter.x, 2);
  EXPECT_GT(counter.width, 150) << "the counter's twelve digits and four characters";
}

}  // namespace
