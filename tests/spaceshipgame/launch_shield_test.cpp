// The first battle frame tests enemy shots against shield bars that no frame has built yet: the
// launch rebuilds them where the parts were dropped after the settings load.
#include "tests/spaceshipgame/spaceship_fixture.h"

namespace {

using spaceship_test::Art;
using spaceship_test::SpaceshipHarness;

TEST(LaunchShield, TheFirstFrameShieldStandsInFrontOfThePartAsDroppedInTheShipyard) {
  SpaceshipHarness h(Art::Synthetic, spaceship_test::ReadMediaFile("starshippart.txt"), "1pt\n1000,0\n",
                     "1,0,100000,5000,300\n");
  ASSERT_TRUE(h.Load());
  // A shield on the bridge (area 1, x 436 to 520): its bar, x 490 to 500, lies over the bridge.
  h.Drag(144, 254, 450, 292);
  ASSERT_EQ(h.program.game.ship.ShipAreas[1].partKind, spaceship::Shield);
  h.Down(650, 425);
  ASSERT_EQ(h.program.game.ScreenState, spaceship::Battle);
  // An enemy shot that the first frame moves into the bar.
  h.program.game.battle.EnemyShots[0] = spaceship::Shot{515.0f, 292.0f, 1, -20.0f, 0.0f, spaceship::EnemyShotColor};
  h.Frame();
  EXPECT_EQ(h.program.game.battle.EnemyShots[0].life, 0);
  EXPECT_EQ(h.program.game.ship.ShipAreas[1].hitPoints, 10) << "the shot went through the bar into the bridge";
}

}  // namespace
