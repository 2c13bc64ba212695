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

}  // namespace landinggame
