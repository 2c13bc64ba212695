// Hits: enemy shots on shield bars and areas, ship shots on enemies, the missile's fuse and burst,
// enemies flying into the ship, and the explosions and sounds they cause.
#include <cmath>
#include <string>
#include <vector>

#include "tests/spaceshipgame/battle_fixture.h"

namespace {

using battle_test::AreaCentre;
using battle_test::BattleFixture;
using spaceship::BattleSound;

// Checks who loses hit points when shots, missiles, enemies and ship areas meet, and which
// explosions and sounds follow. The helpers run one stage of a frame each: the enemy shots, the
// ship shots, or the contacts of one area, which include its missile in flight. Tests place
// objects so that the stage's own move brings them to the distance in question, and two stages run
// in turn where the order matters. The last test lets whole frames do the work.
struct Hits : BattleFixture {
  void StepEnemyShots() {
    Step([](spaceship::BattleWorld& world) { spaceship::StepEnemyShots(world); });
  }
  void StepShipShots() {
    Step([](spaceship::BattleWorld& world) { spaceship::StepShipShots(world); });
  }
  void CheckAreaContacts(int area) {
    Step([area](spaceship::BattleWorld& world) { spaceship::CheckAreaContacts(world, area); });
  }
};

TEST_F(Hits, AnEnemyShotIsSwallowedByAShieldBarOrStrikesTheAreaItReaches) {
  // Area 0 spans x 230 to 282.5; the part of area 1 stands left of it at (240, 121.5), so a
  // shield there holds its bar over x 280 to 290.
  struct Case {
    const char* name;
    std::int32_t barKind;   // the part of area 1
    std::int32_t barHitPoints;
    float x;                // where the shot arrives, at y 121.5
    std::int32_t area0;     // area 0's hit points afterwards
    int explosions;
  };
  const Case cases[] = {
      {"in the bar only", spaceship::Shield, 10, 285, 10, 0},
      {"in the area only", spaceship::Shield, 10, 270, 9, 1},
      {"in the bar over the area", spaceship::Shield, 10, 281, 10, 0},
      {"the bar of a destroyed area", spaceship::Shield, 0, 281, 9, 1},
      {"a gun holds no bar", spaceship::Gun, 10, 281, 9, 1},
      {"beside everything", spaceship::Shield, 10, 295, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(battle_test::LongFlight, battle_test::FarEntry);
    sounds = {};
    // The bars are rebuilt last, after the part and its area's hit points are set, so that the
    // shot meets the bar belonging to this case and not one left from an earlier state.
    PlacePart(1, c.barKind, 240.0f, 121.5f);
    ship.ShipAreas[1].hitPoints = c.barHitPoints;
    spaceship::RebuildShields(ship);
    // The shot starts 20 pixels to the right and moves 20 left, so it is judged at c.x: one put at
    // 301 arrives at 281, inside both the bar and area 0, and the bar takes it.
    const spaceship::Shot& shot = PutShot(battle.EnemyShots, 5, c.x + 20.0f, 121.5f, -20.0f, 0.0f);
    StepEnemyShots();
    EXPECT_EQ(ship.ShipAreas[0].hitPoints, c.area0);
    // Only the shot at 295 meets nothing and keeps its life; a bar and an area both use it up.
    EXPECT_EQ(shot.life, c.x == 295.0f ? 1 : 0);
    EXPECT_EQ(LiveExplosions(), c.explosions);
    EXPECT_EQ(Sounds(BattleSound::Bom), static_cast<std::uint64_t>(c.explosions));
    // A shot swallowed by a bar leaves neither an explosion nor a sound, so there is no place to
    // compare.
    if (c.explosions == 0) continue;
    EXPECT_EQ(battle.Explosions[0].x, c.x) << "the explosion is where the shot struck";
    EXPECT_EQ(battle.Explosions[0].y, 121.5f);
  }
}

TEST_F(Hits, AnEnemyShotInsideTwoIntactOutlinesHitsBoth) {
  // Area 1 is given the outline block of area 0, so both areas cover the same ground and one shot
  // lies inside two outlines.
  Load(battle_test::LongFlight, battle_test::FarEntry, shipdata_test::ShipFile(1, shipdata_test::AreaBlock(0)));
  const spaceship::Point centre = AreaCentre(0);
  const spaceship::Shot& shot = PutShot(battle.EnemyShots, 0, centre.x, centre.y - 20.0f, 0.0f, 20.0f);
  StepEnemyShots();
  EXPECT_EQ(ship.ShipAreas[0].hitPoints, 9);
  EXPECT_EQ(ship.ShipAreas[1].hitPoints, 9);
  // The shot loses one life for each area it strikes and is not stopped by the first, so its life
  // goes from 1 to -1; code that tests for a used-up shot must allow for values below zero.
  EXPECT_EQ(shot.life, -1);
  EXPECT_EQ(LiveExplosions(), 2);
  EXPECT_EQ(Sounds(BattleSound::Bom), 2u);
}

TEST_F(Hits, AShipShotHitsEveryLiveEnemyNearerThan32PixelsWhereItsMoveTookIt) {
  struct Placed {
    float gap;  // right of the shot's new position
    float rise;
    std::int32_t hitPoints;
  };
  struct Case {
    const char* name;
    std::vector<Placed> enemies;
    std::vector<std::int32_t> after;  // their hit points afterwards
  };
  // The shot moves from x 375 to 400 before it is tested, and gaps count from there. At 31 pixels
  // an enemy is hit, at 32 it is not; with two in reach, both lose a point.
  const Case cases[] = {
      {"31 pixels", {{31, 0, 2}}, {1}},
      {"32 pixels", {{32, 0, 2}}, {2}},
      {"two within reach", {{20, 0, 2}, {0, 31, 5}}, {1, 4}},
      {"the dead are not hit", {{5, 0, 0}, {40, 0, 2}}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Old enemies, explosions and sounds are cleared because the checks count explosions from slot
    // 0 and sounds from none.
    battle.Enemies.fill(spaceship::Enemy{});
    battle.Explosions.fill(shell::Particle{});
    sounds = {};
    for (std::size_t k = 0; k < c.enemies.size(); ++k) {
      // Overwrites the hit points that come with the kind, so that a case can also place a dead
      // enemy in a slot before a live one.
      PutEnemy(static_cast<int>(k), 2, 400.0f + c.enemies[k].gap, 300.0f - c.enemies[k].rise).hitPoints =
          c.enemies[k].hitPoints;
    }
    PutShot(battle.ShipShots, 0, 375.0f, 300.0f, 25.0f, 0.0f, spaceship::GunShotColor);
    StepShipShots();
    int hits = 0;
    for (std::size_t k = 0; k < c.enemies.size(); ++k) {
      const spaceship::Enemy& enemy = battle.Enemies[k];
      EXPECT_EQ(enemy.hitPoints, c.after[k]) << "enemy " << k;
      if (enemy.hitPoints == c.enemies[k].hitPoints) continue;
      // Explosions fill the emptied table in the order of the hits, so the number of hits so far
      // is the slot of the next one.
      const shell::Particle& explosion = battle.Explosions[static_cast<std::size_t>(hits)];
      EXPECT_EQ(explosion.x, enemy.x) << "the explosion is at the enemy's centre";
      EXPECT_EQ(explosion.y, enemy.y);
      ++hits;
    }
    EXPECT_EQ(LiveExplosions(), hits);
    EXPECT_EQ(Sounds(BattleSound::Clash), static_cast<std::uint64_t>(hits));
    // One life is lost for each enemy hit: 0 after one hit, -1 after two.
    EXPECT_EQ(battle.ShipShots[0].life, 1 - hits);
  }
}

TEST_F(Hits, AHitCountsAlsoWhenEveryExplosionIsInUse) {
  // Each explosion gets its own y, 100 plus its slot, so a replaced one would show: slot 14 must
  // still hold 114.
  for (int e = 0; e < spaceship::ExplosionSlots; ++e) spaceship::SpawnExplosion(battle, 100.0f, 100.0f + e);
  PutEnemy(0, 0, 410.0f, 300.0f);
  PutShot(battle.ShipShots, 0, 375.0f, 300.0f, 25.0f, 0.0f, spaceship::GunShotColor);
  StepShipShots();
  EXPECT_EQ(battle.Enemies[0].hitPoints, 1);
  EXPECT_EQ(Sounds(BattleSound::Clash), 1u);
  EXPECT_EQ(battle.Explosions[14].y, 114.0f) << "no explosion was replaced";
}

TEST_F(Hits, AMissileBurstsIntoSixCyanShotsNearerThan62PixelsToALiveEnemy) {
  struct Case {
    float gap;
    std::int32_t hitPoints;
    bool bursts;
  };
  // The limit is strict, 61 bursting and 62 not, and an enemy without hit points does not set the
  // missile off even at 10 pixels.
  for (const Case c : {Case{61, 3, true}, Case{62, 3, false}, Case{10, 0, false}}) {
    SCOPED_TRACE(::testing::Message() << c.gap << " pixels from an enemy of " << c.hitPoints << " hit points");
    battle.ShipShots.fill(spaceship::Shot{});
    spaceship::ShipArea& launcher = PlacePart(2, spaceship::Missile, 300.0f, 200.0f);
    // The missile is put into flight by hand, with no launch, so its place at the test is exactly
    // (400, 300).
    launcher.missileFlying = 1;
    launcher.missileX = 400.0f;
    launcher.missileY = 300.0f;
    PutEnemy(0, 1, 400.0f, 300.0f - c.gap).hitPoints = c.hitPoints;
    CheckAreaContacts(2);
    EXPECT_EQ(launcher.missileFlying, c.bursts ? 0 : 1);
    ASSERT_EQ(Live(battle.ShipShots), c.bursts ? 6 : 0);
    if (!c.bursts) continue;
    for (int i = 0; i < 6; ++i) {
      const spaceship::Shot& shot = battle.ShipShots[i];
      // Six shots leave 60 degrees apart at 25 pixels a frame, the first to the left as (-25, 0)
      // and shot 3, at 180 degrees, to the right as (25, 0). They go into the ship's own shot
      // table, so they hit enemies as gun shots do.
      const double angle = 60.0 * i * std::acos(-1.0) / 180.0;
      EXPECT_EQ(shot.x, 400.0f);
      EXPECT_EQ(shot.y, 300.0f);
      EXPECT_NEAR(shot.dx, -25.0 * std::cos(angle), 1e-4) << "shot " << i;
      EXPECT_NEAR(shot.dy, -25.0 * std::sin(angle), 1e-4) << "shot " << i;
      EXPECT_EQ(shot.color, spaceship::BurstShotColor);
    }
  }
}

TEST_F(Hits, TheBurstsShotsHitInTheSameFrame) {
  spaceship::ShipArea& launcher = PlacePart(2, spaceship::Missile, 300.0f, 200.0f);
  launcher.missileFlying = 1;
  launcher.missileX = 400.0f;
  launcher.missileY = 300.0f;
  // The shot fired at 180 degrees flies to the right, to 25 pixels from the enemy.
  spaceship::Enemy& enemy = PutEnemy(0, 1, 450.0f, 300.0f);
  // The contacts must run before the ship shots. The missile, 50 pixels away, bursts first; then
  // shot 3 moves from 400 to 425 and hits at 25 pixels. The other five stay 32 pixels or more
  // away, so the enemy loses one point only.
  CheckAreaContacts(2);
  StepShipShots();
  EXPECT_EQ(enemy.hitPoints, 2);
  EXPECT_EQ(Sounds(BattleSound::Clash), 1u);
}

TEST_F(Hits, EnemiesInsideAnAreasOutlineCostItOneHitPointEachPerFrame) {
  struct Case {
    const char* name;
    std::int32_t areaHitPoints;
    int enemies;  // kind 0, 2 hit points each, at the area's centre
    int frames;
    std::int32_t areaAfter, enemyAfter;
  };
  // A contact costs both sides one point, so a kind 0 enemy lasts two frames and takes two points
  // from the area. The area's hit points are looked at once, before its enemies are gone through:
  // with 1 left, three enemies still take it to -2. An area already at 0 neither loses points nor
  // harms the enemy.
  const Case cases[] = {
      {"one enemy for one frame", 10, 1, 1, 9, 1},
      {"one enemy for two frames dies", 10, 1, 2, 8, 0},
      {"and costs nothing more", 10, 1, 3, 8, 0},
      {"three enemies in one frame", 10, 3, 1, 7, 1},
      {"the area's hit points are tested once", 1, 3, 1, -2, 1},
      {"a destroyed area", 0, 1, 1, 0, 2},
  };
  const spaceship::Point centre = AreaCentre(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(battle_test::LongFlight, battle_test::FarEntry);
    sounds = {};
    ship.ShipAreas[4].hitPoints = c.areaHitPoints;
    // The enemies stand a pixel apart, all well inside the outline.
    for (int k = 0; k < c.enemies; ++k) PutEnemy(k, 0, centre.x, centre.y + static_cast<float>(k));
    for (int f = 0; f < c.frames; ++f) CheckAreaContacts(4);
    EXPECT_EQ(ship.ShipAreas[4].hitPoints, c.areaAfter);
    for (int k = 0; k < c.enemies; ++k) EXPECT_EQ(battle.Enemies[k].hitPoints, c.enemyAfter) << "enemy " << k;
    EXPECT_EQ(LiveExplosions(), c.areaHitPoints > 0 ? c.areaHitPoints - c.areaAfter : 0);
    EXPECT_EQ(sounds.requests, (std::array<std::uint64_t, spaceship::BattleSoundCount>{})) << "contacts are silent";
  }
}

TEST_F(Hits, AKindZeroEnemyFlyingIntoTheShipDiesInItsSecondFrameThereAndCostsTheAreaTwo) {
  // Pattern 0 flies it straight left, 10 pixels a frame, into area 4 (x 230 to 282.5).
  const spaceship::Point centre = AreaCentre(4);
  PutEnemy(0, 0, 300.0f, centre.y);
  // The enemy goes from 300 to 290, then to 280, which is inside the area, and then to 270. Its
  // two contacts are over by the fourth frame, leaving the area at 10 - 2 = 8.
  for (int frame = 1; frame <= 4; ++frame) Frame();
  EXPECT_EQ(battle.Enemies[0].hitPoints, 0);
  EXPECT_EQ(ship.ShipAreas[4].hitPoints, 8);
  EXPECT_EQ(battle.tally.enemiesDestroyed, 1u);
}

}  // namespace
