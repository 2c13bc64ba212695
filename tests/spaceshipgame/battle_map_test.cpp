// The battle frame's own rules: the enemy map by distance, the enemies it brings in, the counter,
// and how a battle ends.
#include <cstdio>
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
      Update();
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

TEST_F(MapBattle, AnEntryTakesItsPatternsFirstStepAndMovesInTheFrameThatBringsIt) {
  // Three patterns whose first steps tell them apart.
  Load("1pt\n30,0\n2pt\n7,-45\n5,90\n1pt\n12,180\n",
       "0,0,1,820,100\n1,1,1,700,-40\n2,2,1,900,300\n" + std::string(battle_test::FarEntry));
  // A live enemy in slot 1, far off and slow, with a long step: the next ones go around it.
  battle.Enemies[1] = spaceship::Enemy{5000.0f, 0.0f, 1, 0.0f, 1, 0, 0, 100};
  Update();
  ASSERT_EQ(battle.nextMapEntry, 0);
  Update();
  ASSERT_EQ(battle.nextMapEntry, 3);
  struct Want {
    int slot;
    float x, y;  // one move along the heading from where the entry put it
    std::int32_t pattern, framesLeft;
    float angle;
  };
  for (const Want& w : {Want{0, 810, 100, 0, 29, 0.0f}, Want{2, 697.17157f, -37.17157f, 1, 6, -45.0f},
                        Want{3, 910, 300, 2, 11, 180.0f}}) {
    SCOPED_TRACE("slot " + std::to_string(w.slot));
    const spaceship::Enemy& e = battle.Enemies[w.slot];
    EXPECT_NEAR(e.x, w.x, 1e-3);
    EXPECT_NEAR(e.y, w.y, 1e-3);
    EXPECT_EQ(e.pattern, w.pattern);
    EXPECT_EQ(e.step, 0);
    EXPECT_EQ(e.framesLeft, w.framesLeft);
    EXPECT_EQ(e.angle, w.angle);
  }
  EXPECT_EQ(battle.Enemies[1].hitPoints, 1) << "a live slot is left alone";
  EXPECT_EQ(battle.tally.enemiesAppeared, 3u);
}

TEST_F(MapBattle, AnEntryOfAnUnknownKindOrDueWhileEverySlotIsTakenIsConsumedAndNeverAppears) {
  std::string map = "3,0,0,5000,90\n-1,0,0,5000,91\n";
  for (int i = 0; i < 16; ++i) map += FarEntryAt(0, 100 + i);
  Load("1pt\n3,0\n", map);
  Update();
  EXPECT_EQ(battle.nextMapEntry, 18) << "every entry is consumed";
  EXPECT_EQ(battle.tally.enemiesAppeared, 15u);
  EXPECT_EQ(battle.Enemies[0].y, 100.0f) << "kinds 3 and -1 take no slot";
  EXPECT_EQ(battle.Enemies[14].y, 114.0f) << "the fifteenth fills the last slot";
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

TEST_F(MapBattle, AFrameShowsTheBackdropTheBodyAtItsOffsetAndTheCounterInRedAtTheTopLeft) {
  // Opaque in its right half only, so that the backdrop shows through its left.
  shipBody = battle_test::Sprites(384, 384, [](int x, int) { return x >= 192 ? 0xFF506070u : 0u; });
  for (int frame : {1, 123}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    while (frameCount < static_cast<std::uint32_t>(frame)) Frame();
    // The same frame as it should look: backdrop, body, then the counter's text.
    platform::Bitmap want = platform::Bitmap::Create(800, 600);
    {
      platform::Graphics g = platform::Graphics::FromImage(want);
      g.DrawImage(background, 0, 0);
      g.DrawImage(shipBody, 220, 100);
      char text[32];
      std::snprintf(text, sizeof text, "%012d宇宙キロ", frame);
      g.DrawString(text, labelFont, platform::RectF{2, 2, 0, 0}, nullptr, platform::SolidBrush(0xFFFF0000));
    }
    int differing = 0;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) differing += Pixel(x, y) == want.GetPixel(x, y) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0) << "the counter or the scenery differs";
    const platform::Rect red = Ink(0xFFFF0000);
    EXPECT_GE(red.x, 2);
    EXPECT_GT(red.width, 150) << "twelve digits and four characters";
  }
  EXPECT_EQ(Pixel(411, 100), battle_test::BackColor) << "the backdrop through the body's clear half";
  EXPECT_EQ(Pixel(412, 100), 0xFF506070u) << "the body's opaque half from its offset";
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
      {"the port engine lost in a cleared frame", false, true, 0, 10, 10, GameOver},
      {"the starboard engine lost in a cleared frame", false, true, 10, 0, 10, GameOver},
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
    Update();
    EXPECT_EQ(screen, c.screen);
  }
}

TEST_F(MapBattle, TheLastKillClearsTheMissionInTheFrameAfterIt) {
  Load(battle_test::LongFlight, "");
  spaceship::Enemy& last = PutEnemy(0, 0, 600.0f, 300.0f);
  last.hitPoints = 1;
  // After its move of 25 pixels the shot is 5 pixels from the enemy, which has moved 10 to the left.
  PutShot(battle.ShipShots, 0, 600.0f - 10.0f - 30.0f, 300.0f, 25.0f, 0.0f, spaceship::GunShotColor);
  Update();
  EXPECT_LE(last.hitPoints, 0) << "the shot missed";
  EXPECT_EQ(screen, Battle) << "the enemy was alive when the frame's enemy step began";
  Update();
  EXPECT_EQ(screen, MissionClear);
}

TEST_F(MapBattle, AnEnemyShotThatDestroysAnEngineOnAClearedMapEndsInGameOver) {
  Load(battle_test::LongFlight, "");
  ship.ShipAreas[8].hitPoints = 1;
  const spaceship::Point engine = battle_test::AreaCentre(8);
  PutShot(battle.EnemyShots, 0, engine.x + 20.0f, engine.y, -20.0f, 0.0f);
  Update();
  EXPECT_EQ(ship.ShipAreas[8].hitPoints, 0);
  EXPECT_EQ(screen, GameOver);
}

}  // namespace
