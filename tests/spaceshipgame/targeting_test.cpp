// Each area's target: the live enemy nearest its part's anchor, by single-precision squared distance.
#include <vector>

#include "tests/spaceshipgame/battle_fixture.h"

namespace {

using battle_test::BattleFixture;

struct Targeting : BattleFixture {};

TEST_F(Targeting, AnAreaTargetsTheNearestLiveEnemyAndTiesGoToTheLowerSlot) {
  struct Placed {
    int slot;
    float x, y;
    std::int32_t hitPoints;
  };
  struct Case {
    const char* name;
    std::vector<Placed> enemies;
    std::int32_t index;
    float distSq;
  };
  const Case cases[] = {
      {"the nearest of three", {{0, 500, 300, 2}, {1, 300, 350, 2}, {2, 290, 300, 2}}, 2, 100.0f},
      {"equally near: the lower slot", {{3, 310, 300, 2}, {1, 300, 310, 2}, {2, 290, 300, 2}}, 1, 100.0f},
      {"far off the screen", {{4, -5000, 300, 3}}, 4, 28090000.0f},
      {"the dead are no targets", {{0, 301, 300, 0}, {1, 400, 300, -1}, {2, 400, 400, 1}}, 2, 20000.0f},
      // 4096² + 1.75² = 16777219.0625 rounds to 16777220, as 4096² + 2² is: a tie that slot 5 wins.
      {"single precision decides", {{5, 4396, 302, 2}, {6, 4396, 301.75f, 2}}, 5, 16777220.0f},
      {"no enemy", {}, -1, spaceship::NoTargetDistance},
  };
  PlacePart(0, spaceship::Gun, 300.0f, 300.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    battle.Enemies.fill(spaceship::Enemy{});
    for (const Placed& p : c.enemies) PutEnemy(p.slot, 1, p.x, p.y).hitPoints = p.hitPoints;
    const spaceship::AreaTarget target = spaceship::FindTarget(ship, battle, 0);
    EXPECT_EQ(target.targetIndex, c.index);
    EXPECT_EQ(target.targetDistSq, c.distSq);
  }
}

TEST_F(Targeting, AnAreaWithoutAPartOrDestroyedHasNoTarget) {
  PutEnemy(0, 1, 310.0f, 300.0f);
  PlacePart(1, spaceship::Shield, 300.0f, 300.0f);
  ship.ShipAreas[1].hitPoints = 0;
  for (int area : {0, 1}) {
    const spaceship::AreaTarget target = spaceship::FindTarget(ship, battle, area);
    EXPECT_EQ(target.targetIndex, -1) << "area " << area;
    EXPECT_EQ(target.targetDistSq, spaceship::NoTargetDistance) << "area " << area;
  }
}

// The frame targets the enemies where their step has just put them: 4 pixels nearer for kind 1.
TEST_F(Targeting, AGunFiresAtAnEnemyThatItsMoveBringsWithin200Pixels) {
  struct Case {
    float startGap;  // before the enemy's move
    bool fires;
  };
  for (const Case c : {Case{203.0f, true}, Case{204.0f, false}}) {
    SCOPED_TRACE(c.startGap);
    Load(battle_test::LongFlight, battle_test::FarEntry);
    PlacePart(0, spaceship::Gun, 400.0f, 500.0f);
    PutEnemy(0, 1, 400.0f + c.startGap, 500.0f);
    frameCount = 4;  // the next frame is a gun frame
    Frame();
    EXPECT_EQ(Live(battle.ShipShots), c.fires ? 1 : 0);
    EXPECT_EQ(Sounds(spaceship::BattleSound::Fire), c.fires ? 1u : 0u);
    sounds = {};
  }
}

}  // namespace
