/*
 * Paints the card table straight from the shell's images, walking the cells row by row and
 * choosing face or back by faceUp.
 */
#include "pairsgame/board_view.h"

namespace pairs {

void PaintBoard(const PairsGame& game, const shell::GameShell& shell, platform::Graphics& graphics) {
  const platform::Bitmap& faces = shell.images[FacesImage];
  const platform::Bitmap& back = shell.images[BackImage];
  for (int row = 0; row < Rows; row++) {
    for (int column = 0; column < Columns; column++) {
      const CardCell& cell = game.board[row * Columns + column];
      const int x = column * CellSize;
      const int y = row * CellSize;
      if (cell.faceUp == 1) {
        // The face number selects the column of the sheet: value 3 is cut from x 480.
        graphics.DrawImagePointRect(faces, x, y, cell.value * CellSize, 0, CellSize, CellSize);
      } else {
        graphics.DrawImage(back, x, y);
      }
    }
  }
}

}  // namespace pairs
