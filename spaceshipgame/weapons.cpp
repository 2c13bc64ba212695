#include <cmath>

#include "shell/fixed_table.h"
#include "spaceshipgame/battle_steps.h"

namespace spaceship {

namespace {

constexpr float MissileSpeed = 16.0f;
// The aim's degrees per radian take 3.14 in single precision, not pi: about 90.05 per right angle.
constexpr double AimHalfTurn = static_cast<double>(3.14f);

struct ShieldStage {
  platform::RectF bar;  // in the part's own frame, before the flicker
  platform::Argb color;
};

ShieldStage StageOf(std::uint32_t chargeCount) {
  if (chargeCount <= 5) return {{40.0f, -20.0f, 12.0f, 40.0f}, 0xAA007700};
  if (chargeCount <= 7) return {{50.0f, -30.0f, 18.0f, 60.0f}, 0xAA00AA00};
  return {{60.0f, -50.0f, 18.0f, 100.0f}, 0xAADDFFDD};
}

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
void RaiseShieldBar(BattleWorld& world, platform::Graphics& graphics, ShipArea& area) {
  area.shieldRegion.Reset();
  const std::uint32_t bits = world.random.next == nullptr ? 0u : world.random.next(world.random.context);
  const float b = static_cast<float>(bits & 1u);
  const ShieldStage stage = StageOf(area.chargeCount);
  area.shieldRegion.AddRectangle(
      platform::RectF{stage.bar.x - b, stage.bar.y, stage.bar.width + b, stage.bar.height});
  platform::Matrix place;
  place.Translate(area.partX, area.partY);
  place.Rotate(area.aimAngle);
  area.shieldRegion.Transform(place);
  const platform::SolidBrush fill(stage.color);
  graphics.FillPath(fill, area.shieldRegion);
  const platform::Pen rim(0x44FFFFFF, 6.0f);
  graphics.DrawPath(rim, area.shieldRegion);
}

// A sprite of weapons.png turned by the angle about the anchor, the anchor at (20, 16) in it.
void DrawTurnedPart(const BattleWorld& world, platform::Graphics& graphics, float x, float y, float angle,
                    std::int32_t row) {
  platform::Matrix turn;
  turn.Translate(x, y);
  turn.Rotate(angle);
  turn.Translate(-x, -y);
  graphics.SetWorldTransform(turn);
  graphics.DrawImagePointRect(world.weapons, static_cast<int>(x) - 20, static_cast<int>(y) - 16, 0, row * 32, 64, 32);
  graphics.ResetWorldTransform();
}

// A flying missile goes straight on, unsteered, until the edge of the screen or its fuse.
void FlyMissile(const BattleWorld& world, platform::Graphics& graphics, ShipArea& area) {
  area.missileX = area.missileX + area.missileDX;
  area.missileY = area.missileY + area.missileDY;
  if (area.missileX < 0.0f || area.missileX > 800.0f || area.missileY < 0.0f || area.missileY > 600.0f) {
    area.missileFlying = 0;
    return;
  }
  DrawTurnedPart(world, graphics, area.missileX, area.missileY, area.missileAngle, Missile);
}

}  // namespace

bool SpawnShot(std::array<Shot, ShotSlots>& table, float x, float y, float angle, platform::Argb color, float speed) {
  Shot* shot = shell::FirstFree(table, &Shot::life);
  if (shot == nullptr) return false;
  float dx = -speed;
  float dy = 0.0f;
  RotateVector(dx, dy, angle);
  *shot = Shot{x, y, 1, dx, dy, color};
  return true;
}

void StepShot(std::array<Shot, ShotSlots>& table, int slot, platform::Graphics& graphics) {
  Shot& shot = table[slot];
  if (shot.life < 1) return;
  shot.x = shot.x + shot.dx;
  shot.y = shot.y + shot.dy;
  // The edges themselves are still on the screen.
  if (shot.x < 0.0f || shot.x > 800.0f || shot.y < 0.0f || shot.y > 600.0f) {
    shot.life = 0;
    return;
  }
  const platform::SolidBrush brush(shot.color);
  graphics.FillEllipse(brush, shot.x - 3.0f, shot.y - 3.0f, 6.0f, 6.0f);
}

void StepPart(BattleWorld& world, platform::Graphics& graphics, int area, const AreaTarget& target) {
  ShipArea& shipArea = world.ship.ShipAreas[area];
  if (shipArea.partKind == NoPart || shipArea.hitPoints < 1) return;
  AimAndUse(world, shipArea, target);
  if (shipArea.partKind == Shield) RaiseShieldBar(world, graphics, shipArea);
  if (shipArea.partKind == Missile && shipArea.missileFlying != 0) {
    FlyMissile(world, graphics, shipArea);
    return;  // while its missile is out, and in the frame it leaves the screen, the launcher is not drawn
  }
  DrawTurnedPart(world, graphics, shipArea.partX, shipArea.partY, shipArea.aimAngle, shipArea.partKind);
}

}  // namespace spaceship
