// The game's native drawing objects over a whole run: start-up, a shipyard build, battles to their
// end screens and back, teardown.
#include "spaceshipgame/spaceship_game.h"
#include "tests/live_objects.h"
#include "tests/spaceshipgame/spaceship_fixture.h"

namespace {

using spaceship_test::SpaceshipHarness;

TEST(SpaceshipLiveObjects, NoneGrowOverBattlesAndNoneOutliveTheTeardown) {
  live_objects::ExpectAllReleasedAfter([] {
    SpaceshipHarness h;
    ASSERT_TRUE(h.Load());
    // Each end screen once: their texts load at their first frame, and a battle below may end
    // either way only after the frames that warm the caches.
    for (const std::int32_t screen : {spaceship::GameOver, spaceship::MissionClear}) {
      h.program.game.ScreenState = screen;
      h.Tick();
    }
    h.shell.ReturnToStart();
    // A gun, a shield and a missile launcher, dragged from their palette cells into three areas.
    const int paletteY[3] = {178, 254, 330};
    for (int kind = 0; kind < 3; ++kind) {
      const spaceship_test::Pixel to = spaceship_test::AreaPoint(h.program, kind);
      h.Drag(144, paletteY[kind], to.x, to.y);
    }
    live_objects::ExpectFlatOverFrames(200, 600, [&h](int frame) {
      if (h.program.game.ScreenState == spaceship::Shipyard) {
        h.Move(100 + frame % 600, 300);
        h.Down(650, 425);  // launch
      }
      h.Tick();
      if (h.shell.ReturnPending() && frame % 50 == 0) h.shell.ReturnToStart();
    });
    // Teardown's program steps; the shell's back buffer and images go with the harness.
    spaceship::SpaceshipStop(h.program, shell::StopStep::AfterImages);
    spaceship::SpaceshipStop(h.program, shell::StopStep::Last);
  });
}

}  // namespace
