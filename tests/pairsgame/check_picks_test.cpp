/*
 * Plays turns on the known board by picking cards and then running CheckPicks, and asserts what a
 * pair, a mismatch and an unfinished turn leave behind. CheckPicks takes its pause as a callback,
 * so a test can count the pauses or look at the board in the middle of one without waiting.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pairsgame/rules.h"
#include "tests/pairsgame/known_board.h"

namespace {

using pairs::PairsGame;

using pairs_test::KnownBoard;

// Centre of a 160 x 160 cell, with cells counted row by row: cell 6 is column 2, row 1, so its
// click lands at (400, 240).
std::uint16_t CellX(int cell) { return static_cast<std::uint16_t>((cell % pairs::Columns) * 160 + 80); }
std::uint16_t CellY(int cell) { return static_cast<std::uint16_t>((cell / pairs::Columns) * 160 + 80); }
bool Pick(PairsGame& game, int cell) { return pairs::PickCard(game, CellX(cell), CellY(cell)); }

TEST(CheckPicks, AMatchingPairStaysUpWithoutAPause) {
  PairsGame game = KnownBoard();
  ASSERT_TRUE(Pick(game, 0));
  ASSERT_TRUE(Pick(game, 6));
  int pauses = 0;
  pairs::CheckPicks(game, [&] { pauses++; });
  EXPECT_EQ(pauses, 0) << "a pair should not pause";
  EXPECT_EQ(game.pickCount, 0);
  EXPECT_EQ(game.board[0].faceUp, 1);
  EXPECT_EQ(game.board[6].faceUp, 1);

  // The next click starts a new turn, and the pair cannot be turned again.
  EXPECT_FALSE(Pick(game, 6));
  // This succeeds only because the check set the count back to 0; a third card in a running turn
  // is refused.
  EXPECT_TRUE(Pick(game, 3));
  EXPECT_EQ(game.pickCount, 1);
  EXPECT_EQ(game.picks[0].value, 3);
}

TEST(CheckPicks, AMismatchIsFaceDownDuringThePauseAndTheTurnEndsAfterIt) {
  PairsGame game = KnownBoard();
  game.board[5] = {5, 1};  // found earlier; must stay up
  ASSERT_TRUE(Pick(game, 1));
  ASSERT_TRUE(Pick(game, 10));  // face 4
  int pauses = 0;
  // The lambda's checks run only if CheckPicks calls it, so the count of 1 asserted afterwards
  // also proves that they ran.
  pairs::CheckPicks(game, [&] {
    pauses++;
    EXPECT_EQ(game.board[1].faceUp, 0) << "the first card of the mismatch is still up during the pause";
    EXPECT_EQ(game.board[10].faceUp, 0) << "the second card of the mismatch is still up during the pause";
    EXPECT_EQ(game.pickCount, 2) << "the turn ended before the pause";
  });
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(game.pickCount, 0);
  EXPECT_EQ(game.board[5].faceUp, 1) << "a pair found earlier was turned down";
  // The sum must be 1, cell 5 alone: both mismatched cards are down and no other card was turned.
  int up = 0;
  for (const pairs::CardCell& cell : game.board) up += cell.faceUp;
  EXPECT_EQ(up, 1);
}

TEST(CheckPicks, AClickQueuedDuringThePauseTurnsAMismatchedCardUpAsANewTurn) {
  PairsGame game = KnownBoard();
  ASSERT_TRUE(Pick(game, 2));
  ASSERT_TRUE(Pick(game, 7));
  pairs::CheckPicks(game, [] {});
  // The click made during the pause is handled after the check returns, before the next paint.
  EXPECT_TRUE(Pick(game, 7));
  EXPECT_EQ(game.pickCount, 1);
  EXPECT_EQ(game.picks[0].value, 1);
  EXPECT_EQ(game.picks[0].column, 3);
  EXPECT_EQ(game.picks[0].row, 1);
  EXPECT_EQ(game.board[7].faceUp, 1);
  EXPECT_EQ(game.board[2].faceUp, 0);
}

TEST(CheckPicks, APaintWithFewerThanTwoCardsUpChangesNothing) {
  for (int picked = 0; picked <= 1; picked++) {
    PairsGame game = KnownBoard();
    if (picked == 1) {
      ASSERT_TRUE(Pick(game, 4));
    }
    const PairsGame before = game;
    int pauses = 0;
    pairs::CheckPicks(game, [&] { pauses++; });
    EXPECT_EQ(pauses, 0) << picked << " card(s) up";
    // Comparing the whole object covers the stored picks and the count as well as the board.
    EXPECT_EQ(std::memcmp(&game, &before, sizeof game), 0) << picked << " card(s) up: a paint changed the game";
  }
}

TEST(CheckPicks, AfterTheLastPairEveryClickIsIgnored) {
  PairsGame game = KnownBoard();
  for (int cell = 0; cell < 6; cell++) {
    ASSERT_TRUE(Pick(game, cell));
    ASSERT_TRUE(Pick(game, cell + 6));
    // FAIL leaves only the lambda, so a wrong pause marks the test failed but the loop plays on.
    pairs::CheckPicks(game, [] { FAIL() << "pause on a pair"; });
  }
  const PairsGame solved = game;
  for (int cell = 0; cell < pairs::CellCount; cell++) EXPECT_FALSE(Pick(game, cell)) << "cell " << cell;
  EXPECT_EQ(std::memcmp(&game, &solved, sizeof game), 0);
}

}  // namespace
