#pragma once
// The landing game's hooks for the shell: its start-up step and its frame, an update and then a
// draw. Includes the rules and the view, which the undersea game reuses.

#include "landinggame/rules.h"
#include "landinggame/view.h"
#include "platform/graphics.h"
#include "shell/game_shell.h"

namespace landinggame {

// The start-up step: the pad position and a clear key table.
bool LanderEarlySteps(LanderGame& game, shell::GameShell& shell);
// The landing game's frame body: this tick's update, then its picture. It asks nothing of the shell.
shell::FrameRequests LanderFrame(LanderGame& game, const shell::FrameInput& input, platform::Graphics& graphics);

// The landing game as its program runs it: the rules and what its draw keeps between frames.
struct LanderProgram {
  LanderGame game;
  LanderCanvas canvas;
};
bool LanderProgramEarlySteps(LanderProgram& program, shell::GameShell& shell);
// LanderFrame drawn and put only where the picture changed; nothing once the ship stands still.
shell::FrameRequests LanderProgramFrame(LanderProgram& program, const shell::FrameInput& input,
                                        platform::Graphics& graphics);

}  // namespace landinggame
