#pragma once
// The spaceship game: a shipyard where weapon parts are dragged onto a frigate, a battle that the
// ship fights on its own, two end screens, and a timed return to the shipyard. The program holds its
// rules and its view; each frame updates the one, then draws with the other.

#include <cstdint>

#include "platform/graphics.h"
#include "shell/game_shell.h"
#include "spaceshipgame/rules.h"
#include "spaceshipgame/view.h"

namespace spaceship {

inline constexpr const char* GameTitle = "スペースシップゲーム";
inline constexpr const char* ShipAreasFailureText = "船艦領域データの読み込みに失敗";
inline constexpr const char* SettingsFailureText = "ゲーム設定の読み込み、初期化に失敗";

struct SpaceshipGame {
  SpaceshipRules rules;
  SpaceshipView view;
  BattleCanvas canvas;  // what the battle's draw keeps from frame to frame
};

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
// The two data loads with their boxes, and the paths drawn from the ship; false after a box.
bool LoadGameData(SpaceshipGame& game);
void ReleaseAfterImages(SpaceshipGame& game);
void ReleaseLast(SpaceshipGame& game);

// The frame's picture of that screen, as the update left the rules; gives the rectangles it changed
// (empty: all of them).
std::vector<platform::Rect> SpaceshipDraw(const SpaceshipRules& rules, std::int32_t screen, const SpaceshipView& view,
                                          BattleCanvas& canvas, platform::Graphics& graphics);
// The frame body: the update, then the draw unless a still screen is shown already, then the sounds.
shell::FrameRequests SpaceshipFrame(SpaceshipGame& game, const shell::FrameInput& input, platform::Graphics& graphics);
// The return timer's callback, on the window thread between frames.
void ReturnToShipyard(SpaceshipGame& game);
// The box of a failed settings reload, shown on the window thread after the caller has returned.
void ShowReloadFailure(SpaceshipGame& game);

// Mouse messages, routed by screen: only the shipyard takes them, but every release ends a drag.
void OnMouseMove(SpaceshipGame& game, int x, int y);
void OnLButtonDown(SpaceshipGame& game, int x, int y);
void OnLButtonUp(SpaceshipGame& game, int x, int y);

}  // namespace spaceship
