#include <cmath>

#include "shell/fixed_table.h"
#include "spaceshipgame/battle.h"

namespace spaceship {

namespace {

constexpr float MissileSpeed = 16.0f;
// The battle's screen as shots and missiles leave it; its edges themselves are still on it.
constexpr float ScreenRight = static_cast<float>(ClientWidth);
constexpr float ScreenBottom = static_cast<float>(ClientHeight);
// The aim's degrees per radian take 3.14 in single precision, not pi: about 90.05 per right angle.
constexpr double AimHalfTurn = static_cast<double>(3.14f);

// The bar of each stage in the part's own frame, before the flicker.
constexpr Box StageBars[ShieldStages] = {
    {40.0f, -20.0f, 12.0f, 40.0f}, {50.0f, -30.0f, 18.0f, 60.0f}, {60.0f, -50.0f, 18.0f, 100.0f}};

// Degrees from the part toward the enemy, as the game measures them.
float AimAt(const ShipArea& area, const Enemy& enemy) {
  const float ex = enemy.x - area.partX;
  const float ey = enemy.y - area.partY;
  const float r = static_cast<float>(std::atan2(static_cast<double>(ey), static_cast<double>(ex)));
  return static_cast<float>(static_cast<double>(r) * 180.0 / AimHalfTurn);
}

void UseOnTarget(BattleWorld& world, ShipArea& area, const Enemy& enemy) {
  area.aimAngle = AimAt(area, enemy);
  BattleState& battle = world.battle;
  switch (area.partKind) {
    case Gun:
      if (world.frameCount % 5 != 0) break;
      if (SpawnShot(battle.ShipShots, area.partX, area.partY, area.aimAngle - 180.0f, GunShotColor, ShipShotSpeed)) {
        ++battle.tally.shipShots;
      }
      RequestSound(world, BattleSound::Fire);
      break;
    case Shield:
      area.chargeCount = area.chargeCount + 1;
      break;
    case Missile:
      if (area.missileFlying != 0) break;
      area.missileDX = MissileSpeed;
      area.missileDY = 0.0f;
      RotateVector(area.missileDX, area.missileDY, area.aimAngle);
      area.missileX = area.partX;
      area.missileY = area.partY;
      area.missileFlying = 1;
      area.missileAngle = area.aimAngle;
      ++battle.tally.missilesLaunched;
      break;
    default:
      break;
  }
}

void AimAndUse(BattleWorld& world, ShipArea& area, const AreaTarget& target) {
  if (target.targetIndex == -1) {
    area.chargeCount = 0;
    return;
  }
  const Enemy& enemy = world.battle.Enemies[target.targetIndex];
  // Destroyed earlier in this frame: the part keeps its aim and its charge.
  if (enemy.hitPoints <= 0) return;
  if (!(target.targetDistSq < TargetRange)) {
    area.chargeCount = 0;
    return;
  }
  UseOnTarget(world, area, enemy);
}

// The bar is rebuilt every frame; the enemy shots of the next frame meet it.
void RaiseShieldBar(BattleWorld& world, ShipArea& area) {
  const std::uint32_t bits = world.random.next == nullptr ? 0u : world.random.next(world.random.context);
  const float b = static_cast<float>(bits & 1u);
  const Box bar = StageBars[ShieldStageOf(area.chargeCount)];
  area.shieldRegion =
      Placed(RectanglePolygon(Box{bar.x - b, bar.y, bar.width + b, bar.height}), area.aimAngle, area.partX, area.partY);
}

// A flying missile goes straight on, unsteered, until the edge of the screen or its fuse; true while
// it is on the screen.
bool FlyMissile(ShipArea& area) {
  area.missileX = area.missileX + area.missileDX;
  area.missileY = area.missileY + area.missileDY;
  if (area.missileX < 0.0f || area.missileX > ScreenRight || area.missileY < 0.0f || area.missileY > ScreenBottom) {
    area.missileFlying = 0;
    return false;
  }
  return true;
}

}  // namespace

int ShieldStageOf(std::uint32_t chargeCount) {
  if (chargeCount <= 5) return 0;
  if (chargeCount <= 7) return 1;
  return 2;
}

bool SpawnShot(std::array<Shot, ShotSlots>& table, float x, float y, float angle, std::uint32_t color, float speed) {
  Shot* shot = shell::FirstFree(table, &Shot::life);
  if (shot == nullptr) return false;
  float dx = -speed;
  float dy = 0.0f;
  RotateVector(dx, dy, angle);
  *shot = Shot{x, y, 1, dx, dy, color};
  return true;
}

bool StepShot(std::array<Shot, ShotSlots>& table, int slot) {
  Shot& shot = table[slot];
  if (shot.life < 1) return false;
  shot.x = shot.x + shot.dx;
  shot.y = shot.y + shot.dy;
  if (shot.x < 0.0f || shot.x > ScreenRight || shot.y < 0.0f || shot.y > ScreenBottom) {
    shot.life = 0;
    return false;
  }
  return true;
}

void StepPart(BattleWorld& world, int area, const AreaTarget& target) {
  ShipArea& shipArea = world.ship.ShipAreas[area];
  BattleFrameMarks& marks = world.battle.marks;
  if (shipArea.partKind == NoPart || shipArea.hitPoints < 1) return;
  AimAndUse(world, shipArea, target);
  if (shipArea.partKind == Shield) {
    RaiseShieldBar(world, shipArea);
    marks.shieldShown[area] = true;
  }
  if (shipArea.partKind == Missile && shipArea.missileFlying != 0) {
    // While its missile is out, and in the frame it leaves the screen, the launcher is not shown.
    marks.areaSprite[area] = FlyMissile(shipArea) ? AreaSprite::Missile : AreaSprite::None;
    return;
  }
  marks.areaSprite[area] = AreaSprite::Part;
}

}  // namespace spaceship
