// Enemies: creation from a map entry, the three kinds' flight and fire, their patterns, their drawing.
#include <cmath>
#include <array>
#include <string>
#include <vector>

#include "tests/spaceshipgame/battle_fixture.h"

namespace {

using battle_test::BattleFixture;
using battle_test::EnemyColors;

// Puts enemies into battle slots, advances them one step or one whole frame, and compares the
// battle state, the requested sounds and the drawn pixels with worked values. StepSlot runs
// StepEnemy on a single slot, so a test sees that enemy's move, fire and drawing apart from the
// rest of the frame; the lifetime test runs Frame instead, because it also needs the map entry and
// the change of screen. Moves happen before the checks on position, so the tests set an enemy back
// by one move and state their limits for where it arrives.
struct Enemies : BattleFixture {
  void StepSlot(int slot) {
    Step([slot](spaceship::BattleWorld& world) {
      spaceship::StepEnemy(world, slot);
    });
  }
  // Counts any pixel that differs from the background, so it holds only after a lone step, where
  // nothing but the enemy is drawn.
  bool EnemyDrawn() const {
    return pixels::InkBounds(backBuffer, [](platform::Argb c) { return c != battle_test::BackColor; }).width > 0;
  }
  // In a whole frame, where the counter and the backdrop are drawn too.
  bool EnemySpriteShown(std::int32_t kind) const {
    // Looks for the kind's exact colour instead, which the other things drawn in a whole frame do
    // not upset; kind must be a valid index into EnemyColors.
    return pixels::InkBounds(backBuffer, [kind](platform::Argb c) { return c == EnemyColors[kind]; }).width > 0;
  }
  // Puts the enemy where its move of this speed along its heading ends exactly at (x, y).
  static void PlaceForMove(spaceship::Enemy& enemy, float x, float y, float speed) {
    // Heading 0 points left, so the unturned move is (-speed, 0); RotateVector turns it in place,
    // and 90 degrees makes it point up, towards smaller y.
    float vx = -speed, vy = 0.0f;
    spaceship::RotateVector(vx, vy, enemy.angle);
    enemy.x = x - vx;
    enemy.y = y - vy;
    // Subtracting the move and adding it again can round to a float beside the target. The start
    // is nudged by one representable value at a time, at most 64 times, until the sum is exactly
    // x; limits that are strict need this, and the caller asserts the arrival.
    for (int i = 0; i < 64 && enemy.x + vx != x; ++i) enemy.x = std::nextafter(enemy.x, enemy.x + vx < x ? 1e9f : -1e9f);
    for (int i = 0; i < 64 && enemy.y + vy != y; ++i) enemy.y = std::nextafter(enemy.y, enemy.y + vy < y ? 1e9f : -1e9f);
  }
};

TEST_F(Enemies, AnEntryTakesTheFirstFreeSlotWithItsKindsHitPointsAndTheFirstStep) {
  Load("2pt\n7,30\n5,-45\n", battle_test::FarEntry);
  struct Case {
    std::int32_t kind;
    std::int32_t hitPoints;  // 0: nothing appears
  };
  for (const Case c : {Case{0, 2}, Case{1, 3}, Case{2, 5}, Case{3, 0}, Case{-1, 0}}) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    // Empties the table and then occupies slot 0, so that in each case slot 1 is the first free
    // one.
    battle.Enemies.fill(spaceship::Enemy{});
    PutEnemy(0, 2, 5000.0f, 100.0f);
    spaceship::BattleWorld world = World();
    spaceship::SpawnEnemy(world, spaceship::MapEntry{c.kind, 0, 0.0f, 820.0f, 150.0f});
    const spaceship::Enemy& enemy = battle.Enemies[1];
    EXPECT_EQ(enemy.hitPoints, c.hitPoints);
    // Kinds 3 and -1 leave the slot empty, so there is no position or pattern step to compare.
    if (c.hitPoints == 0) continue;
    EXPECT_EQ(enemy.kind, c.kind);
    EXPECT_EQ(enemy.x, 820.0f);
    EXPECT_EQ(enemy.y, 150.0f);
    EXPECT_EQ(enemy.angle, 30.0f);
    EXPECT_EQ(enemy.framesLeft, 7);
  }
}

