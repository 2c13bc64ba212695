#pragma once
// The undersea game's screen effects: the ripple over the background, the smoke of a crash, the
// iris of a landing and the zoom-and-turn of the title.

#include <cstdint>

#include "platform/graphics.h"
#include "shell/particle.h"

namespace seabed {

constexpr int WaveRows = 480;
constexpr int WaveWidth = 320;
constexpr int SmokePoolSize = 20;

// All zero at load; each effect prepares its own part when its screen begins.
struct EffectState {
  float WaveTable[WaveRows];          // sideways row offsets, 3 sin a
  std::uint32_t waveFrame;            // frames rippled so far
  shell::Particle SmokePool[SmokePoolSize];  // puffs of the crash; framesLeft 0 marks a free record
  shell::Particle SmokeTemplate;             // what every new puff starts from
  std::uint32_t smokeFrame;           // frames of the current crash screen
  shell::Particle IrisParticle;              // scale track of the closing circle
  std::uint32_t irisFrame;            // frames of the current landing screen
  shell::Particle TitleParticle;             // scale, and the angle in degrees in alpha
};

void BuildWaveTable(EffectState& effects);
// Shifts the rows of the 320 x 480 bitmap sideways in place; the pattern climbs one row a frame.
void ApplyWave(EffectState& effects, platform::Bitmap& backBuffer);

void StartExplosion(EffectState& effects);
// Spawns puffs on their schedule, veils the frame red and draws the puffs rising from (sx, sy).
void DrawExplosion(EffectState& effects, platform::Graphics& graphics, float sx, float sy);

void StartIris(EffectState& effects);
// Darkens and checkers everything outside a shrinking circle around (sx, sy).
void DrawIris(EffectState& effects, platform::Graphics& graphics, float sx, float sy);

void ResetTitleZoom(EffectState& effects);
// Draws the layer turned and scaled about its centre, one step further into place.
void DrawTitleZoomed(EffectState& effects, platform::Graphics& graphics, const platform::Bitmap& titleLayer);

}  // namespace seabed
