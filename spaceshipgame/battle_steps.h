#pragma once
// The battle: one frame and the steps it is made of. Each step gets the world it works on, so a
// test or the headless runner can fill the tables and step them without fonts, a window or sound.

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "platform/glyph_text.h"
#include "platform/graphics.h"
#include "platform/sprite_frame.h"
#include "sound/sound_bank.h"
#include "spaceshipgame/battle_state.h"
#include "spaceshipgame/game_data.h"

namespace spaceship {

// The sounds the battle asks for; each request starts its sound again from the beginning.
enum class BattleSound : std::int32_t { Bom = 0, Fire = 1, Clash = 2, Power = 3 };
constexpr int BattleSoundCount = 4;

constexpr platform::PointF ShipTargetPoint{412.0f, 292.0f};  // kinds 0 and 2 fire while heading for it
// 9.0e10 in single precision: no enemy is that far.
constexpr float NoTargetDistance = 89999998976.0f;
constexpr float TargetRange = 40000.0f;  // squared: 200 pixels

constexpr platform::Argb EnemyShotColor = 0xFFFF0022;
constexpr platform::Argb GunShotColor = 0xFF00FFAA;
constexpr platform::Argb BurstShotColor = 0xFF00FFFF;
constexpr float EnemyShotSpeed = 20.0f;
constexpr float ShipShotSpeed = 25.0f;

// Where a step asks for a sound: the program restarts it on its sound bank, the runner counts it.
struct SoundRequests {
  void (*restart)(void* context, BattleSound sound) = nullptr;  // none: silence
  void* context = nullptr;
};

// The shield's flicker bits: the lowest bit of each value drawn.
struct RandomSource {
  std::uint32_t (*next)(void* context) = nullptr;  // none: always 0
  void* context = nullptr;
};

// Everything a battle step reads or changes, by reference; made anew for every frame.
struct BattleWorld {
  ShipData& ship;
  const GameSettings& settings;
  BattleState& battle;
  std::uint32_t frameCount;  // FrameCount of this frame, already counted
  const platform::Bitmap& background;
  const platform::Bitmap& shipBody;
  const platform::Bitmap& weapons;  // rows Gun, Shield, Missile, 64 x 32, anchor at (20, 16)
  const platform::Bitmap& enemies;  // one 32 x 32 column per kind
  SoundRequests sounds;
  RandomSource random;
  // The game's: the backdrop kept and restored under the sprites, and the counter's glyphs; without
  // them a frame draws everything and lays its counter out.
  platform::SpriteFrame* sprites = nullptr;
  platform::GlyphText* distanceText = nullptr;
};

// The sound bank's slots of the four battle sounds, by BattleSound.
struct BankSounds {
  sound::SoundBank* bank = nullptr;
  std::array<std::int32_t, BattleSoundCount> slots{-1, -1, -1, -1};
};
// Stop-rewind, then play, on the bank.
SoundRequests PlayOn(BankSounds& sounds);

// How often each sound was asked for.
struct SoundCounts {
  std::array<std::uint64_t, BattleSoundCount> requests{};  // by BattleSound
  std::uint64_t Of(BattleSound sound) const { return requests[static_cast<std::size_t>(sound)]; }
};
SoundRequests CountInto(SoundCounts& counts);

// A seeded generator for the shield bits; the program seeds it from the system's entropy.
struct SeededRandom {
  std::mt19937 engine;
};
RandomSource DrawFrom(SeededRandom& random);

// The area's target for this frame.
struct AreaTarget {
  std::int32_t targetIndex = -1;  // a slot of Enemies, -1 none
  float targetDistSq = NoTargetDistance;
};

// Turns (x, y) by the angle in degrees, clockwise on the screen, through the platform's matrix.
void RotateVector(float& x, float& y, float degrees);
// The nearest live enemy of the area's part; none for an area without a part or destroyed.
AreaTarget FindTarget(const ShipData& ship, const BattleState& battle, int area);
// The counter text: the distance rounded, twelve digits at least, then the unit.
std::string DistanceText(float distance);
// Every character a distance text may hold.
constexpr const char* DistanceCharacters = "0123456789宇宙キロ";

// Enemies.
void SpawnEnemy(BattleWorld& world, const MapEntry& entry);
void StepEnemy(BattleWorld& world, platform::Graphics& graphics, int slot);

// Weapons and shots. SpawnShot tells whether the table had room.
bool SpawnShot(std::array<Shot, ShotSlots>& table, float x, float y, float angle, platform::Argb color, float speed);
void StepShot(std::array<Shot, ShotSlots>& table, int slot, platform::Graphics& graphics);
void StepPart(BattleWorld& world, platform::Graphics& graphics, int area, const AreaTarget& target);

// Hits, explosions and smoke.
void StepEnemyShots(BattleWorld& world, platform::Graphics& graphics);
void StepShipShots(BattleWorld& world, platform::Graphics& graphics);
void CheckAreaContacts(BattleWorld& world, int area);
void SpawnExplosion(BattleState& battle, float px, float py);
void StepParticles(BattleWorld& world, platform::Graphics& graphics);

// One battle frame, advanced and drawn in the order the game keeps; may end the battle.
void BattleFrame(BattleWorld& world, platform::Graphics& graphics, const platform::Font& labelFont,
                 std::int32_t& screenState);

// Asks for the sound through the world's sink.
inline void RequestSound(const BattleWorld& world, BattleSound sound) {
  if (world.sounds.restart != nullptr) world.sounds.restart(world.sounds.context, sound);
}

}  // namespace spaceship
