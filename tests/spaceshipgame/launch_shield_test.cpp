// The first battle frame tests enemy shots against shield bars that no frame has built yet: the
// launch rebuilds them where the parts now stand.
#include "tests/spaceshipgame/battle_fixture.h"

namespace {

using battle_test::BattleFixture;

struct LaunchShield : BattleFixture {};

// Start-up loaded the settings while every part stood at (0, 0); the shipyard placed the shield after.
TEST_F(LaunchShield, TheFirstFrameShieldStandsInFrontOfItsPartAsPlacedInTheShipyard) {
  PlacePart(1, spaceship::Shield, 240.0f, 121.5f);
  spaceship::RebuildShields(ship);
  // Inside area 0 and inside the bar at x 280 to 290.
  PutShot(battle.EnemyShots, 0, 301.0f, 121.5f, -20.0f, 0.0f);
  Frame();
  EXPECT_EQ(ship.ShipAreas[0].hitPoints, 10) << "the shot went through the bar";
  EXPECT_EQ(Sounds(spaceship::BattleSound::Bom), 0u);
}

}  // namespace
