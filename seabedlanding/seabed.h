#pragma once
// The undersea landing game: the lander's flight with a title screen, music, sound effects,
// a speed readout, two end screens with their effects and a timed return to the title.

#include <cstdint>
#include <optional>

#include "landinggame/lander.h"
#include "platform/graphics.h"
#include "seabedlanding/effects.h"
#include "shell/game_shell.h"
#include "sound/sound_bank.h"

namespace seabed {

// Numbered like the lander's states: Playing is Flying, GameOver Crashed, GameClear Landed.
enum Screen : std::int32_t { Playing = 0, GameOver = 1, GameClear = 2, Title = 3 };

enum SeabedImage { BackImage = 0, BaseImage = 1, ShipImage = 2 };

constexpr int ClientWidth = 320;
constexpr int ClientHeight = 480;
constexpr float SpeedWarning = 5.0f;  // the readout turns red above it

struct SeabedGame : landinggame::LanderBody {
  std::int32_t ScreenState = Title;  // a Screen
  float padX = 160.0f;               // replaced at start-up
  std::int32_t musicSlot = -1;       // sound bank slots; -1 plays nothing
  std::int32_t bomSlot = -1;
  std::int32_t laserSlot = -1;
  std::optional<platform::Font> LargeFont;
  std::optional<platform::Font> SmallFont;
  platform::Bitmap TitleLayer;  // the title of this frame, before it is zoomed onto the back buffer
  EffectState effects{};
  sound::SoundBank sounds;
  std::int32_t fixedPadX = -1;  // TK_LANDER_PAD, for tests that must land; -1 picks the pad at random
  bool traceSounds = false;     // TK_SOUND_TRACE=1: each play and rewind is told on stderr
};

// The sound library's start, among the libraries' at start-up; false ends the program silently.
bool StartSoundLibrary(SeabedGame& game);
// The sound files are read and decoded on a helper while the window opens.
void PrefetchSounds(SeabedGame& game);
// Start-up steps inside the shell's sequence; false ends the program silently.
bool SeabedEarlySteps(SeabedGame& game, shell::GameShell& shell);
bool SeabedLateSteps(SeabedGame& game, shell::GameShell& shell);
// The parts of the start-up that tests need too.
void CreateFonts(SeabedGame& game);
bool CreateTitleLayer(SeabedGame& game);
void ReleaseAfterImages(SeabedGame& game);
void ReleaseLast(SeabedGame& game);

// One frame of any screen, drawn into the back buffer and advanced.
shell::FrameRequests SeabedFrame(SeabedGame& game, const shell::FrameInput& input, platform::Graphics& graphics);
void DrawSpeedLabel(const SeabedGame& game, platform::Graphics& graphics, platform::SolidBrush& brush);
// The title onto the title layer; Space held starts a game.
void DrawTitleScreen(SeabedGame& game, const shell::KeyTable& keys, platform::Graphics& graphics);
void StartGame(SeabedGame& game);
// The Playing screen's step: the lander's flight and landing test, then the outcome's sound and effect.
void SeabedFlight(SeabedGame& game, const shell::KeyTable& keys, platform::Graphics& graphics,
                  const platform::Bitmap& shipImage);
// The return timer's callback, on the window thread between frames.
void ReturnToTitle(SeabedGame& game);

}  // namespace seabed
