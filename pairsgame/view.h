#pragma once
// What draws the board: the shell's two card pictures, and each cell as its face or the card back.

#include <vector>

#include "pairsgame/rules.h"
#include "platform/graphics.h"

namespace pairs {

// The shell's images, in load order.
constexpr int FacesImage = 0;  // media\trumpset.png: face v at (v x 160, 0, 160, 160)
constexpr int BackImage = 1;   // media\trumpback.png, one card back

struct PairsView {
  const platform::Bitmap& faces;  // the six faces side by side
  const platform::Bitmap& back;   // drawn unscaled at a face-down cell's top-left
};

// The view over the shell's loaded images.
PairsView ViewOf(const std::vector<platform::Bitmap>& images);

// The whole board, each cell at (column x 160, row x 160).
void DrawBoard(const PairsGame& game, const PairsView& view, platform::Graphics& graphics);

}  // namespace pairs
