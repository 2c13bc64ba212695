// The ship's parts and the shots: creation and flight of a shot, the Gun, the Shield, the Missile.
#include <cmath>
#include <string>

#include "tests/spaceshipgame/battle_fixture.h"

namespace {

using battle_test::BackColor;
using battle_test::BattleFixture;
using battle_test::Over;
using battle_test::PartColors;
using spaceship::AreaTarget;

// Steps a single part or shot without the rest of the battle frame, so a test sets the frame
// count, enemies and targets itself and then reads fields, sounds and pixels.
struct Weapons : BattleFixture {
  // Takes the target from the caller, which lets a test pass one that FindTarget would not give,
  // such as an enemy already dead.
  void StepArea(int area, const AreaTarget& target) {
    Step([area, target](spaceship::BattleWorld& world) {
      spaceship::StepPart(world, area, target);
    });
  }
  // StepPart with the target the frame would choose from the enemies as they are.
  void StepArea(int area) { StepArea(area, spaceship::FindTarget(ship, battle, area)); }
  // Looks for the sprites' own colours; a shield's bar has others and needs its own pixel check.
  bool PartDrawn() const {
    return pixels::InkBounds(backBuffer, [](platform::Argb c) {
             return c == battle_test::NoseColor || c == PartColors[0] || c == PartColors[1] || c == PartColors[2];
           }).width > 0;
  }
};

TEST_F(Weapons, AShotTakesTheFirstFreeSlotAndFliesTowardItsAnglePlus180) {
  struct Case {
    float angle, speed;
    float dx, dy;
  };
  // The components are the speed times the cosine and sine of angle + 180, with y growing
  // downward: 45 at speed 25 gives 25 * cos 225 = -17.67767, and the same for the sine.
  const Case cases[] = {
      {0, 20, -20, 0}, {90, 20, 0, -20}, {180, 20, 20, 0}, {-180, 25, 25, 0}, {45, 25, -17.67767f, -17.67767f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    battle.ShipShots.fill(spaceship::Shot{});
    PutShot(battle.ShipShots, 0, 1.0f, 1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(spaceship::SpawnShot(battle.ShipShots, 300.0f, 200.0f, c.angle, 0xFF123456, c.speed));
    const spaceship::Shot& shot = battle.ShipShots[1];
    EXPECT_EQ(shot.life, 1);
    EXPECT_EQ(shot.x, 300.0f);
    EXPECT_EQ(shot.y, 200.0f);
    EXPECT_NEAR(shot.dx, c.dx, 1e-4);
    EXPECT_NEAR(shot.dy, c.dy, 1e-4);
    EXPECT_EQ(shot.color, 0xFF123456u);
  }
  // Slots 0 and 1 still hold shots from the last case; filling the rest leaves no free slot, and
  // SpawnShot must then return false.
  for (int s = 2; s < spaceship::ShotSlots; ++s) PutShot(battle.ShipShots, s, 1.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_FALSE(spaceship::SpawnShot(battle.ShipShots, 300.0f, 200.0f, 0.0f, 0xFF123456, 25.0f));
}

TEST_F(Weapons, AShotIsRetiredOnlyBeyondTheEdgesOfTheScreen) {
  struct Case {
    float x, y;  // after its move
    bool stays;
  };
  const Case cases[] = {
      {800, 300, true},   {800.5f, 300, false}, {0, 300, true},   {-0.5f, 300, false},
      {400, 600, true},   {400, 600.5f, false}, {400, 0, true},   {400, -0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    // Starts half a pixel short on both axes, so the step lands exactly on the case's point: the
    // edge is tested after the move, and 800 stays while 800.5 goes.
    PutShot(battle.EnemyShots, 3, c.x - 0.5f, c.y - 0.5f, 0.5f, 0.5f);
    Step([](spaceship::BattleWorld& world) {
      world.battle.marks.enemyShotShown[3] = spaceship::StepShot(world.battle.EnemyShots, 3);
    });
    EXPECT_EQ(battle.EnemyShots[3].life, c.stays ? 1 : 0);
    EXPECT_EQ(Ink(spaceship::EnemyShotColor).width > 0, c.stays);
  }
}

TEST_F(Weapons, AShotIsADiscOfDiameterSixOnItsCentre) {
  PutShot(battle.ShipShots, 0, 375.0f, 280.0f, 25.0f, 20.0f, spaceship::GunShotColor);
  Step([](spaceship::BattleWorld& world) {
    world.battle.marks.shipShotShown[0] = spaceship::StepShot(world.battle.ShipShots, 0);
  });
  const platform::Rect disc = Ink(spaceship::GunShotColor);
  EXPECT_NEAR(disc.x + disc.width / 2.0, 400.0, 0.5);
  EXPECT_NEAR(disc.y + disc.height / 2.0, 300.0, 0.5);
  EXPECT_NEAR(disc.width, 6, 1);
  EXPECT_NEAR(disc.height, 6, 1);
}

TEST_F(Weapons, AGunFiresOnEveryFifthFrameAtATargetNearerThan200Pixels) {
  struct Case {
    float gap;  // straight below the gun
    std::uint32_t frame;
    bool turns, fires;
  };
  // The range is strict: 199 pixels is a squared distance of 39601, below 40000, while 200 reaches
  // 40000 and does not even turn the gun. Frame 11 shows that turning does not wait for a firing
  // frame.
  const Case cases[] = {{199, 10, true, true}, {199, 11, true, false}, {200, 10, false, false}, {20, 5, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.gap << " pixels, frame " << c.frame);
    Load(battle_test::LongFlight, battle_test::FarEntry);
    sounds = {};
    spaceship::ShipArea& gun = PlacePart(2, spaceship::Gun, 400.0f, 200.0f);
    PutEnemy(4, 1, 400.0f, 200.0f + c.gap);
    frameCount = c.frame;
    StepArea(2);
    EXPECT_EQ(gun.aimAngle, c.turns ? 90.04564666748047f : 0.0f);
    EXPECT_EQ(Sounds(spaceship::BattleSound::Fire), c.fires ? 1u : 0u);
    ASSERT_EQ(Live(battle.ShipShots), c.fires ? 1 : 0);
    if (!c.fires) continue;
    const spaceship::Shot& shot = battle.ShipShots[0];
    EXPECT_EQ(shot.x, 400.0f);
    EXPECT_EQ(shot.y, 200.0f);
    // SpawnShot sends a shot half a turn from the angle it gets, so the gun must pass one that
    // undoes this. The aim is slightly past 90, which makes dx about -0.02 and tells it from a
    // shot fired straight down.
    EXPECT_NEAR(shot.dx, 25.0 * std::cos(90.04564666748047 * std::acos(-1.0) / 180.0), 1e-4) << "along the aim";
    EXPECT_NEAR(shot.dy, 25.0, 1e-4);
    EXPECT_EQ(shot.color, spaceship::GunShotColor);
  }
}

TEST_F(Weapons, TheAimCountsDegreesWith180Over314PerRadian) {
  struct Case {
    float ex, ey;  // enemy from the part
    float aim;
  };
  // The aim is the arc tangent in radians times 180 / 3.14: a quarter turn gives 1.570796 *
  // 57.32484 = 90.0456. The comparison is exact, so a more precise pi in the game would fail here.
  const Case cases[] = {
      {100, 0, 0.0f},     {0, 100, 90.04564666748047f},  {-100, 0, 180.09129333496094f},
      {0, -100, -90.04564666748047f}, {100, 100, 45.022823333740234f}, {120, -50, -22.631338119506836f},
  };
  spaceship::ShipArea& part = PlacePart(0, spaceship::Shield, 300.0f, 300.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.ex << ", " << c.ey << ")");
    PutEnemy(0, 1, 300.0f + c.ex, 300.0f + c.ey);
    StepArea(0);
    EXPECT_EQ(part.aimAngle, c.aim);
  }
}

TEST_F(Weapons, AGunDueToFireWithEveryShipShotInFlightTurnsAndSoundsButFiresNothing) {
  for (int s = 0; s < spaceship::ShotSlots; ++s) PutShot(battle.ShipShots, s, 700.0f, 10.0f * s, 0.0f, 0.0f);
  spaceship::ShipArea& gun = PlacePart(0, spaceship::Gun, 400.0f, 300.0f);
  PutEnemy(0, 1, 400.0f, 400.0f);
  frameCount = 5;
  StepArea(0);
  EXPECT_EQ(gun.aimAngle, 90.04564666748047f);
  EXPECT_EQ(Sounds(spaceship::BattleSound::Fire), 1u);
  EXPECT_EQ(battle.ShipShots[19].x, 700.0f) << "no shot was replaced";
  EXPECT_EQ(battle.tally.shipShots, 0u);
}

TEST_F(Weapons, ATargetDestroyedEarlierInTheFrameLeavesAimAndChargeAsTheyAre) {
  spaceship::ShipArea& shield = PlacePart(0, spaceship::Shield, 400.0f, 300.0f);
  spaceship::ShipArea& gun = PlacePart(1, spaceship::Gun, 400.0f, 350.0f);
  shield.aimAngle = 33.0f;
  shield.chargeCount = 4;
  gun.aimAngle = -12.0f;
  PutEnemy(6, 0, 450.0f, 320.0f).hitPoints = 0;
  frameCount = 5;
  // The target is given by hand because FindTarget skips the dead; it stands for one chosen before
  // another part destroyed it. 2900 is 50² + 20², the shield's squared distance, and is in range
  // for both parts, so only the enemy's hit points can hold them back.
  StepArea(0, AreaTarget{6, 2900.0f});
  StepArea(1, AreaTarget{6, 2900.0f});
  EXPECT_EQ(shield.aimAngle, 33.0f);
  EXPECT_EQ(shield.chargeCount, 4u);
  EXPECT_EQ(gun.aimAngle, -12.0f);
  EXPECT_EQ(Live(battle.ShipShots), 0);
  // Without a target, or with one out of range, the charge is lost but the aim stays.
  StepArea(0, AreaTarget{});
  EXPECT_EQ(shield.chargeCount, 0u);
  // Charged again, so that the zero below comes from the enemy 300 pixels away and not from the
  // step before.
  shield.chargeCount = 4;
  PutEnemy(6, 0, 700.0f, 300.0f);
  StepArea(0);
  EXPECT_EQ(shield.chargeCount, 0u);
  EXPECT_EQ(shield.aimAngle, 33.0f);
}

TEST_F(Weapons, AShieldsBarGrowsInThreeStagesWhileItHasATargetAndFallsBackWithout) {
  // The shield at (400, 300); each stage's bar centre, straight below it once it aims at the enemy.
  struct Stage {
    int reach;  // from the anchor along the aim
    platform::Argb fill;
  };
  const Stage stages[] = {{46, 0xAA007700}, {59, 0xAA00AA00}, {69, 0xAADDFFDD}};
  spaceship::ShipArea& shield = PlacePart(0, spaceship::Shield, 400.0f, 300.0f);
  auto expectStage = [&](int expected, bool below) {
    for (int s = 0; s < 3; ++s) {
      const platform::Argb pixel = below ? Pixel(400, 300 + stages[s].reach) : Pixel(400 + stages[s].reach, 300);
      const bool matches = pixels::Near(pixel, Over(stages[s].fill, BackColor), 2);
      EXPECT_EQ(matches, s == expected) << "stage " << s + 1 << " bar centre " << battle_test::Hex(pixel);
    }
  };
  {
    SCOPED_TRACE("no target after the load: the small bar to the right");
    StepArea(0);
    expectStage(0, false);
    // The wide translucent rim lies over the fill and beyond it.
    const platform::Argb fill = Over(stages[0].fill, BackColor);
    // 451 lies within the fill, whose outer edge is at 452, and 454 lies beyond it, so the rim is
    // blended once over the fill and once over the bare background.
    EXPECT_TRUE(pixels::Near(Pixel(451, 300), Over(0x44FFFFFF, fill), 2)) << battle_test::Hex(Pixel(451, 300));
    EXPECT_TRUE(pixels::Near(Pixel(454, 300), Over(0x44FFFFFF, BackColor), 2)) << battle_test::Hex(Pixel(454, 300));
  }
  PutEnemy(0, 1, 400.0f, 400.0f);
  for (std::uint32_t frame = 1; frame <= 9; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame) + " with a target");
    StepArea(0);
    EXPECT_EQ(shield.chargeCount, frame);
    // By the count after the step, 1 to 5 give the small bar, 6 and 7 the middle one, 8 and 9 the
    // large one.
    expectStage(frame <= 5 ? 0 : frame <= 7 ? 1 : 2, true);
  }
  battle.Enemies[0].hitPoints = 0;
  SCOPED_TRACE("the first frame without a target");
  StepArea(0);
  EXPECT_EQ(shield.chargeCount, 0u);
  expectStage(0, true);
}

TEST_F(Weapons, TheShieldBarFlickersByOnePixelWithTheLowestRandomBit) {
  spaceship::ShipArea& shield = PlacePart(0, spaceship::Shield, 400.0f, 300.0f);
  PlacePart(1, spaceship::Shield, 400.0f, 380.0f);
  for (const std::uint32_t bits : {0u, 1u, 2u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(bits);
    shieldBits = bits;
    randomDraws = 0;
    StepArea(0);
    StepArea(1);
    EXPECT_EQ(randomDraws, 2) << "one bit per shield and frame";
    // An odd value moves the bar's inner edge from 440 to 439, 39 pixels from the anchor; the
    // outer edge stays at 452.
    EXPECT_EQ(spaceship::Contains(shield.shieldRegion, 439.5f, 300.0f), (bits & 1u) == 1u);
    EXPECT_TRUE(spaceship::Contains(shield.shieldRegion, 440.5f, 300.0f));
    EXPECT_TRUE(spaceship::Contains(shield.shieldRegion, 451.5f, 300.0f));
    EXPECT_FALSE(spaceship::Contains(shield.shieldRegion, 452.5f, 300.0f));
  }
}

TEST_F(Weapons, AMissileFliesStraightFromItsLaunchAndTheLauncherReturnsAfterItLeavesTheScreen) {
  spaceship::ShipArea& launcher = PlacePart(0, spaceship::Missile, 608.0f, 300.0f);
  PutEnemy(0, 1, 758.0f, 300.0f);
  // The launch step already moves the missile: 16 pixels per step put it at 624 after frame 1 and
  // on 800, still in flight, after frame 12. Frame 13 would bring 816 and ends the flight.
  StepArea(0);
  ASSERT_EQ(launcher.missileFlying, 1);
  EXPECT_EQ(battle.tally.missilesLaunched, 1u);
  // Another target in range turns the launcher's aim, but the missile keeps its heading.
  PutEnemy(0, 1, 608.0f, 150.0f);
  for (int frame = 1; frame <= 14; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Frame 1 was stepped before the loop. After it only frame 2 has a target, so the launcher
    // turns once and cannot launch again when its missile has gone.
    if (frame > 1) StepArea(0, frame == 2 ? spaceship::FindTarget(ship, battle, 0) : AreaTarget{});
    const float x = 608.0f + 16.0f * static_cast<float>(frame);
    const platform::Rect missile = Ink(PartColors[2]);
    if (x <= 800.0f) {
      EXPECT_EQ(launcher.missileFlying, 1);
      EXPECT_EQ(launcher.missileX, x);
      EXPECT_EQ(launcher.missileY, 300.0f);
      EXPECT_EQ(missile.x, static_cast<int>(x) - 20) << "the missile drawn, the launcher not";
    } else if (frame == 13) {
      EXPECT_EQ(launcher.missileFlying, 0);
      EXPECT_EQ(missile.width, 0) << "nothing of the part in the frame the missile leaves";
    } else {
      // The launcher at its anchor, still pointing up where it last aimed.
      EXPECT_NEAR(missile.x, 592, 1);
      EXPECT_NEAR(missile.y, 264, 1);
    }
  }
  EXPECT_EQ(launcher.aimAngle, -90.04564666748047f);
  EXPECT_EQ(battle.tally.missilesLaunched, 1u);
}

TEST_F(Weapons, ASpriteLies20And16PixelsUpLeftOfItsTruncatedPoint) {
  struct Case {
    const char* name;
    float x, y;
    bool flying;
    int left, top;  // of the sprite, which may begin off the screen
  };
  const Case cases[] = {
      {"a part", 400.75f, 300.5f, false, 380, 284},
      {"a part near the corner", 10.5f, 8.5f, false, -10, -8},
      {"a missile near the corner", 10.5f, 8.5f, true, -10, -8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spaceship::ShipArea& part = PlacePart(0, spaceship::Missile, c.flying ? 300.0f : c.x, c.flying ? 300.0f : c.y);
    part.missileFlying = c.flying ? 1 : 0;
    part.missileX = c.x;
    part.missileY = c.y;
    part.missileDX = 0.0f;
    part.missileDY = 0.0f;
    StepArea(0, AreaTarget{});
    // The sprite is 64 by 32 pixels with its nose in the last 8 columns.
    const platform::Rect sprite = pixels::InkBounds(backBuffer, [](platform::Argb p) { return p != BackColor; });
    // The right and bottom edges are measured because the screen may cut off the left and top.
    // Truncation comes before the offset: 10.5 becomes 10, then -10, and the right edge is 54;
    // subtracting first would give -9.5, cut to -9.
    EXPECT_EQ(sprite.x + sprite.width, c.left + 64);
    EXPECT_EQ(sprite.y + sprite.height, c.top + 32);
  }
}

TEST_F(Weapons, APartInADestroyedAreaDoesNothingAndIsNotDrawn) {
  for (const std::int32_t kind : {spaceship::Gun, spaceship::Shield, spaceship::Missile}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    Load(battle_test::LongFlight, battle_test::FarEntry);
    sounds = {};
    spaceship::ShipArea& part = PlacePart(3, kind, 400.0f, 300.0f);
    PutEnemy(0, 1, 450.0f, 300.0f);
    part.missileFlying = kind == spaceship::Missile ? 1 : 0;
    part.missileX = 430.0f;
    part.missileY = 300.0f;
    part.missileDX = 16.0f;
    part.chargeCount = 3;
    // An enemy in range, a firing frame, a charge and a missile in flight give every kind
    // something to do; only the lost hit points stop it.
    part.hitPoints = 0;
    frameCount = 5;
    StepArea(3);
    EXPECT_FALSE(PartDrawn());
    EXPECT_EQ(Pixel(446, 300), BackColor) << "no shield bar";
    EXPECT_EQ(part.aimAngle, 0.0f);
    // FindTarget gives a destroyed area no target, and a live shield would then lose its charge;
    // so StepPart must check the area's hit points before it acts on the target.
    EXPECT_EQ(part.chargeCount, 3u);
    EXPECT_EQ(part.missileX, 430.0f) << "a flying missile stops where it is";
    EXPECT_EQ(Live(battle.ShipShots), 0);
    EXPECT_EQ(Sounds(spaceship::BattleSound::Fire), 0u);
  }
}

}  // namespace
