#include "shell/fixed_table.h"
#include "spaceshipgame/battle.h"

namespace spaceship {

namespace {

constexpr float BurstDistanceSq = 14400.0f;  // 120 pixels from an area's centre

std::int32_t KindHitPoints(std::int32_t kind) {
  switch (kind) {
    case Fighter: return 2;
    case Burster: return 3;
    case Gunship: return 5;
    default: return 0;
  }
}

// Moves the enemy by its speed along its heading + 180 degrees; the step it took.
Point Fly(Enemy& enemy, float speed) {
  float vx = -speed;
  float vy = 0.0f;
  RotateVector(vx, vy, enemy.angle);
  enemy.x = enemy.x + vx;
  enemy.y = enemy.y + vy;
  return Point{vx, vy};
}

// Fighters and Gunships fire along their own heading while it points toward the ship.
void FireForward(BattleWorld& world, const Enemy& enemy, Point velocity) {
  if (world.frameCount % 15 != 0) return;
  const float ex = ShipTargetPoint.x - enemy.x;
  const float ey = ShipTargetPoint.y - enemy.y;
  const float c = velocity.x * ex + velocity.y * ey;
  if (!(c > 0.0f)) return;
  BattleState& battle = world.battle;
  if (SpawnShot(battle.EnemyShots, enemy.x, enemy.y, enemy.angle, EnemyShotColor, EnemyShotSpeed)) {
    ++battle.tally.enemyShots;
  }
  RequestSound(world, BattleSound::Power);
}

// A Burster bursts once for every intact area whose centre is nearer than 120 pixels.
void BurstNearShip(BattleWorld& world, Enemy& enemy) {
  BattleState& battle = world.battle;
  for (const ShipArea& area : world.ship.ShipAreas) {
    if (area.hitPoints <= 0) continue;
    const Box& bounds = area.areaBounds;
    const float dx = (bounds.x + bounds.width * 0.5f) - enemy.x;
    const float dy = (bounds.y + bounds.height * 0.5f) - enemy.y;
    if (!(dx * dx + dy * dy < BurstDistanceSq)) continue;
    if (enemy.hitPoints > 0) ++battle.tally.enemiesBurst;
    enemy.hitPoints = 0;
    for (int i = 0; i < 8; ++i) {
      if (SpawnShot(battle.EnemyShots, enemy.x, enemy.y, 45.0f * static_cast<float>(i), EnemyShotColor,
                    EnemyShotSpeed)) {
        ++battle.tally.enemyShots;
      }
    }
  }
}

// Counts down the current step; the next step's heading takes effect from the next frame.
void FollowPattern(const GameSettings& settings, Enemy& enemy) {
  enemy.framesLeft = enemy.framesLeft - 1;
  if (enemy.framesLeft >= 1) return;
  const PatternStep* current = FindPatternStep(settings, enemy.pattern, enemy.step);
  const PatternStep* next = current == nullptr ? nullptr : FindPatternStep(settings, enemy.pattern, current->next);
  if (next == nullptr) {
    enemy.hitPoints = 0;  // the pattern is over: it leaves without an explosion
    return;
  }
  enemy.step = current->next;
  enemy.framesLeft = next->frames;
  enemy.angle = next->angle;
}

}  // namespace

void SpawnEnemy(BattleWorld& world, const MapEntry& entry) {
  Enemy* enemy = shell::FirstFree(world.battle.Enemies, &Enemy::hitPoints);
  if (enemy == nullptr) return;
  const std::int32_t hitPoints = KindHitPoints(entry.kind);
  const PatternStep* first = FindPatternStep(world.settings, entry.pattern, 0);
  // An unknown kind, or a pattern the load did not read, leaves the slot free.
  if (hitPoints == 0 || first == nullptr) return;
  enemy->x = entry.x;
  enemy->y = entry.y;
  enemy->kind = entry.kind;
  enemy->hitPoints = hitPoints;
  enemy->pattern = entry.pattern;
  enemy->step = 0;
  enemy->framesLeft = first->frames;
  enemy->angle = first->angle;
  ++world.battle.tally.enemiesAppeared;
}

void StepEnemy(BattleWorld& world, int slot) {
  Enemy& enemy = world.battle.Enemies[slot];
  switch (enemy.kind) {
    case Fighter:
    case Gunship:
      FireForward(world, enemy, Fly(enemy, 10.0f));
      break;
    case Burster:
      Fly(enemy, 4.0f);
      BurstNearShip(world, enemy);
      break;
    default:
      break;
  }
  FollowPattern(world.settings, enemy);
  // Shown also in the frame that ended it; the slot is free from the next frame on.
  world.battle.marks.enemyShown[slot] = true;
}

}  // namespace spaceship
