#pragma once
// Drawing of the board: each cell shows its face from the sheet or the card back.

#include "pairsgame/cards.h"
#include "platform/graphics.h"
#include "shell/game_shell.h"

namespace pairs {

constexpr int FacesImage = 0;  // media\trumpset.png, first in load order: face v at (v x 160, 0, 160, 160)
constexpr int BackImage = 1;   // media\trumpback.png, one card back

// The window's paint: the whole board from the shell's two images.
void PaintBoard(const PairsGame& game, const shell::GameShell& shell, platform::Graphics& graphics);

}  // namespace pairs
