/*
 * Runs one battle frame: distance advances, the backdrop is drawn, due map entries become enemies,
 * and enemies, shots, ship parts, damage, counter and particles follow in a fixed order. The steps
 * share their state through one BattleWorld, and the backdrop has to come first because it would
 * cover anything drawn before it. The small adapters turn a sound bank, a tally or a seeded
 * generator into the function-and-context pairs that the world carries.
 */
#include <cstdio>

#include "spaceshipgame/battle_steps.h"

namespace spaceship {

namespace {

// The context must be the BankSounds that PlayOn wrapped, with its bank set, since the pointer is
// dereferenced unchecked.
void RestartOnBank(void* context, BattleSound sound) {
  BankSounds& sounds = *static_cast<BankSounds*>(context);
  const std::int32_t slot = sounds.slots[static_cast<std::size_t>(sound)];
  SoundBankStopRewind(*sounds.bank, slot);
  SoundBankPlay(*sounds.bank, slot);
}

void CountRequest(void* context, BattleSound sound) {
  ++static_cast<SoundCounts*>(context)->requests[static_cast<std::size_t>(sound)];
}

std::uint32_t NextRandom(void* context) {
  // The engine's result type may be wider than 32 bits, but its values are not, so the cast loses
  // nothing.
  return static_cast<std::uint32_t>(static_cast<SeededRandom*>(context)->engine());
}

void ConsumeEnemyMap(BattleWorld& world) {
  BattleState& battle = world.battle;
  // Entries must be sorted by distance, as one that is not yet due holds back those behind it. The
  // comparison is strict: an entry at 100 comes when Distance reaches 101.
  while (battle.nextMapEntry < world.settings.mapCount &&
         world.settings.EnemyMap[battle.nextMapEntry].distance < battle.Distance) {
    SpawnEnemy(world, world.settings.EnemyMap[battle.nextMapEntry]);
    // Advances even when SpawnEnemy found no free slot, so such an entry is dropped, not retried.
    battle.nextMapEntry = battle.nextMapEntry + 1;
  }
}

// Smoke from an area below 5 hit points; a destroyed one also shows its wreck marks.
void DrawDamage(BattleWorld& world, platform::Graphics& graphics, int area) {
  ShipArea& shipArea = world.ship.ShipAreas[area];
  if (shipArea.hitPoints >= 5) return;
  const platform::RectF bounds = shipArea.areaRegion.GetWorldBounds();
  const float centreX = bounds.x + bounds.width * 0.5f;
  const float centreY = bounds.y + bounds.height * 0.5f;
  shipArea.smoking = 1;
  shipArea.smokeOrigin = platform::PointF{centreX, centreY};
  // With 1 to 4 hit points nothing is painted here; only the smoke flag and origin are set.
  if (shipArea.hitPoints >= 1) return;
  const platform::SolidBrush disc(0xFF000000);
  graphics.FillEllipse(disc, centreX, centreY, 24.0f, 24.0f);
  const platform::SolidBrush veil(0x22000000);
  graphics.FillPath(veil, shipArea.areaRegion);
}

void DrawDistanceCounter(const BattleWorld& world, platform::Graphics& graphics, const platform::Font& labelFont) {
  const platform::SolidBrush red(0xFFFF0000);
  const std::string text = DistanceText(world.battle.Distance);
  if (world.distanceText) {
    world.distanceText->Draw(graphics, text, platform::PointF{2.0f, 2.0f}, red);
    return;
  }
  graphics.DrawString(text, labelFont, platform::RectF{2.0f, 2.0f, 0.0f, 0.0f}, nullptr, red);
}

void DrawScene(const BattleWorld& world, platform::Graphics& graphics) {
  graphics.DrawImage(world.background, 0, 0);
  graphics.DrawImage(world.shipBody, ShipBodyOffset.x, ShipBodyOffset.y);
}

}  // namespace

// The pair holds a bare pointer, so the sounds must outlive every world using it; the same goes
// for CountInto and DrawFrom.
SoundRequests PlayOn(BankSounds& sounds) { return SoundRequests{RestartOnBank, &sounds}; }

SoundRequests CountInto(SoundCounts& counts) { return SoundRequests{CountRequest, &counts}; }

RandomSource DrawFrom(SeededRandom& random) { return RandomSource{NextRandom, &random}; }

void RotateVector(float& x, float& y, float degrees) {
  platform::Matrix rotation;
  rotation.Rotate(degrees);
  float m[6];
  rotation.GetElements(m);
  // Both results are computed before x or y is overwritten. Turning (1, 0) by 90 degrees gives (0,
  // 1), which points down the screen.
  const float turnedX = x * m[0] + y * m[2];
  const float turnedY = x * m[1] + y * m[3];
  x = turnedX;
  y = turnedY;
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
    // Squared pixels, comparable with TargetRange: offsets 30 and 40 give 2500. No range limit
    // applies here, so a far enemy is still returned.
    const float d = dx * dx + dy * dy;
    // Strict, so of equally near enemies the lowest slot wins.
    if (d < target.targetDistSq) {
      target.targetDistSq = d;
      target.targetIndex = k;
    }
  }
  return target;
}

std::string DistanceText(float distance) {
  char text[256];
  // A distance of 1234 gives 000000001234 before the unit.
  std::snprintf(text, sizeof text, "%012.0f宇宙キロ", static_cast<double>(distance));
  return text;
}

void BattleFrame(BattleWorld& world, platform::Graphics& graphics, const platform::Font& labelFont,
                 std::int32_t& screenState) {
  BattleState& battle = world.battle;
  battle.Distance = battle.Distance + 1.0f;

  if (world.sprites) {
    // The callback refers to this frame's world, so it must not be called once the frame is over.
    world.sprites->Begin(graphics, ClientWidth, ClientHeight, [&world](platform::Graphics& scene) { DrawScene(world, scene); });
  } else {
    DrawScene(world, graphics);
  }

  // Runs before the count below, so an enemy from the last map entry already counts and the map is
  // not cleared as it appears.
  ConsumeEnemyMap(world);

  std::int32_t liveEnemyCount = 0;  // alive when the enemy step began, also if it ends in its step
  for (int k = 0; k < EnemySlots; ++k) {
    if (battle.Enemies[k].hitPoints <= 0) continue;
    liveEnemyCount = liveEnemyCount + 1;
    StepEnemy(world, graphics, k);
  }

  std::array<AreaTarget, AreaCount> targets;
  // Chosen for all areas before any part steps, so one area's step cannot change another's choice
  // in this frame.
  for (int j = 0; j < AreaCount; ++j) targets[j] = FindTarget(world.ship, battle, j);

  StepEnemyShots(world, graphics);

  for (int j = 0; j < AreaCount; ++j) {
    StepPart(world, graphics, j, targets[j]);
    CheckAreaContacts(world, j);
    DrawDamage(world, graphics, j);
  }

  StepShipShots(world, graphics);
  DrawDistanceCounter(world, graphics, labelFont);
  StepParticles(world, graphics);

  // An enemy shot down in this frame was still counted, so the clear comes in the next frame at
  // the earliest.
  if (liveEnemyCount < 1 && battle.nextMapEntry >= world.settings.mapCount) screenState = MissionClear;
  // Tested second, so a lost engine wins over a cleared map in the same frame.
  const std::array<ShipArea, AreaCount>& areas = world.ship.ShipAreas;
  if (areas[7].hitPoints < 1 || areas[8].hitPoints < 1) screenState = GameOver;
}

}  // namespace spaceship
