#pragma once
// The game's functions for the shell: the deal at start-up, the click, the draw in the window's
// paint and the check once a paint is on the screen.

#include <vector>

#include "pairsgame/rules.h"
#include "platform/graphics.h"
#include "shell/game_shell.h"

namespace pairs {

// Deals the cards in the late step; TK_PAIRS_SEED=<number> fixes the deal (for tests), else the
// calendar time seeds it.
bool DealAtStartUp(PairsGame& game, shell::StartStep step, const std::vector<platform::Bitmap>& images);
// A click: a card turned up is painted.
shell::FrameRequests OnClick(PairsGame& game, int x, int y);
// The window's paint: the board drawn with the shell's images.
std::vector<platform::Rect> PaintBoard(PairsGame& game, const shell::FrameView& view, platform::Graphics& graphics);
// Once the second card of a turn is on the screen: a mismatch, turned face down, is held on the
// screen for the pause, then painted.
shell::FrameRequests AfterPaint(PairsGame& game);

}  // namespace pairs
