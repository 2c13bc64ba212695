#pragma once
// The undersea landing game's rules: the screen, the lander, the pad, the sounds' slots and the
// effects' tracks, and the update that moves them on one frame. Nothing here draws or plays.

#include <cstdint>

#include "landinggame/rules.h"
#include "shell/key_table.h"
#include "shell/particle.h"

namespace seabed {

// Numbered like the lander's states: Playing is Flying, GameOver Crashed, GameClear Landed.
enum Screen : std::int32_t { Playing = 0, GameOver = 1, GameClear = 2, Title = 3 };

constexpr int ClientWidth = 320;
constexpr int ClientHeight = 480;
constexpr float SpeedWarning = 5.0f;  // the readout turns red above it

constexpr int WaveRows = 480;
constexpr int WaveWidth = 320;
constexpr int SmokePoolSize = 20;

// All zero at load; each effect prepares its own part when its screen begins.
struct EffectState {
  float WaveTable[WaveRows];                 // sideways row offsets, 3 sin a
  std::uint32_t waveFrame;                   // frames rippled so far
  shell::Particle SmokePool[SmokePoolSize];  // puffs of the crash; framesLeft 0 marks a free record
  shell::Particle SmokeTemplate;             // what every new puff starts from
  std::uint32_t smokeFrame;                  // frames of the current crash screen
  shell::Particle IrisParticle;              // scale track of the closing circle
  std::uint32_t irisFrame;                   // frames of the current landing screen
  shell::Particle TitleParticle;             // scale track of the title
  float titleAngle;                          // the title's turn in degrees, stepped with its scale
  float titleEndAngle;
  float titleStepAngle;                      // change per frame
};

// What a frame shows of the game as its update found it: the picture of a frame shows the screen,
// the ship, its readout and the pad from before the update moved them, and the jets of this step.
struct FrameShown {
  std::int32_t screen = Title;  // a Screen
  landinggame::LanderBody ship;
  float padX = 160.0f;
  landinggame::LanderJets jets;  // none off the flight
};

struct SeabedGame : landinggame::LanderBody {
  std::int32_t ScreenState = Title;  // a Screen
  float padX = 160.0f;               // replaced at start-up
  std::int32_t musicSlot = -1;       // sound bank slots; -1 plays nothing
  std::int32_t bomSlot = -1;
  std::int32_t laserSlot = -1;
  EffectState effects{};
  FrameShown shown;
  std::int32_t fixedPadX = -1;  // TK_LANDER_PAD, for tests that must land; -1 picks the pad at random
};

enum class SoundAction : std::uint8_t { Play, StopRewind };

struct SoundRequest {
  SoundAction action;
  std::int32_t slot;
};

constexpr int MaxSoundRequests = 3;  // the return stops all three sounds

// What an update asks for besides its own state, done by the program once the frame is drawn.
struct Requests {
  SoundRequest sounds[MaxSoundRequests];  // in the order asked
  int soundCount = 0;
  bool returnWanted = false;  // an end screen: the shell returns to the title later
};

// The pad of a new game: at random, or where the tests fixed it.
float PickPad(const SeabedGame& game);
// One frame of any screen: records what the frame shows, then moves the game and its effects on.
void Update(SeabedGame& game, const shell::KeyTable& keys, Requests& requests);
// The resets of a new game, and its music.
void StartGame(SeabedGame& game, Requests& requests);
// The end screen's return: the title again, its zoom from the start, every sound stopped and rewound.
void ReturnToTitle(SeabedGame& game, Requests& requests);

// The effects' steps, in the order the frame runs them.
void BuildWaveTable(EffectState& effects);
// One row further: the ripple's pattern climbs one row a frame.
void StepWave(EffectState& effects);
void StartExplosion(EffectState& effects);
// Spawns puffs from (sx, sy) on their schedule and moves every running puff on.
void StepExplosion(EffectState& effects, float sx, float sy);
void StartIris(EffectState& effects);
void StepIris(EffectState& effects);
void ResetTitleZoom(EffectState& effects);
void StepTitleZoom(EffectState& effects);

}  // namespace seabed
