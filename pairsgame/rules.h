#pragma once
// The card-matching game's rules: twelve cards, six pairs, the picks of the current turn, and the deal, the
// pick and the check after a paint that change them. Nothing here draws.

#include <cstdint>
#include <functional>

namespace pairs {

constexpr int CellSize = 160;  // pixels, square
constexpr int Columns = 4;
constexpr int Rows = 3;
constexpr int CellCount = Columns * Rows;
constexpr int FaceCount = CellCount / 2;
constexpr unsigned MismatchPauseMs = 500;

struct CardCell {
  std::int32_t value = 0;   // the face, 0 to 5
  std::int32_t faceUp = 0;  // 1 while the face shows
};

struct PickedCard {
  std::int32_t value = 0;
  std::int32_t column = 0;
  std::int32_t row = 0;
};

struct PairsGame {
  CardCell board[CellCount];  // row-major: row x 4 + column
  PickedCard picks[2];        // the cards turned up this turn, in click order
  std::int32_t pickCount = 0;  // valid entries of picks
};

// Clears the board and lays out the six pairs, seeded with the calendar time.
void DealCards(PairsGame& game);
// The same deal from a given seed.
void DealCardsWithSeed(PairsGame& game, unsigned seed);

// A click at client (x, y), each taken as its low 16 bits unsigned; true if a card was turned up and the
// window needs a repaint.
bool PickCard(PairsGame& game, int x, int y);

// Once the second card of a turn is on screen: a pair stays up; a mismatch is turned face down,
// then pauseAndRepaint shows it for the pause and asks for the repaint, and the turn ends.
void CheckPicks(PairsGame& game, const std::function<void()>& pauseAndRepaint);

}  // namespace pairs