// The cases fit one rule: the way still to go to the point, measured along the travel, must be
// positive. Flying left by (-10, 0), an enemy at x 413 has (412 - 413) * -10 = 10 and fires; at
// 412 the product is 0 and at 411 it is -10, and both stay silent. Frames 15, 30 and 45 are
// multiples of 15, frame 31 is not.
TEST_F(Enemies, KindsZeroAndTwoFireAlongTheirHeadingOnEvery15thFrameWhileHeadingForTheShip) {
  struct Case {
    const char* name;
    std::int32_t kind;
    float x, y, angle;  // after its move of 10 pixels
    std::uint32_t frame;
    bool fires;
  };
  const Case cases[] = {
      {"past x 412 to its right", 0, 413, 292, 0, 30, true},
      {"at x 412: c is 0", 0, 412, 292, 0, 30, false},
      {"past x 412 to its left", 0, 411, 292, 0, 30, false},
      {"kind 2 to its right", 2, 413, 100, 0, 45, true},
      {"not a 15th frame", 0, 413, 292, 0, 31, false},
      {"below the point, climbing", 0, 412, 500, 90, 15, true},
      {"above the point, climbing", 0, 412, 100, 90, 15, false},
      {"left of it, flying right", 2, 100, 292, 180, 15, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    battle.EnemyShots.fill(spaceship::Shot{});
    sounds = {};
    // The same turned move of 10 pixels serves twice: it sets the enemy back so that the step ends
    // at the case's position, and doubled it is the shot's expected velocity, so (-10, 0) gives
    // (-20, 0).
    float vx = -10.0f, vy = 0.0f;
    spaceship::RotateVector(vx, vy, c.angle);
    PutEnemy(0, c.kind, c.x - vx, c.y - vy, c.angle);
    frameCount = c.frame;
    StepSlot(0);
    ASSERT_NEAR(battle.Enemies[0].x, c.x, 1e-3);
    ASSERT_NEAR(battle.Enemies[0].y, c.y, 1e-3);
    EXPECT_EQ(Sounds(spaceship::BattleSound::Power), c.fires ? 1u : 0u);
    const spaceship::Shot& shot = battle.EnemyShots[0];
    ASSERT_EQ(shot.life, c.fires ? 1 : 0);
    if (!c.fires) continue;
    EXPECT_EQ(shot.x, battle.Enemies[0].x);
    EXPECT_EQ(shot.y, battle.Enemies[0].y);
    EXPECT_NEAR(shot.dx, 2.0f * vx, 1e-4) << "twice the enemy's speed, along its travel";
    EXPECT_NEAR(shot.dy, 2.0f * vy, 1e-4);
    EXPECT_EQ(shot.color, spaceship::EnemyShotColor);
  }
}

// Fills the whole shot table first. The enemy still fires on frame 15, heading left from x 600, so
// the sound is requested, while the table and the tally of enemy shots stay as they were.
TEST_F(Enemies, AFiringEnemyPlaysItsSoundAlsoWhenEveryEnemyShotIsInFlight) {
  for (int s = 0; s < spaceship::ShotSlots; ++s) PutShot(battle.EnemyShots, s, 700.0f, 10.0f * s, 0.0f, 0.0f);
  PutEnemy(0, 0, 600.0f, 292.0f);
  frameCount = 15;
  StepSlot(0);
  EXPECT_EQ(Sounds(spaceship::BattleSound::Power), 1u);
  EXPECT_EQ(battle.EnemyShots[19].x, 700.0f) << "no shot was replaced";
  EXPECT_EQ(battle.tally.enemyShots, 0u);
}

TEST_F(Enemies, KindOneBurstsIntoEightShotsCloserThan120PixelsToAnIntactAreasCentre) {
  const spaceship::Point centre = battle_test::AreaCentre(0);
  for (const float gap : {119.0f, 120.0f}) {
    SCOPED_TRACE(gap);
    battle.EnemyShots.fill(spaceship::Shot{});
    // Kind 1 moves 4 pixels left in its step, so it starts 4 further right and is tested at the
    // gap itself: 119 bursts, 120 does not.
    PutEnemy(0, 1, centre.x + gap + 4.0f, centre.y);
    StepSlot(0);
    const bool bursts = gap < 120.0f;
    ASSERT_EQ(battle.Enemies[0].x, centre.x + gap);
    EXPECT_EQ(battle.Enemies[0].hitPoints, bursts ? 0 : 3);
    EXPECT_EQ(Live(battle.EnemyShots), bursts ? 8 : 0);
    EXPECT_TRUE(EnemyDrawn()) << "an enemy is drawn in the frame that ends it";
    if (!bursts) continue;
    for (int i = 0; i < 8; ++i) {
      const spaceship::Shot& shot = battle.EnemyShots[i];
      // Shots leave 45 degrees apart at 20 pixels a frame, beginning to the left: shot 0 has (-20,
      // 0), shot 2 at 90 degrees has (0, -20). The arc cosine of -1 is pi, for the change to
      // radians.
      const double angle = 45.0 * i * std::acos(-1.0) / 180.0;
      EXPECT_EQ(shot.x, centre.x + gap);
      EXPECT_NEAR(shot.dx, -20.0 * std::cos(angle), 1e-4) << "shot " << i;
      EXPECT_NEAR(shot.dy, -20.0 * std::sin(angle), 1e-4) << "shot " << i;
    }
  }
  // A burst ends the enemy by itself: neither gap may have left an explosion or requested a sound.
  EXPECT_EQ(LiveExplosions(), 0);
  EXPECT_EQ(sounds.requests, (std::array<std::uint64_t, spaceship::BattleSoundCount>{}));
}

TEST_F(Enemies, KindOneBurstsOnceForEveryIntactAreaNearItAsFarAsTheTableHasRoom) {
  // At the centre of area 1: areas 0 to 3 are nearer than 120 pixels, area 4 exactly 120.
  struct Case {
    std::vector<int> destroyed;
    int shots;
  };
  // Each intact area in reach asks for 8 shots. Four areas ask for 32 and three for 24, both cut
  // to the 20 the table holds; area 1 alone gives 8. With areas 0 to 3 destroyed only area 4 is
  // left, at exactly 120 pixels, so the enemy lives on.
  const Case cases[] = {{{}, 20}, {{3}, 20}, {{0, 2, 3}, 8}, {{0, 1, 2, 3}, 0}};
  const spaceship::Point centre = battle_test::AreaCentre(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.destroyed));
    // Loads afresh for each case, since the one before leaves shots in the table and areas at
    // zero.
    Load(battle_test::LongFlight, battle_test::FarEntry);
    for (int area : c.destroyed) ship.ShipAreas[area].hitPoints = 0;
    PutEnemy(0, 1, centre.x + 4.0f, centre.y);
    StepSlot(0);
    EXPECT_EQ(Live(battle.EnemyShots), c.shots);
    EXPECT_EQ(battle.Enemies[0].hitPoints, c.shots > 0 ? 0 : 3);
  }
}

