// The battle frame's own rules: the enemy map by distance, the counter, and how a battle ends.
#include <string>
#include <vector>

#include "tests/spaceshipgame/battle_fixture.h"

namespace {

using battle_test::BattleFixture;
using spaceship::Battle;
using spaceship::GameOver;
using spaceship::MissionClear;

// A kind-1 entry far right of the screen, whose y tells the entry apart.
std::string FarEntryAt(int distance, int y) { return "1,0," + std::to_string(distance) + ",5000," + std::to_string(y) + "\n"; }

struct MapBattle : BattleFixture {};

TEST_F(MapBattle, EachEntryAppearsInTheFirstFrameWhoseDistanceExceedsItsOwn) {
  struct Case {
    const char* name;
    std::vector<int> distances;  // in file order
    std::vector<int> frames;     // the battle frame in which each entry appears
  };
  const Case cases[] = {
      {"distance 100", {100}, {101}},
      {"distances 0 and below", {-5, 0, 1}, {1, 1, 2}},
      {"equal distances", {20, 20, 21}, {21, 21, 22}},
      {"a smaller distance after a larger one waits for it", {30, 10, 31}, {31, 31, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string map;
    for (std::size_t i = 0; i < c.distances.size(); ++i) map += FarEntryAt(c.distances[i], 100 + static_cast<int>(i));
    Load(battle_test::LongFlight, map);
    frameCount = 0;
    std::vector<int> seen(c.distances.size(), 0);
    for (int frame = 1; frame <= c.frames.back() + 1; ++frame) {
      Frame();
      for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] == 0 && battle.nextMapEntry > static_cast<std::int32_t>(i)) seen[i] = frame;
      }
    }
    EXPECT_EQ(seen, c.frames);
    ASSERT_EQ(battle.tally.enemiesAppeared, c.distances.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(battle.Enemies[i].y, 100.0f + static_cast<float>(i)) << "entry " << i << " is not in slot " << i;
    }
    EXPECT_EQ(screen, Battle);
  }
}

TEST_F(MapBattle, AnEntryDueWhileEverySlotIsTakenIsConsumedAndNeverAppears) {
  std::string map;
  for (int i = 0; i < 16; ++i) map += FarEntryAt(0, 100 + i);
  Load("1pt\n3,0\n", map);
  Frame();
  EXPECT_EQ(battle.nextMapEntry, 16);
  EXPECT_EQ(battle.tally.enemiesAppeared, 15u);
  // The fifteen fly their three frames; the sixteenth does not come when the slots free up.
  EXPECT_EQ(FramesUntilEnd(10), 3);
  EXPECT_EQ(screen, MissionClear);
  EXPECT_EQ(battle.tally.enemiesAppeared, 15u);
}

TEST(DistanceCounter, ReadsTheFramesFlownInTwelveDigitsAndTheUnit) {
  struct Case {
    float distance;
    const char* text;
  };
  const Case cases[] = {
      {1.0f, "000000000001宇宙キロ"},
      {123.0f, "000000000123宇宙キロ"},
      {98765432.0f, "000098765432宇宙キロ"},
      {17592186044416.0f, "17592186044416宇宙キロ"},  // wider than twelve digits: no digit is lost
  };
  for (const Case& c : cases) EXPECT_EQ(spaceship::DistanceText(c.distance), c.text) << "distance " << c.distance;
}

TEST_F(MapBattle, TheCounterIsDrawnInRedAtTheTopLeft) {
  Frame();
  const platform::Rect red = pixels::InkBounds(backBuffer, [](platform::Argb c) {
    return pixels::R(c) > 200 && pixels::G(c) < 80 && pixels::B(c) < 80;
  });
  ASSERT_GT(red.width, 0) << "no red counter";
  EXPECT_GE(red.x, 2);
  EXPECT_GE(red.y, 2);
  EXPECT_LT(red.y, 10);
  EXPECT_LT(red.y + red.height, 26) << "the counter is one line of 16-pixel text";
}

TEST_F(MapBattle, TheEndTestsFollowLiveEnemiesTheMapAndTheEngines) {
  struct Case {
    const char* name;
    bool enemyAlive;
    bool mapDone;
    std::int32_t port, starboard;  // hit points of areas 7 and 8
    std::int32_t others;           // hit points of areas 0 to 6
    std::int32_t screen;
  };
  const Case cases[] = {
      {"no enemy and the map done", false, true, 10, 10, 10, MissionClear},
      {"no enemy, an entry still to come", false, false, 10, 10, 10, Battle},
      {"an enemy alive and the map done", true, true, 10, 10, 10, Battle},
      {"port engine destroyed", true, false, 0, 10, 10, GameOver},
      {"starboard engine below zero", true, true, 10, -2, 10, GameOver},
      {"an engine lost in a cleared frame", false, true, 10, 0, 10, GameOver},
      {"engines at 1 hit point", true, true, 1, 1, 10, Battle},
      {"every other area destroyed", true, true, 10, 10, 0, Battle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(battle_test::LongFlight, c.mapDone ? "" : battle_test::FarEntry);
    screen = Battle;
    if (c.enemyAlive) PutEnemy(0, 1, 5000.0f, 300.0f);
    for (int a = 0; a < 7; ++a) ship.ShipAreas[a].hitPoints = c.others;
    ship.ShipAreas[7].hitPoints = c.port;
    ship.ShipAreas[8].hitPoints = c.starboard;
    Frame();
    EXPECT_EQ(screen, c.screen);
  }
}

TEST_F(MapBattle, TheLastKillClearsTheMissionInTheFrameAfterIt) {
  Load(battle_test::LongFlight, "");
  spaceship::Enemy& last = PutEnemy(0, 0, 600.0f, 300.0f);
  last.hitPoints = 1;
  // After its move of 25 pixels the shot is 5 pixels from the enemy, which has moved 10 to the left.
  PutShot(battle.ShipShots, 0, 600.0f - 10.0f - 30.0f, 300.0f, 25.0f, 0.0f, spaceship::GunShotColor);
  Frame();
  EXPECT_LE(last.hitPoints, 0) << "the shot missed";
  EXPECT_EQ(screen, Battle) << "the enemy was alive when the frame's enemy step began";
  Frame();
  EXPECT_EQ(screen, MissionClear);
}

TEST_F(MapBattle, AnEnemyShotThatDestroysAnEngineOnAClearedMapEndsInGameOver) {
  Load(battle_test::LongFlight, "");
  ship.ShipAreas[8].hitPoints = 1;
  const platform::PointF engine = battle_test::AreaCentre(8);
  PutShot(battle.EnemyShots, 0, engine.x + 20.0f, engine.y, -20.0f, 0.0f);
  Frame();
  EXPECT_EQ(ship.ShipAreas[8].hitPoints, 0);
  EXPECT_EQ(screen, GameOver);
}

}  // namespace
