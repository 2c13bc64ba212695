/*
 * Holds the pairs game's turn: a deal fills the board, PickCard turns up to two cards, and
 * CheckPicks settles them. pickCount links the last two, since at 2 it blocks further picks until
 * the check resets it.
 */
#include "pairsgame/rules.h"

#include <cstdlib>
#include <ctime>

namespace pairs {

namespace {

struct PoolEntry {
  std::int32_t value = 0;
  bool taken = false;
};

CardCell& CellAt(PairsGame& game, int column, int row) { return game.board[row * Columns + column]; }

}  // namespace

void DealCards(PairsGame& game) { DealCardsWithSeed(game, static_cast<unsigned>(std::time(nullptr))); }

void DealCardsWithSeed(PairsGame& game, unsigned seed) {
  for (CardCell& cell : game.board) cell = CardCell{};
  PoolEntry pool[CellCount];
  // Each face enters twice: entries 0 and 6 both get face 0.
  for (int i = 0; i < CellCount; i++) pool[i].value = i % FaceCount;
  std::srand(seed);
  for (CardCell& cell : game.board) {
    // Draws again until it hits a free entry; there are as many entries as cells, so one is always
    // left.
    int k = std::rand() % CellCount;
    while (pool[k].taken) k = std::rand() % CellCount;
    cell.value = pool[k].value;
    pool[k].taken = true;
  }
}

bool PickCard(PairsGame& game, int x, int y) {
  if (game.pickCount > 1) return false;  // two cards wait for the check after the paint
  // A negative coordinate wraps to a large one, -1 to 65535 and so column 409, which the range
  // test refuses.
  const int column = static_cast<std::uint16_t>(x) / CellSize;
  const int row = static_cast<std::uint16_t>(y) / CellSize;
  if (column > Columns - 1 || row > Rows - 1) return false;
  CardCell& cell = CellAt(game, column, row);
  // Keeps a card from being paired with itself.
  if (cell.faceUp == 1) return false;
  cell.faceUp = 1;
  game.picks[game.pickCount] = PickedCard{cell.value, column, row};
  game.pickCount = game.pickCount + 1;
  return true;
}

void CheckPicks(PairsGame& game, const std::function<void()>& pauseAndRepaint) {
  if (game.pickCount <= 1) return;
  if (game.picks[0].value == game.picks[1].value) {
    game.pickCount = 0;
    return;
  }
  for (const PickedCard& pick : game.picks) CellAt(game, pick.column, pick.row).faceUp = 0;
  if (pauseAndRepaint) pauseAndRepaint();
  // Reset only after the pause, so PickCard refuses clicks made during the callback.
  game.pickCount = 0;
}

}  // namespace pairs
