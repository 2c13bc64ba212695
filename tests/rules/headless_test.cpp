// Every game's rules step on their own, in a program that links nothing but them: no window, no
// drawing layer, no sound (tests/scripts/headless_links_test.sh reads its links).
#include <gtest/gtest.h>

#include <array>

#include "landinggame/rules.h"
#include "pairsgame/rules.h"
#include "seabedlanding/rules.h"
#include "spaceshipgame/battle.h"
#include "spaceshipgame/game_data.h"

namespace {

TEST(HeadlessRules, ABattleOfTheShippedFilesIsFoughtToAnEndScreen) {
  spaceship::SpaceshipGame rules;
  rules.files = spaceship::DataFilesIn(TK_MEDIA_DIR);
  ASSERT_EQ(spaceship::LoadShipAreas(rules.ship, rules.files), 0);
  ASSERT_EQ(spaceship::LoadGameSettings(rules.settings, rules.ship, rules.battle, rules.files), 0);
  // The part index cycles 0, 1, 2, so area 3 gets index 0 again. Each part goes to the middle of
  // its area: x 10 with width 40 gives 30.
  for (int a = 0; a < spaceship::AreaCount; ++a) {
    const spaceship::Box& b = rules.ship.ShipAreas[a].areaBounds;
    spaceship::PlacePart(rules.ship.ShipAreas[a], a % 3, b.x + b.width * 0.5f, b.y + b.height * 0.5f);
  }
  ASSERT_TRUE(spaceship::StartBattle(rules));
  int frames = 0;
  // The cap turns a battle that never ends into a failure below instead of a hang.
  while (!spaceship::IsEndScreen(rules.ScreenState) && frames < 20000) {
    spaceship::SpaceshipUpdate(rules);
    frames++;
  }
  EXPECT_TRUE(spaceship::IsEndScreen(rules.ScreenState)) << "still fighting after " << frames << " frames";
  // Rules out an end screen reached before any enemy appeared.
  EXPECT_GT(rules.battle.tally.enemiesAppeared, 0u);
}

TEST(HeadlessRules, AnUnsteeredLanderFallsOntoThePadTooFast) {
  landinggame::LanderGame game;
  const shell::KeyTable keys;
  // The table is left as constructed, with no key set. The loop stops at the first tick that
  // leaves Flying; a lander still flying after 200 ticks fails the check.
  for (int tick = 0; tick < 200 && game.landerState == landinggame::Flying; ++tick) landinggame::Update(game, keys);
  EXPECT_EQ(game.landerState, landinggame::Crashed);
}

TEST(HeadlessRules, TheUnderseaTitleStartsAGameOnSpaceWithItsMusic) {
  seabed::SeabedGame game;
  game.fixedPadX = 100;
  shell::KeyTable keys;
  // Set before the single Update, so that one step must both start the game and request a sound.
  keys.Set(0x20, 1);
  seabed::Requests requests;
  seabed::Update(game, keys, requests);
  EXPECT_EQ(game.ScreenState, seabed::Playing);
  EXPECT_EQ(game.padX, 100.0f);
  EXPECT_GE(requests.soundCount, 1);
}

TEST(HeadlessRules, ADealLaysEachFaceTwice) {
  pairs::PairsGame game;
  pairs::DealCardsWithSeed(game, 1);
  std::array<int, pairs::FaceCount> seen{};
  // at() throws for a value outside 0 to FaceCount - 1, negative ones included, so a bad card
  // can't write past the array.
  for (const pairs::CardCell& cell : game.board) seen.at(static_cast<std::size_t>(cell.value))++;
  for (int count : seen) EXPECT_EQ(count, 2);
}

}  // namespace
