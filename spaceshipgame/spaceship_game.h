#pragma once
// The spaceship game: a shipyard where weapon parts are dragged onto a frigate, a battle that the
// ship fights on its own, two end screens, and a timed return to the shipyard. The program holds the
// game's rules record and its view; each frame updates the one, then draws with the other.

#include <cstdint>

#include "platform/graphics.h"
#include "shell/game_shell.h"
#include "spaceshipgame/rules.h"
#include "spaceshipgame/view.h"

namespace spaceship {

inline constexpr const char* GameTitle = "スペースシップゲーム";
inline constexpr const char* ShipAreasFailureText = "船艦領域データの読み込みに失敗";
inline constexpr const char* SettingsFailureText = "ゲーム設定の読み込み、初期化に失敗";

// As in every game folder: XGame the rules record, XView what draws it, XProgram the two together.
struct SpaceshipProgram {
  SpaceshipGame game;
  SpaceshipView view;
  BattleCanvas canvas;  // what the battle's draw keeps from frame to frame
};

// The sound library's start, among the libraries' at start-up; false ends the program silently.
bool StartSoundLibrary(SpaceshipProgram& program);
// The sound files are read and decoded on a helper while the window opens.
void PrefetchSounds(SpaceshipProgram& program);
// Start-up steps inside the shell's sequence; false ends the program with 0.
bool SpaceshipEarlySteps(SpaceshipProgram& program, shell::GameShell& shell);
bool SpaceshipLateSteps(SpaceshipProgram& program, shell::GameShell& shell);
// The parts of the start-up that tests need too.
void CreateFonts(SpaceshipProgram& program);
void BindImages(SpaceshipProgram& program, const shell::GameShell& shell);
// The six sounds in their order; false unless all of them loaded.
bool LoadSounds(SpaceshipProgram& program);
// The two data loads with their boxes, and the paths drawn from the ship; false after a box.
bool LoadGameData(SpaceshipProgram& program);
void ReleaseAfterImages(SpaceshipProgram& program);
void ReleaseLast(SpaceshipProgram& program);

// The frame's picture of that screen, as the update left the rules; gives the rectangles it changed
// (empty: all of them).
std::vector<platform::Rect> SpaceshipDraw(const SpaceshipGame& rules, std::int32_t screen, const SpaceshipView& view,
                                          BattleCanvas& canvas, platform::Graphics& graphics);
// The frame body: the update, then the draw unless a still screen is shown already, then the sounds.
shell::FrameRequests SpaceshipFrame(SpaceshipProgram& program, const shell::FrameInput& input, platform::Graphics& graphics);
// The return timer's callback, on the window thread between frames.
void ReturnToShipyard(SpaceshipProgram& program);
// The box of a failed settings reload, shown on the window thread after the caller has returned.
void ShowReloadFailure(SpaceshipProgram& program);

// Mouse messages, routed by screen: only the shipyard takes them, but every release ends a drag.
void OnMouseMove(SpaceshipProgram& program, int x, int y);
void OnLButtonDown(SpaceshipProgram& program, int x, int y);
void OnLButtonUp(SpaceshipProgram& program, int x, int y);

}  // namespace spaceship