TEST_F(Enemies, AnEnemyOfTwoFiveFrameStepsLivesExactlyTenFramesAndLeavesWithoutExplosion) {
  Load("2pt\n5,0\n5,90\n", "1,0,0,600,300\n");
  for (int frame = 1; frame <= 10; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    Frame();
    const spaceship::Enemy& enemy = battle.Enemies[0];
    // The second step's heading (up) takes effect in the frame after the first step ran out.
    const float x = 600.0f - 4.0f * static_cast<float>(std::min(frame, 5));
    const float y = 300.0f - 4.0f * static_cast<float>(std::max(frame - 5, 0));
    EXPECT_NEAR(enemy.x, x, 1e-3);
    EXPECT_NEAR(enemy.y, y, 1e-3);
    // The hit points drop to 0 in frame 10 itself, yet the sprite is still drawn in it and the
    // screen is still Battle; only the eleventh frame moves on to MissionClear.
    EXPECT_EQ(enemy.hitPoints, frame < 10 ? 3 : 0);
    EXPECT_TRUE(EnemySpriteShown(1));
    EXPECT_EQ(screen, spaceship::Battle);
  }
  EXPECT_EQ(LiveExplosions(), 0);
  Frame();
  EXPECT_FALSE(EnemySpriteShown(1));
  EXPECT_EQ(screen, spaceship::MissionClear);
}

