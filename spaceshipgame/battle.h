#pragma once
// The battle's update: one frame of it and the steps it is made of. Each step gets the rules it
// works on and records in the battle's marks what the frame's draw shows and which sounds it wants,
// so a test or the headless runner can step the tables without fonts, pictures, a window or sound.

#include <array>
#include <cstdint>
#include <string>

#include "spaceshipgame/game_data.h"
#include "spaceshipgame/rules.h"

namespace spaceship {

constexpr Point ShipTargetPoint{412.0f, 292.0f};  // Fighters and Gunships fire while heading for it
// 9.0e10 in single precision: no enemy is that far.
constexpr float NoTargetDistance = 89999998976.0f;
constexpr float TargetRange = 40000.0f;  // squared: 200 pixels

constexpr std::uint32_t EnemyShotColor = 0xFFFF0022;
constexpr std::uint32_t GunShotColor = 0xFF00FFAA;
constexpr std::uint32_t BurstShotColor = 0xFF00FFFF;
constexpr float EnemyShotSpeed = 20.0f;
constexpr float ShipShotSpeed = 25.0f;

// The shield's flicker bits: the lowest bit of each value drawn.
struct RandomSource {
  std::uint32_t (*next)(void* context) = nullptr;  // none: always 0
  void* context = nullptr;
};
RandomSource DrawFrom(SeededRandom& random);

// Everything a battle step reads or changes, by reference; made anew for every frame.
struct BattleWorld {
  ShipData& ship;
  const GameSettings& settings;
  BattleState& battle;
  std::uint32_t frameCount;  // FrameCount of this frame, already counted
  RandomSource random;
};

// How often each sound was asked for, over many frames.
struct SoundCounts {
  std::array<std::uint64_t, BattleSoundCount> requests{};  // by BattleSound
  std::uint64_t Of(BattleSound sound) const { return requests[static_cast<std::size_t>(sound)]; }
  void Add(const BattleFrameMarks& marks) {
    for (int s = 0; s < BattleSoundCount; ++s) requests[s] += marks.soundRequests[s];
  }
};

// The area's target for this frame.
struct AreaTarget {
  std::int32_t targetIndex = -1;  // a slot of Enemies, -1 none
  float targetDistSq = NoTargetDistance;
};

// Turns (x, y) by the angle in degrees, clockwise on the screen, as the drawing layer turns.
void RotateVector(float& x, float& y, float degrees);
// The nearest live enemy of the area's part; none for an area without a part or destroyed.
AreaTarget FindTarget(const ShipData& ship, const BattleState& battle, int area);

// Enemies.
void SpawnEnemy(BattleWorld& world, const MapEntry& entry);
void StepEnemy(BattleWorld& world, int slot);

// Weapons and shots. SpawnShot tells whether the table had room; StepShot whether the shot is still
// on the screen after its move.
bool SpawnShot(std::array<Shot, ShotSlots>& table, float x, float y, float angle, std::uint32_t color, float speed);
bool StepShot(std::array<Shot, ShotSlots>& table, int slot);
void StepPart(BattleWorld& world, int area, const AreaTarget& target);
// A Shield's bar grows in stages while it keeps a target in range: 0 small, 1 larger, 2 large.
constexpr int ShieldStages = 3;
int ShieldStageOf(std::uint32_t chargeCount);

// Hits, explosions and smoke.
void StepEnemyShots(BattleWorld& world);
void StepShipShots(BattleWorld& world);
void CheckAreaContacts(BattleWorld& world, int area);
// An area below 5 hit points smokes from its outline's centre from now on.
void MarkDamage(BattleWorld& world, int area);
void SpawnExplosion(BattleState& battle, float px, float py);
void StepParticles(BattleWorld& world);

// One battle frame's update, in the order the game keeps; may end the battle. The marks it leaves
// are those of this frame alone.
void BattleUpdate(BattleWorld& world, std::int32_t& screenState);

// The battle as the game and the headless runner both run it: the launch, each frame's update and the
// end.

// Starts the battle with the parts where they are now; after a failed reload only once the settings
// load again. False, and still the shipyard, when they do not.
bool StartBattle(SpaceshipGame& rules);
// One frame's update: counts the frame and advances the battle if it is up. Returns the screen that
// this frame shows; a screen the battle ends in shows from the next frame on.
std::int32_t SpaceshipUpdate(SpaceshipGame& rules);
// An end screen: the battle is over, and the game returns to the shipyard.
bool IsEndScreen(std::int32_t screen);

inline void RequestSound(BattleWorld& world, BattleSound sound) {
  ++world.battle.marks.soundRequests[static_cast<std::size_t>(sound)];
}

}  // namespace spaceship
