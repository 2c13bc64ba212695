#pragma once
// A board whose layout the tests know: cell i holds face i % 6, all face down, so cells 0 and 6
// are a pair and 0 and 1 are not.

#include "pairsgame/rules.h"

namespace pairs_test {

inline pairs::PairsGame KnownBoard() {
  pairs::PairsGame game;
  for (int i = 0; i < pairs::CellCount; i++) game.board[i] = {i % pairs::FaceCount, 0};
  return game;
}

}  // namespace pairs_test
