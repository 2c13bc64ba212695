/*
 * Deals boards and checks three properties: each face lies on two cells, nothing of the previous
 * game survives, and the seed alone fixes the layout. The faces are tallied by one helper, which
 * also catches values that are no face at all.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pairsgame/rules.h"

namespace {

using pairs::CellCount;
using pairs::FaceCount;
using pairs::PairsGame;

// How many cells hold each face; a face outside 0..5 is counted in the last slot.
struct FaceCounts {
  int counts[FaceCount + 1] = {};
};
FaceCounts CountFaces(const PairsGame& game) {
  FaceCounts result;
  for (const pairs::CardCell& cell : game.board) {
    const bool known = cell.value >= 0 && cell.value < FaceCount;
    // A value such as 7 or -1 goes to slot 6 instead of indexing outside the array.
    result.counts[known ? cell.value : FaceCount]++;
  }
  return result;
}

TEST(DealCards, EveryFaceLiesOnExactlyTwoCellsForManySeeds) {
  for (unsigned seed = 0; seed < 2000; seed++) {
    PairsGame game;
    pairs::DealCardsWithSeed(game, seed);
    const FaceCounts faces = CountFaces(game);
    for (int v = 0; v < FaceCount; v++) {
      ASSERT_EQ(faces.counts[v], 2) << "face " << v << " after the deal with seed " << seed;
    }
    ASSERT_EQ(faces.counts[FaceCount], 0) << "cells with a face outside 0..5, seed " << seed;
  }
}

TEST(DealCards, ClearsABoardThatWasPlayedOn) {
  PairsGame game;
  // 7 is no valid face, so a cell the deal skipped would leave a face short of two, and a card
  // left up fails the last loop.
  for (pairs::CardCell& cell : game.board) cell = {7, 1};
  pairs::DealCards(game);
  const FaceCounts faces = CountFaces(game);
  for (int v = 0; v < FaceCount; v++) EXPECT_EQ(faces.counts[v], 2) << "face " << v;
  for (int i = 0; i < CellCount; i++) EXPECT_EQ(game.board[i].faceUp, 0) << "cell " << i << " is face up after the deal";
}

TEST(DealCards, TheSeedDecidesTheArrangement) {
  PairsGame first, again, other;
  pairs::DealCardsWithSeed(first, 12345);
  pairs::DealCardsWithSeed(again, 12345);
  EXPECT_EQ(std::memcmp(first.board, again.board, sizeof first.board), 0) << "same seed, different deal";

  // Not one fixed layout: over a few seeds every cell sees more than one face.
  bool varies[CellCount] = {};
  for (unsigned seed = 1; seed <= 50; seed++) {
    pairs::DealCardsWithSeed(other, seed);
    // A cell counts as varied once one of the 50 deals differs there from the deal of seed 12345.
    for (int i = 0; i < CellCount; i++) varies[i] = varies[i] || other.board[i].value != first.board[i].value;
  }
  for (int i = 0; i < CellCount; i++) EXPECT_TRUE(varies[i]) << "cell " << i << " holds the same face for every seed";
}

}  // namespace
