#include "spaceshipgame/battle.h"

namespace spaceship {

namespace {

std::uint32_t NextRandom(void* context) {
  return static_cast<std::uint32_t>(static_cast<SeededRandom*>(context)->engine());
}

void ConsumeEnemyMap(BattleWorld& world) {
  BattleState& battle = world.battle;
  while (battle.nextMapEntry < world.settings.mapCount &&
         world.settings.EnemyMap[battle.nextMapEntry].distance < battle.Distance) {
    SpawnEnemy(world, world.settings.EnemyMap[battle.nextMapEntry]);
    battle.nextMapEntry = battle.nextMapEntry + 1;
  }
}

}  // namespace

RandomSource DrawFrom(SeededRandom& random) { return RandomSource{NextRandom, &random}; }

void RotateVector(float& x, float& y, float degrees) {
  const Point turned = Turned(Point{x, y}, TurnOf(degrees));
  x = turned.x;
  y = turned.y;
}

AreaTarget FindTarget(const ShipData& ship, const BattleState& battle, int area) {
  AreaTarget target;
  const ShipArea& shipArea = ship.ShipAreas[area];
  if (shipArea.hitPoints < 1 || shipArea.partKind == NoPart) return target;
  for (int k = 0; k < EnemySlots; ++k) {
    const Enemy& enemy = battle.Enemies[k];
    if (enemy.hitPoints < 1) continue;
    const float dx = shipArea.partX - enemy.x;
    const float dy = shipArea.partY - enemy.y;
    const float d = dx * dx + dy * dy;
    // Strict, so of equally near enemies the lowest slot wins.
    if (d < target.targetDistSq) {
      target.targetDistSq = d;
      target.targetIndex = k;
    }
  }
  return target;
}

void MarkDamage(BattleWorld& world, int area) {
  ShipArea& shipArea = world.ship.ShipAreas[area];
  if (shipArea.hitPoints >= 5) return;
  const Box& bounds = shipArea.areaBounds;
  shipArea.smoking = 1;
  shipArea.smokeOrigin = Point{bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f};
}

bool StartBattle(SpaceshipGame& rules) {
  // After a failed reload the tables are not the battle's to read until a load succeeds.
  if (!rules.settings.settingsLoaded &&
      LoadGameSettings(rules.settings, rules.ship, rules.battle, rules.files) != 0) {
    return false;
  }
  // The bars the reload built stood where the parts were then, not where they were dropped since.
  RebuildShields(rules.ship);
  rules.ScreenState = Battle;
  return true;
}

std::int32_t SpaceshipUpdate(SpaceshipGame& rules) {
  rules.FrameCount = rules.FrameCount + 1;
  const std::int32_t screen = rules.ScreenState;
  if (screen == Battle) {
    BattleWorld world{rules.ship, rules.settings, rules.battle, rules.FrameCount, DrawFrom(rules.shieldRandom)};
    BattleUpdate(world, rules.ScreenState);
  }
  return screen;
}

bool IsEndScreen(std::int32_t screen) { return screen == GameOver || screen == MissionClear; }

void BattleUpdate(BattleWorld& world, std::int32_t& screenState) {
  BattleState& battle = world.battle;
  battle.marks = BattleFrameMarks{};
  battle.Distance = battle.Distance + 1.0f;

  ConsumeEnemyMap(world);

  std::int32_t liveEnemyCount = 0;  // alive when the enemy step began, also if it ends in its step
  for (int k = 0; k < EnemySlots; ++k) {
    if (battle.Enemies[k].hitPoints <= 0) continue;
    liveEnemyCount = liveEnemyCount + 1;
    StepEnemy(world, k);
  }

  std::array<AreaTarget, AreaCount> targets;
  for (int j = 0; j < AreaCount; ++j) targets[j] = FindTarget(world.ship, battle, j);

  StepEnemyShots(world);

  for (int j = 0; j < AreaCount; ++j) {
    StepPart(world, j, targets[j]);
    CheckAreaContacts(world, j);
    MarkDamage(world, j);
  }

  StepShipShots(world);
  StepParticles(world);

  if (liveEnemyCount < 1 && battle.nextMapEntry >= world.settings.mapCount) screenState = MissionClear;
  // Tested second, so a lost engine wins over a cleared map in the same frame.
  const std::array<ShipArea, AreaCount>& areas = world.ship.ShipAreas;
  if (areas[PortEngineArea].hitPoints < 1 || areas[StarboardEngineArea].hitPoints < 1) screenState = GameOver;
}

}  // namespace spaceship
