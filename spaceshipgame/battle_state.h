#pragma once
// The battle's fixed tables: enemies, the two shot tables, explosions, smoke and the counters.
// Plain records without fonts, images or sounds, so that a test can fill and step them.

#include <array>
#include <cstdint>

#include "shell/particle.h"

namespace spaceship {

// The screens; the battle ends by setting the screen state to one of the end screens.
enum Screen : std::int32_t { Battle = 0, GameOver = 1, MissionClear = 2, Shipyard = 3 };

constexpr int ClientWidth = 800;  // the window's client area, and the screen the battle is fought on
constexpr int ClientHeight = 600;

constexpr int EnemySlots = 15;
constexpr int ShotSlots = 20;
constexpr int ExplosionSlots = 15;
constexpr int SmokeSlots = 20;

struct Enemy {
  float x = 0.0f;              // centre, pixels
  float y = 0.0f;
  std::int32_t hitPoints = 0;  // above 0 while alive; a slot below 1 is free
  float angle = 0.0f;          // heading in degrees; it moves toward angle + 180
  std::int32_t kind = 0;       // 0, 1 or 2
  std::int32_t pattern = 0;    // index into EnemyPatterns
  std::int32_t step = 0;       // current step, an index into that pattern's steps
  std::int32_t framesLeft = 0; // frames left in the current step
};

struct Shot {
  float x = 0.0f;              // centre, pixels
  float y = 0.0f;
  std::int32_t life = 0;       // above 0 while active; a slot below 1 is free
  float dx = 0.0f;             // step per frame
  float dy = 0.0f;
  std::uint32_t color = 0;     // ARGB fill
};

// What a battle did, for the headless runner's report; the game itself never reads it.
struct BattleTally {
  std::uint32_t enemiesAppeared = 0;
  std::uint32_t enemiesDestroyed = 0;  // brought to 0 hit points by hits
  std::uint32_t enemiesBurst = 0;      // kind 1 bursting near the ship
  std::uint32_t shipShots = 0;         // shots that found room in ShipShots
  std::uint32_t enemyShots = 0;        // the same in EnemyShots
  std::uint32_t missilesLaunched = 0;
};

struct BattleState {
  std::array<Enemy, EnemySlots> Enemies{};
  std::array<Shot, ShotSlots> EnemyShots{};
  std::array<Shot, ShotSlots> ShipShots{};
  std::array<shell::Particle, ExplosionSlots> Explosions{};
  std::array<shell::Particle, SmokeSlots> SmokePuffs{};
  float Distance = 0.0f;           // frames flown in this battle
  std::int32_t nextMapEntry = 0;   // first EnemyMap entry not yet consumed
  BattleTally tally{};
};

}  // namespace spaceship
