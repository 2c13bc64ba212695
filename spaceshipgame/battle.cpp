#include "spaceshipgame/battle.h"

#include <cstdio>

#include "shell/fixed_table.h"

namespace spaceship {

namespace {

constexpr platform::Argb CounterColor = 0xFFFF0000;
constexpr int EnemyKinds = 3;

void DrawScenery(const SpaceshipGame& game, platform::Graphics& graphics) {
  graphics.DrawImage(Image(game, BackImage), 0, 0);
  graphics.DrawImage(Image(game, BodyImage), ShipBodyOffset.x, ShipBodyOffset.y);
}

std::int32_t CountLiveEnemies(const BattleState& battle) {
  std::int32_t count = 0;
  for (const Enemy& enemy : battle.Enemies) count += enemy.hitPoints > 0 ? 1 : 0;
  return count;
}

}  // namespace

void BattleFrame(SpaceshipGame& game, platform::Graphics& graphics) {
  BattleState& battle = game.battle;
  battle.Distance = battle.Distance + 1.0f;
  DrawScenery(game, graphics);
  ConsumeEnemyMap(game.settings, battle);
  // To come with the enemies: StepEnemy on each live enemy, in the loop that counts them.
  const std::int32_t liveEnemyCount = CountLiveEnemies(battle);
  // To come with the weapons and hits: targeting, StepEnemyShots, StepPart, CheckAreaContacts, the damage marks, StepShipShots.
  DrawDistanceCounter(game, graphics);
  // To come with the hits: StepParticles.
  CheckBattleEnd(game, liveEnemyCount);
}

void SpawnEnemy(const GameSettings& settings, BattleState& battle, const MapEntry& entry) {
  Enemy* enemy = shell::FirstFree(battle.Enemies, &Enemy::hitPoints);
  if (enemy == nullptr) return;  // every slot taken: this entry's enemy is lost
  // The load lets in only entries whose pattern exists and has steps.
  const PatternStep* first = FindPatternStep(settings, entry.pattern, 0);
  if (first == nullptr) return;
  enemy->x = entry.x;
  enemy->y = entry.y;
  enemy->kind = entry.kind;
  if (entry.kind < 0 || entry.kind >= EnemyKinds) return;  // no hit points: the slot stays free
  enemy->hitPoints = EnemyHitPoints[entry.kind];
  enemy->pattern = entry.pattern;
  enemy->step = 0;
  enemy->framesLeft = first->frames;
  enemy->angle = first->angle;
}

void ConsumeEnemyMap(const GameSettings& settings, BattleState& battle) {
  while (battle.nextMapEntry < settings.mapCount &&
         settings.EnemyMap[battle.nextMapEntry].distance < battle.Distance) {
    SpawnEnemy(settings, battle, settings.EnemyMap[battle.nextMapEntry]);
    battle.nextMapEntry = battle.nextMapEntry + 1;
  }
}

void DrawDistanceCounter(const SpaceshipGame& game, platform::Graphics& graphics) {
  // A float distance stops growing at 2^24, so the text stays far inside the buffer.
  char text[64];
  std::snprintf(text, sizeof text, "%012.0f宇宙キロ", static_cast<double>(game.battle.Distance));
  const platform::SolidBrush brush(CounterColor);
  graphics.DrawString(text, *game.res.LabelFont, platform::RectF{2.0f, 2.0f, 0.0f, 0.0f}, nullptr, brush);
}

void CheckBattleEnd(SpaceshipGame& game, std::int32_t liveEnemyCount) {
  if (liveEnemyCount < 1 && game.battle.nextMapEntry >= game.settings.mapCount) game.ScreenState = MissionClear;
  for (int area : EngineAreas) {
    if (game.ship.ShipAreas[area].hitPoints < 1) game.ScreenState = GameOver;
  }
}

}  // namespace spaceship