TEST_F(Enemies, AnEnemyIsDrawnOnlyStrictlyInsideSixteenPixelsAroundTheScreen) {
  struct Case {
    float x, y;  // after its move
    bool drawn;
  };
  // Turned by 45 degrees its corners reach 22 pixels out, so one at -16 would show if it were drawn.
  const Case cases[] = {
      {-15.9f, 300, true}, {-16, 300, false}, {815.9f, 300, true}, {816, 300, false},
      {400, -15.9f, true}, {400, -16, false}, {400, 615.9f, true}, {400, 616, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    // The position is a placeholder, but the angle must be set here because PlaceForMove reads it
    // from the enemy.
    PutEnemy(0, 1, 0.0f, 0.0f, 45.0f);
    PlaceForMove(battle.Enemies[0], c.x, c.y, 4.0f);
    StepSlot(0);
    ASSERT_EQ(battle.Enemies[0].x, c.x);
    ASSERT_EQ(battle.Enemies[0].y, c.y);
    EXPECT_EQ(EnemyDrawn(), c.drawn);
    EXPECT_EQ(battle.Enemies[0].hitPoints, 3) << "off the screen it lives on";
  }
}

TEST_F(Enemies, AnEnemysSpriteCornerIsItsCentreLessSixteenTruncatedInDoublePrecision) {
  struct Case {
    float x;
    int right;  // its last column on the screen
  };
  // Truncation goes towards zero: 10.5 - 16 = -5.5 becomes -5, and 32 columns from there end at
  // 26, where rounding down would end at 25. The left edge is off the screen, so the last column
  // is the one that can be measured.
  for (const Case c : {Case{10.5f, 26}, Case{0.5f, 16}}) {
    SCOPED_TRACE(c.x);
    PutEnemy(0, 1, c.x + 4.0f, 300.0f);
    StepSlot(0);
    const platform::Rect sprite = pixels::InkBounds(backBuffer, [](platform::Argb p) { return p != battle_test::BackColor; });
    EXPECT_EQ(sprite.x + sprite.width - 1, c.right);
  }
}

TEST_F(Enemies, AnEnemyIsDrawnTurnedByItsHeadingAboutItsCentre) {
  struct Case {
    float angle;
    float noseX, noseY;  // where its nose lies from its centre
  };
  const Case cases[] = {{0, -12, 0}, {90, 0, -12}, {-90, 0, 12}, {180, 12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    PutEnemy(0, 2, 400.0f, 300.0f, c.angle);
    StepSlot(0);
    // Read after the step, so the expected places count from where the enemy was drawn, not from
    // (400, 300).
    const spaceship::Enemy& enemy = battle.Enemies[0];
    // Picks out the nose by its strong green, apart from the body colour.
    const platform::Rect nose = pixels::InkBounds(backBuffer, [](platform::Argb p) {
      return pixels::G(p) > 200 && pixels::R(p) < 60 && pixels::B(p) < 60;
    });
    ASSERT_GT(nose.width, 0);
    EXPECT_NEAR(nose.x + nose.width / 2.0, enemy.x + c.noseX, 2.0);
    EXPECT_NEAR(nose.y + nose.height / 2.0, enemy.y + c.noseY, 2.0);
    const platform::Rect body = Ink(EnemyColors[2]);
    EXPECT_NEAR(body.x + body.width / 2.0, enemy.x - c.noseX / 3.0, 2.0) << "the body lies behind the nose";
    EXPECT_NEAR(body.y + body.height / 2.0, enemy.y - c.noseY / 3.0, 2.0);
  }
}

}  // namespace
