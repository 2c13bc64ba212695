#include "shell/fixed_table.h"
#include "spaceshipgame/battle.h"

namespace spaceship {

namespace {

constexpr float ShotHitDistanceSq = 1024.0f;  // 32 pixels from an enemy's centre
constexpr float MissileFuseSq = 3844.0f;      // 62 pixels

struct PuffLook {
  float size;
  std::uint32_t color;
};

// Darker and larger as the area's hit points fall, chosen when the puff is emitted.
PuffLook SmokeLook(std::int32_t hitPoints) {
  if (hitPoints >= 3) return {8.0f, 0xFFAAAAAA};
  if (hitPoints >= 1) return {12.0f, 0xFF888888};
  return {16.0f, 0xFF444444};
}

void HitEnemy(BattleState& battle, Enemy& enemy) {
  enemy.hitPoints = enemy.hitPoints - 1;
  if (enemy.hitPoints == 0) ++battle.tally.enemiesDestroyed;
  SpawnExplosion(battle, enemy.x, enemy.y);
}

void FireMissileBurst(BattleState& battle, float x, float y) {
  for (int i = 0; i < 6; ++i) {
    if (SpawnShot(battle.ShipShots, x, y, 60.0f * static_cast<float>(i), BurstShotColor, ShipShotSpeed)) {
      ++battle.tally.shipShots;
    }
  }
}

void EmitSmoke(BattleState& battle, const ShipArea& area) {
  shell::Particle* puff = shell::FirstFree(battle.SmokePuffs, &shell::Particle::framesLeft);
  if (puff == nullptr) return;
  const PuffLook look = SmokeLook(area.hitPoints);
  const Point o = area.smokeOrigin;
  *puff = shell::Particle{};
  puff->framesLeft = 8;
  puff->x = o.x + 12.0f;
  puff->y = o.y + 12.0f;
  puff->endX = o.x - 42.0f;
  puff->endY = o.y + 12.0f;
  puff->size = look.size;
  puff->scale = 1.0f;
  puff->endScale = 2.0f;
  puff->alpha = 1.0f;
  puff->endAlpha = 0.2f;
  puff->rgb = look.color;
  BeginParticle(*puff);
}

}  // namespace

void StepEnemyShots(BattleWorld& world) {
  BattleState& battle = world.battle;
  for (int s = 0; s < ShotSlots; ++s) {
    battle.marks.enemyShotShown[s] = StepShot(battle.EnemyShots, s);
    Shot& shot = battle.EnemyShots[s];
    if (shot.life <= 0) continue;
    // The bars of the previous frame's parts: this step runs before them.
    for (const ShipArea& area : world.ship.ShipAreas) {
      if (area.hitPoints <= 0 || area.partKind != Shield) continue;
      if (Contains(area.shieldRegion, shot.x, shot.y)) shot.life = shot.life - 1;
    }
    if (shot.life <= 0) continue;
    // Not stopped at life 0: a point inside two intact outlines hits both.
    for (ShipArea& area : world.ship.ShipAreas) {
      if (area.hitPoints <= 0 || !Contains(area.areaRegion, shot.x, shot.y)) continue;
      area.hitPoints = area.hitPoints - 1;
      shot.life = shot.life - 1;
      SpawnExplosion(battle, shot.x, shot.y);
      RequestSound(world, BattleSound::Bom);
    }
  }
}

void StepShipShots(BattleWorld& world) {
  BattleState& battle = world.battle;
  for (int s = 0; s < ShotSlots; ++s) {
    battle.marks.shipShotShown[s] = StepShot(battle.ShipShots, s);
    Shot& shot = battle.ShipShots[s];
    if (shot.life <= 0) continue;
    // Not stopped at life 0: one shot hits every live enemy within reach of it.
    for (Enemy& enemy : battle.Enemies) {
      if (enemy.hitPoints <= 0) continue;
      const float dx = enemy.x - shot.x;
      const float dy = enemy.y - shot.y;
      if (!(dx * dx + dy * dy < ShotHitDistanceSq)) continue;
      shot.life = shot.life - 1;
      HitEnemy(battle, enemy);
      RequestSound(world, BattleSound::Clash);
    }
  }
}

void CheckAreaContacts(BattleWorld& world, int area) {
  ShipArea& shipArea = world.ship.ShipAreas[area];
  // Tested once: several enemies inside the outline in one frame each cost the area 1.
  if (shipArea.hitPoints <= 0) return;
  BattleState& battle = world.battle;
  for (Enemy& enemy : battle.Enemies) {
    if (enemy.hitPoints <= 0) continue;
    if (shipArea.partKind == Missile && shipArea.missileFlying == 1) {
      const float dx = shipArea.missileX - enemy.x;
      const float dy = shipArea.missileY - enemy.y;
      if (dx * dx + dy * dy < MissileFuseSq) {
        shipArea.missileFlying = 0;
        FireMissileBurst(battle, shipArea.missileX, shipArea.missileY);
      }
    }
    if (enemy.hitPoints > 0 && Contains(shipArea.areaRegion, enemy.x, enemy.y)) {
      shipArea.hitPoints = shipArea.hitPoints - 1;
      HitEnemy(battle, enemy);
    }
  }
}

void SpawnExplosion(BattleState& battle, float px, float py) {
  shell::Particle* explosion = shell::FirstFree(battle.Explosions, &shell::Particle::framesLeft);
  if (explosion == nullptr) return;
  *explosion = shell::Particle{};
  explosion->framesLeft = 6;
  explosion->x = px;
  explosion->y = py;
  explosion->endX = px;
  explosion->endY = py;
  explosion->size = 32.0f;
  explosion->scale = 0.5f;
  explosion->endScale = 2.0f;
  explosion->alpha = 1.0f;
  explosion->endAlpha = 0.2f;
  explosion->rgb = 0xFFFFFF00;
  BeginParticle(*explosion);
}

// Each live particle moves one frame on and is shown with its new values, also in its last frame.
void StepParticles(BattleWorld& world) {
  BattleState& battle = world.battle;
  for (int e = 0; e < ExplosionSlots; ++e) {
    battle.marks.explosionShown[e] = battle.Explosions[e].framesLeft != 0;
    AdvanceParticle(battle.Explosions[e]);
  }
  // Nine frames out of ten; lower-numbered areas get a free record first.
  if (world.frameCount % 10 != 0) {
    for (const ShipArea& area : world.ship.ShipAreas) {
      if (area.smoking != 0) EmitSmoke(battle, area);
    }
  }
  for (int p = 0; p < SmokeSlots; ++p) {
    battle.marks.puffShown[p] = battle.SmokePuffs[p].framesLeft != 0;
    AdvanceParticle(battle.SmokePuffs[p]);
  }
}

}  // namespace spaceship
