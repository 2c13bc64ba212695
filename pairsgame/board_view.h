#pragma once
// Drawing of the board: each cell shows its face from the sheet or the card back.

#include "pairsgame/cards.h"
#include "platform/graphics.h"

namespace pairs {

// faces: the six faces side by side, face v at (v x 160, 0, 160, 160); back: one card back.
void PaintBoard(const PairsGame& game, platform::Graphics& graphics, const platform::Bitmap& faces,
                const platform::Bitmap& back);

}  // namespace pairs
