#pragma once
// The battle frame: the distance flown, the scenery, the enemies entering from the map, the
// distance counter and the end of the battle.

#include <cstdint>

#include "platform/graphics.h"
#include "spaceshipgame/spaceship_game.h"

namespace spaceship {

// Hit points of a new enemy by kind; other kinds spawn nothing.
constexpr std::int32_t EnemyHitPoints[] = {2, 3, 5};
constexpr int EngineAreas[] = {7, 8};  // the battle is lost when either is destroyed

// One battle frame, advanced and drawn in the order of its steps.
void BattleFrame(SpaceshipGame& game, platform::Graphics& graphics);
// An enemy from a map entry in the first free slot; nothing when every slot is taken.
void SpawnEnemy(const GameSettings& settings, BattleState& battle, const MapEntry& entry);
// Spawns every map entry whose distance the battle has passed, in map order.
void ConsumeEnemyMap(const GameSettings& settings, BattleState& battle);
// "%012.0f宇宙キロ" of the distance, top left, in red.
void DrawDistanceCounter(const SpaceshipGame& game, platform::Graphics& graphics);
// Mission clear when the map is used up and no enemy lives; game over, which wins, when an engine area is gone.
void CheckBattleEnd(SpaceshipGame& game, std::int32_t liveEnemyCount);

}  // namespace spaceship
