#pragma once
// The game's hooks into the shell: the deal at start-up, the paint, the check after it, the click.

#include "pairsgame/cards.h"
#include "shell/game_shell.h"

namespace pairs {

constexpr int FacesImage = 0;  // media\trumpset.png, first in load order
constexpr int BackImage = 1;   // media\trumpback.png

// Deals the cards; TK_PAIRS_SEED=<number> fixes the deal (for tests), else the calendar time seeds it.
bool DealAtStartUp(PairsGame& game);
void PaintBoardHandler(shell::GameShell& shell, const PairsGame& game, platform::Graphics& graphics);
// Runs once the painted board is on the display, so the second card of a mismatch is seen for the pause.
void CheckPicksAfterPaint(shell::GameShell& shell, PairsGame& game);
void PickCardHandler(shell::GameShell& shell, PairsGame& game, int x, int y);

}  // namespace pairs
