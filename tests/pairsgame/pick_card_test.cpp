/*
 * Sends pixel clicks to PickCard and checks both outcomes. An accepted click turns one card up,
 * stores it in the next pick slot and returns true to ask for a repaint. A refused click returns
 * false and must leave the game exactly as it was, which the tests prove by comparing it with a
 * copy taken just before.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pairsgame/rules.h"
#include "tests/pairsgame/known_board.h"

namespace {

using pairs::PairsGame;

using pairs_test::KnownBoard;

bool SameState(const PairsGame& a, const PairsGame& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct ClickCase {
  int x, y;
  int column, row;  // -1: the click is ignored
};

TEST(PickCard, ClickPositionChoosesTheCell) {
  // The points sit on cell borders: x 159 is still column 0 and 160 is already column 1, while x
  // 640 and y 480 are the first positions past the grid.
  const ClickCase cases[] = {
      {0, 0, 0, 0},     {159, 159, 0, 0}, {160, 0, 1, 0},     {319, 160, 1, 1}, {480, 320, 3, 2},
      {639, 479, 3, 2}, {0, 479, 0, 2},   {639, 0, 3, 0},     {640, 0, -1, -1}, {0, 480, -1, -1},
      {700, 100, -1, -1}, {100, 600, -1, -1}, {65535, 65535, -1, -1},
  };
  for (const ClickCase& c : cases) {
    PairsGame game = KnownBoard();
    const PairsGame before = game;
    const bool repaint = pairs::PickCard(game, static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y));
    if (c.column < 0) {
      EXPECT_FALSE(repaint) << "click at (" << c.x << ", " << c.y << ") outside the grid asked for a repaint";
      EXPECT_TRUE(SameState(game, before)) << "click at (" << c.x << ", " << c.y << ") outside the grid changed the game";
      continue;
    }
    // For (319, 160) this is 1 * 4 + 1 = cell 5, which holds face 5.
    const int cell = c.row * pairs::Columns + c.column;
    EXPECT_TRUE(repaint) << "click at (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(game.board[cell].faceUp, 1) << "click at (" << c.x << ", " << c.y << ") should turn up cell " << cell;
    EXPECT_EQ(game.pickCount, 1);
    EXPECT_EQ(game.picks[0].value, cell % pairs::FaceCount);
    EXPECT_EQ(game.picks[0].column, c.column) << "click at (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(game.picks[0].row, c.row) << "click at (" << c.x << ", " << c.y << ")";
    int up = 0;
    for (const pairs::CardCell& other : game.board) up += other.faceUp;
    EXPECT_EQ(up, 1) << "click at (" << c.x << ", " << c.y << ") turned up more than one card";
  }
}

TEST(PickCard, SecondPickIsStoredAfterTheFirst) {
  PairsGame game = KnownBoard();
  ASSERT_TRUE(pairs::PickCard(game, 10, 10));    // cell 0, face 0
  // 500 / 160 is column 3 and 330 / 160 is row 2, hence cell 11 and face 11 % 6 = 5.
  ASSERT_TRUE(pairs::PickCard(game, 500, 330));  // cell 11, face 5
  EXPECT_EQ(game.pickCount, 2);
  EXPECT_EQ(game.picks[0].value, 0);
  EXPECT_EQ(game.picks[1].value, 5);
  EXPECT_EQ(game.picks[1].column, 3);
  EXPECT_EQ(game.picks[1].row, 2);
}

TEST(PickCard, IgnoredClicksChangeNothingAndAskForNoRepaint) {
  struct Case {
    const char* what;
    int firstClicks;  // cards picked before, in order 0, 1 (cells 0 and 1)
    int x, y;
  };
  const Case cases[] = {
      {"the card just turned up", 1, 10, 10},
      {"a third card while two are up", 2, 330, 10},
      {"one of the two cards up", 2, 170, 10},
  };
  for (const Case& c : cases) {
    PairsGame game = KnownBoard();
    // Clicks at x 5 and 165 in the top row, with no CheckPicks in between, so the turn stays open.
    // The third card at (330, 10) is still face down, so only the two picks already made can
    // refuse it.
    for (int i = 0; i < c.firstClicks; i++) ASSERT_TRUE(pairs::PickCard(game, static_cast<std::uint16_t>(i * 160 + 5), 5));
    const PairsGame before = game;
    EXPECT_FALSE(pairs::PickCard(game, static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y))) << c.what;
    EXPECT_TRUE(SameState(game, before)) << "a click on " << c.what << " changed the game";
  }
}

TEST(PickCard, AFaceUpCardFromAnEarlierPairIsIgnored) {
  PairsGame game = KnownBoard();
  // Setting faceUp directly leaves the pick count at 0, so the refusal must come from the card
  // being up and not from a full turn.
  game.board[6].faceUp = 1;  // cell 6 (column 2, row 1) was found in an earlier turn
  game.board[0].faceUp = 1;
  const PairsGame before = game;
  EXPECT_FALSE(pairs::PickCard(game, 330, 170));
  EXPECT_TRUE(SameState(game, before));
}

}  // namespace
