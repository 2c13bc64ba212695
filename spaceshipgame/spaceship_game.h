#pragma once
// The spaceship game: a shipyard where weapon parts are dragged onto a frigate, a battle that the
// ship fights on its own, two end screens, and a timed return to the shipyard. The program holds the
// game's rules record and its view; each frame updates the one, then draws with the other.

#include <cstdint>
#include <vector>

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
  std::int32_t frameScreen = Shipyard;  // the screen this tick's frame shows, as its update found it
};

// The program's steps at each point of start-up (the sound library, the sounds read ahead, the
// sounds and fonts, then the images and the data files); false ends the program with 0.
bool SpaceshipStart(SpaceshipProgram& program, shell::StartStep step, const std::vector<platform::Bitmap>& images);
// The parts of the start-up that tests need too.
void CreateFonts(SpaceshipProgram& program);
void BindImages(SpaceshipProgram& program, const std::vector<platform::Bitmap>& images);
// The six sounds in their order; false unless all of them loaded.
bool LoadSounds(SpaceshipProgram& program);
// The two data loads with their boxes, and the paths drawn from the ship; false after a box.
bool LoadGameData(SpaceshipProgram& program);
// Teardown: the fonts and the battle's kept pictures after the images, the sound bank last.
void SpaceshipStop(SpaceshipProgram& program, shell::StopStep step);

// The frame's picture of that screen, as the update left the rules; gives the rectangles it changed
// (empty: all of them).
std::vector<platform::Rect> SpaceshipDraw(const SpaceshipGame& rules, std::int32_t screen, const SpaceshipView& view,
                                          BattleCanvas& canvas, platform::Graphics& graphics);
// A tick's update: the rules' update, and whether the back buffer shows this screen's still picture
// already (then nothing is drawn).
shell::FrameRequests SpaceshipFrameUpdate(SpaceshipProgram& program, const shell::FrameInput& input);
// A tick's draw of the screen the update found, then the battle's sounds.
std::vector<platform::Rect> SpaceshipFrameDraw(SpaceshipProgram& program, const shell::FrameView& view,
                                               platform::Graphics& graphics);
// The return timer's callback, on the window thread between frames.
void ReturnToShipyard(SpaceshipProgram& program);
// The box of a failed settings reload, shown on the window thread after the caller has returned.
void ShowReloadFailure(SpaceshipProgram& program);

// Mouse messages, routed by screen: only the shipyard takes them, but every release ends a drag.
shell::FrameRequests OnMouseMove(SpaceshipProgram& program, int x, int y);
shell::FrameRequests OnLButtonDown(SpaceshipProgram& program, int x, int y);
shell::FrameRequests OnLButtonUp(SpaceshipProgram& program, int x, int y);

}  // namespace spaceship
