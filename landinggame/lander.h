#pragma once
// The landing game's functions for the shell: its start-up step, its update and its draw. Includes
// the rules and the view, which the undersea game reuses.

#include <vector>

#include "landinggame/rules.h"
#include "landinggame/view.h"
#include "platform/graphics.h"
#include "shell/game_shell.h"

namespace landinggame {

// The start-up step: the pad position.
bool LanderStart(LanderGame& game, shell::StartStep step, const std::vector<platform::Bitmap>& images);
// This tick's flight. It asks nothing of the shell.
shell::FrameRequests LanderUpdate(LanderGame& game, const shell::FrameInput& input);
// The whole frame, as the update left the game.
std::vector<platform::Rect> LanderDraw(LanderGame& game, const shell::FrameView& view, platform::Graphics& graphics);

// The landing game as its program runs it: the rules and what its draw keeps between frames.
struct LanderProgram {
  LanderGame game;
  LanderCanvas canvas;
};
bool LanderProgramStart(LanderProgram& program, shell::StartStep step, const std::vector<platform::Bitmap>& images);
// This tick's flight; nothing to draw where its picture is the last one's, and once the ship stands
// still after the flight, no more ticks.
shell::FrameRequests LanderProgramUpdate(LanderProgram& program, const shell::FrameInput& input);
// The frame drawn only where it changed: the rectangles to put.
std::vector<platform::Rect> LanderProgramDraw(LanderProgram& program, const shell::FrameView& view,
                                              platform::Graphics& graphics);

}  // namespace landinggame
