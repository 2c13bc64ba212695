#pragma once
// The spaceship game: a shipyard where weapon parts are dragged onto a frigate, a battle that the
// ship fights on its own, two end screens, and a timed return to the shipyard.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/graphics.h"
#include "shell/game_shell.h"
#include "sound/sound_bank.h"
#include "spaceshipgame/battle_state.h"
#include "spaceshipgame/battle_steps.h"
#include "spaceshipgame/game_data.h"

namespace spaceship {

// The shell's images, in load order.
enum SpaceshipImage { BackImage = 0, BodyImage = 1, WeaponsImage = 2, EnemiesImage = 3, ImageKinds = 4 };

// The sound bank's slots, in load order.
enum SpaceshipSound { MusicSound = 0, BomSound, LaserSound, FireSound, ClashSound, PowerSound, SoundKinds };

inline constexpr const char* GameTitle = "スペースシップゲーム";
inline constexpr const char* ShipAreasFailureText = "船艦領域データの読み込みに失敗";
inline constexpr const char* SettingsFailureText = "ゲーム設定の読み込み、初期化に失敗";

// The part on the cursor between a press and a release in the shipyard.
struct ShipyardDrag {
  std::int32_t dragging = 0;       // 1 while a part hangs on the cursor
  std::int32_t selectedPart = -1;  // the PartKind on the cursor; -1 none
  std::int32_t hoveredArea = -1;   // the ship area under the cursor during a drag; -1 none
  std::int32_t dragX = 0;          // last cursor position seen by the drag
  std::int32_t dragY = 0;
  bool operator==(const ShipyardDrag&) const = default;
};

// What draws and sounds the game, apart from its rules.
struct SpaceshipResources {
  std::array<const platform::Bitmap*, ImageKinds> images{};  // the shell's, in load order
  std::optional<platform::Font> MessageFont;  // the end-screen texts
  std::optional<platform::Font> LabelFont;    // the shipyard's title and the distance counter
  std::optional<platform::GlyphText> distanceText;  // the counter in LabelFont
  platform::SpriteFrame battleSprites;              // the battle's backdrop under its sprites
  sound::SoundBank sounds;
  std::array<std::int32_t, SoundKinds> soundIndex{-1, -1, -1, -1, -1, -1};
  // Replaces the system's message boxes when set, so that tests can see the texts.
  std::function<void(const std::string& text, const std::string& caption)> showBox;
  bool endScreensPrepared = false;  // their texts drawn once, off the frames (PrepareEndScreens)
};

// What a still screen (the shipyard, an end screen) leaves in the back buffer, beyond the tables
// that change only at start-up: a frame that would draw the same picture again draws nothing.
struct StillPicture {
  std::int32_t screen = -1;  // a Screen; -1: the back buffer holds no still picture
  ShipyardDrag drag;
  std::array<std::int32_t, AreaCount> partKinds{};
  std::array<float, AreaCount> partX{};
  std::array<float, AreaCount> partY{};
  bool operator==(const StillPicture&) const = default;
};

struct SpaceshipGame {
  ShipData ship;
  GameSettings settings;
  BattleState battle;
  std::int32_t ScreenState = Shipyard;  // a Screen
  std::uint32_t FrameCount = 0;         // frames drawn since start, in every screen
  ShipyardDrag drag;
  SeededRandom shieldRandom;            // the shields' flicker bits; seeded at start-up
  DataFilePaths files;                  // the media folder's; tests point elsewhere
  SpaceshipResources res;
  StillPicture shown;  // what the back buffer holds
};

const platform::Bitmap& Image(const SpaceshipGame& game, SpaceshipImage image);

// The sound library's start, among the libraries' at start-up; false ends the program silently.
bool StartSoundLibrary(SpaceshipGame& game);
// The sound files are read and decoded on a helper while the window opens.
void PrefetchSounds(SpaceshipGame& game);
// Start-up steps inside the shell's sequence; false ends the program with 0.
bool SpaceshipEarlySteps(SpaceshipGame& game, shell::GameShell& shell);
bool SpaceshipLateSteps(SpaceshipGame& game, shell::GameShell& shell);
// The parts of the start-up that tests need too.
void CreateFonts(SpaceshipGame& game);
void BindImages(SpaceshipGame& game, const shell::GameShell& shell);
// The six sounds in their order; false unless all of them loaded.
bool LoadSounds(SpaceshipGame& game);
// The two data loads with their boxes; false after a box.
bool LoadGameData(SpaceshipGame& game);
void ReleaseAfterImages(SpaceshipGame& game);
void ReleaseLast(SpaceshipGame& game);

// One frame of whatever screen is up, drawn into the back buffer.
shell::FrameRequests SpaceshipFrame(SpaceshipGame& game, const shell::FrameInput& input, platform::Graphics& graphics);
// Either end screen over the whole frame, with the frame's brush and centred format; arms the return.
// Draws the end screens' texts once where no one sees them, at the first launch.
void PrepareEndScreens(SpaceshipGame& game);
void DrawEndScreen(SpaceshipGame& game, platform::Graphics& graphics,
                   platform::SolidBrush& brush, const platform::StringFormat& format);
// The return timer's callback, on the window thread between frames.
void ReturnToShipyard(SpaceshipGame& game);
// The box of a failed settings reload, shown on the window thread after the caller has returned.
void ShowReloadFailure(SpaceshipGame& game);

// Mouse messages, routed by screen: only the shipyard takes them, but every release ends a drag.
void OnMouseMove(SpaceshipGame& game, int x, int y);
void OnLButtonDown(SpaceshipGame& game, int x, int y);
void OnLButtonUp(SpaceshipGame& game, int x, int y);

}  // namespace spaceship
