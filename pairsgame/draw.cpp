/*
 * Paints the whole board from the card records, row by row, without changing the game; ViewOf
 * picks the two images by their load order.
 */
#include "pairsgame/view.h"

namespace pairs {

PairsView ViewOf(const std::vector<platform::Bitmap>& images) {
  return PairsView{images[FacesImage], images[BackImage]};
}

void DrawBoard(const PairsGame& game, const PairsView& view, platform::Graphics& graphics) {
  for (int row = 0; row < Rows; row++) {
    for (int column = 0; column < Columns; column++) {
      const CardCell& cell = game.board[row * Columns + column];
      const int x = column * CellSize;
      const int y = row * CellSize;
      // Any value other than 1 shows the back. Face 3 is cut three CellSize widths into the sheet.
      if (cell.faceUp == 1) {
        graphics.DrawImagePointRect(view.faces, x, y, cell.value * CellSize, 0, CellSize, CellSize);
      } else {
        graphics.DrawImage(view.back, x, y);
      }
    }
  }
}

}  // namespace pairs
