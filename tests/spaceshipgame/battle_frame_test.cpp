// The game's battle frame: the distance, the scenery, enemies entering from the map into their
// table, the distance counter, and the two ends of a battle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/spaceshipgame/spaceship_fixture.h"

namespace {

using spaceship::Battle;
using spaceship::GameOver;
using spaceship::MissionClear;
using spaceship_test::Art;
using spaceship_test::BackgroundAt;
using spaceship_test::BodyColor;
using spaceship_test::Hex;
using spaceship_test::SpaceshipHarness;

// Three patterns whose first steps tell them apart.
const std::string Patterns = "1pt\n30,0\n2pt\n7,-45\n5,90\n1pt\n12,180\n";
const std::string FarEntry = "0,0,100000,820,300\n";  // keeps a battle going without an enemy

struct BattleTest {
  SpaceshipHarness h;
  // The pattern file stays the same throughout, so a test varies just the map. Being built by hand
  // and not by gtest, the struct lets one test run several battles, each from a fresh game.
  explicit BattleTest(const std::string& map)
      : h(Art::Synthetic, spaceship_test::ReadMediaFile("starshippart.txt"), Patterns, map) {}
  // Goes through the shipyard screen as a player would, by a press at (650, 425). False means that
  // the data did not load or that the press did not start a battle, so callers assert on it before
  // touching battle state.
  bool Launch() {
    if (!h.Load()) return false;
    h.Down(650, 425);
    return h.game.rules.ScreenState == Battle;
  }
  // Frames until the battle has run `frame` of them.
  void RunTo(int frame) {
    while (h.game.rules.ScreenState == Battle && h.game.rules.battle.Distance < static_cast<float>(frame)) h.Frame();
    // A failed ASSERT leaves RunTo alone, not the calling test, whose next checks still run. RunTo
    // can only go forward: a frame already passed runs nothing.
    ASSERT_EQ(h.game.rules.ScreenState, Battle) << "the battle ended before frame " << frame;
  }
  // Hit points of zero or less mark a free slot, so a destroyed enemy and a slot never filled look
  // alike here.
  int Live() const {
    int live = 0;
    for (const spaceship::Enemy& e : h.game.rules.battle.Enemies) live += e.hitPoints > 0 ? 1 : 0;
    return live;
  }
};

struct MapCase {
  const char* name;
  std::string map;
  // Frames must rise within a case, since one battle runs on from check to check.
  std::vector<std::pair<int, int>> consumedAfter;  // battle frame, entries consumed by then
};

// Distance grows by one a frame and the comparison is strict: an entry at 100 is still waiting
// after frame 100 and is in after frame 101. Entries are taken in file order, so with 50 before 10
// the second stays blocked until frame 51, when both come in.
TEST(BattleMap, EntriesAppearInMapOrderInTheFirstFrameWhoseDistanceExceedsTheirs) {
  const MapCase cases[] = {
      {"distances 0 and -5 in the first frame", "0,0,0,820,100\n1,1,-5,820,200\n" + FarEntry, {{1, 2}}},
      {"distance 100 in frame 101", "0,0,100,820,100\n" + FarEntry, {{100, 0}, {101, 1}}},
      {"two of distance 10 in frame 11", "0,0,10,820,100\n2,2,10,820,200\n" + FarEntry, {{10, 0}, {11, 2}}},
      {"a smaller distance after a larger one waits for it", "0,0,50,820,100\n0,0,10,820,200\n" + FarEntry,
       {{11, 0}, {50, 0}, {51, 2}}},
      {"comments count for nothing", "*wave\n0,0,3,820,100\n*more\n" + FarEntry, {{3, 0}, {4, 1}}},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    BattleTest t(c.map);
    ASSERT_TRUE(t.Launch());
    for (const auto& [frame, consumed] : c.consumedAfter) {
      t.RunTo(frame);
      EXPECT_EQ(t.h.game.rules.battle.nextMapEntry, consumed) << "after frame " << frame;
      // Consumed and alive agree because these kinds are known, slots are plentiful, and the
      // checks fall before an enemy can fly out its pattern.
      EXPECT_EQ(t.Live(), consumed) << "after frame " << frame;
    }
  }
}

TEST(BattleMap, AnEnemyTakesItsKindsHitPointsAndTheFirstStepOfItsPattern) {
  // Entries at distance 1 come in with frame 2, which leaves time to plant the enemy in slot 1
  // first.
  BattleTest t("0,0,1,820,100\n1,1,1,700,-40\n2,2,1,900,300\n" + FarEntry);
  ASSERT_TRUE(t.Launch());
  // A live enemy in slot 1, far off and slow, with a long step: the next ones go around it.
  t.h.game.rules.battle.Enemies[1] = spaceship::Enemy{5000.0f, 0.0f, 1, 0.0f, 1, 0, 0, 100};
  t.RunTo(2);
  // Seen after the frame that brought them, whose enemy step moved them once along their heading.
  struct Want {
    int slot;
    float x, y;
    std::int32_t hitPoints, kind, pattern, framesLeft;
    float angle;
  };
  // Heading 0 flies left and 180 flies right. Kind 0 goes from x 820 to 810. Kind 1 moves 4 pixels
  // at -45 degrees, about 2.83 left and 2.83 down, from (700, -40) to (697.17, -37.17). The same
  // move uses up a frame of the step, so 30, 7 and 12 become 29, 6 and 11.
  for (const Want& w : {Want{0, 810, 100, 2, 0, 0, 29, 0.0f}, Want{2, 697.17157f, -37.17157f, 3, 1, 1, 6, -45.0f},
                        Want{3, 910, 300, 5, 2, 2, 11, 180.0f}}) {
    const spaceship::Enemy& e = t.h.game.rules.battle.Enemies[w.slot];
    EXPECT_NEAR(e.x, w.x, 1e-3) << "slot " << w.slot;
    EXPECT_NEAR(e.y, w.y, 1e-3) << "slot " << w.slot;
    EXPECT_EQ(e.hitPoints, w.hitPoints) << "slot " << w.slot << ", kind " << w.kind;
    EXPECT_EQ(e.kind, w.kind) << "slot " << w.slot;
    EXPECT_EQ(e.pattern, w.pattern) << "slot " << w.slot;
    EXPECT_EQ(e.step, 0) << "slot " << w.slot;
    EXPECT_EQ(e.framesLeft, w.framesLeft) << "slot " << w.slot;
    EXPECT_EQ(e.angle, w.angle) << "slot " << w.slot;
  }
  EXPECT_EQ(t.h.game.rules.battle.Enemies[1].hitPoints, 1) << "a live slot is left alone";
  // The three newcomers and the planted enemy.
  EXPECT_EQ(t.Live(), 4);
}

TEST(BattleMap, AnEnemyOfAnUnknownKindOrWithoutAFreeSlotIsConsumedAndNeverAppears) {
  std::string map = "3,0,0,820,100\n-1,0,0,820,100\n";
  // The y value numbers the entries, and heading 0 leaves it unchanged, so a slot's y tells which
  // entry filled it.
  for (int i = 0; i < 16; ++i) map += "0,0,5,820," + std::to_string(100 + i) + "\n";
  BattleTest t(map + FarEntry);
  ASSERT_TRUE(t.Launch());
  t.RunTo(1);
  EXPECT_EQ(t.h.game.rules.battle.nextMapEntry, 2);
  EXPECT_EQ(t.Live(), 0) << "kinds 3 and -1 have no hit points";
  t.RunTo(6);
  EXPECT_EQ(t.h.game.rules.battle.nextMapEntry, 18) << "all sixteen consumed";
  EXPECT_EQ(t.Live(), 15);
  EXPECT_EQ(t.h.game.rules.battle.Enemies[14].y, 114.0f) << "the fifteenth fills the last slot";
  // Frees a slot after the sixteenth entry has already been consumed; two more frames would show
  // it if it had been queued.
  t.h.game.rules.battle.Enemies[3].hitPoints = 0;
  t.RunTo(8);
  EXPECT_EQ(t.Live(), 14) << "the sixteenth was lost, not kept for a slot that frees later";
}

TEST(BattleCounter, TheCounterReadsTheFramesFlownAsTwelveDigitsAndTheUnitInRed) {
  BattleTest t(FarEntry);
  ASSERT_TRUE(t.Launch());
  // One digit and three digits, so that the zero padding is tested at two lengths.
  for (int frame : {1, 123}) {
    t.RunTo(frame);
    // The same frame as it should look: scenery, then the counter's text.
    platform::Bitmap want = platform::Bitmap::Create(800, 600);
    {
      platform::Graphics g = platform::Graphics::FromImage(want);
      g.DrawImage(spaceship::Image(t.h.game.view, spaceship::BackImage), 0, 0);
      g.DrawImage(spaceship::Image(t.h.game.view, spaceship::BodyImage), 220, 100);
      char text[32];
      // Twelve digits, four characters of three UTF-8 bytes and the terminator take 25 of the 32
      // bytes.
      std::snprintf(text, sizeof text, "%012d宇宙キロ", frame);
      g.DrawString(text, *t.h.game.view.LabelFont, platform::RectF{2, 2, 0, 0}, nullptr,
                   platform::SolidBrush(0xFFFF0000));
    }
    // Counting gives one failure per frame instead of up to 480,000.
    int differing = 0;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) differing += t.h.At(x, y) == want.GetPixel(x, y) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0) << "frame " << frame << ": the counter or the scenery differs";
    // The comparison above would also pass if neither picture showed any text, so this looks for
    // the red itself. Pixels blended with the scenery do not count as ink.
    const platform::Rect ink = pixels::InkBounds(t.h.shell.backBuffer, [](platform::Argb c) {
      return c == 0xFFFF0000u;
    });
    EXPECT_GE(ink.x, 2) << "frame " << frame;
    EXPECT_GT(ink.width, 150) << "frame " << frame << ": twelve digits and four characters";
  }
  // With the body drawn at (220, 100), this is its own pixel (192, 200).
  EXPECT_EQ(t.h.At(412, 300), BodyColor) << "the body at its offset";
  EXPECT_EQ(t.h.At(790, 590), BackgroundAt(790, 590));
  EXPECT_EQ(t.h.At(650, 425), BackgroundAt(650, 425)) << "no shipyard in the battle";
}

TEST(BattleEnd, AnEmptyMapClearsTheMissionInTheFirstFrame) {
  BattleTest t("");
  ASSERT_TRUE(t.Launch());
  t.h.Frame();
  EXPECT_EQ(t.h.game.rules.ScreenState, MissionClear);
  // The frame that ends the battle still counts towards the distance.
  EXPECT_EQ(t.h.game.rules.battle.Distance, 1.0f);
}

TEST(BattleEnd, TheMissionIsClearedOnlyWhenTheMapIsUsedUpAndNoEnemyLives) {
  BattleTest t("0,0,2,820,100\n");
  ASSERT_TRUE(t.Launch());
  t.h.Frame();
  EXPECT_EQ(t.h.game.rules.ScreenState, Battle) << "an entry has not appeared yet";
  // The entry at distance 2 is not due in this second frame; the third brings it in.
  t.h.Frame();
  t.h.Frame();
  EXPECT_EQ(t.h.game.rules.ScreenState, Battle) << "its enemy lives";
  t.h.game.rules.battle.Enemies[0].hitPoints = 0;
  t.h.Frame();
  EXPECT_EQ(t.h.game.rules.ScreenState, MissionClear);
}

TEST(BattleEnd, AnEngineAreaDestroyedLosesTheBattleAndWinsOverAClearedMission) {
  for (int area = 0; area < spaceship::AreaCount; ++area) {
    // The far entry keeps the battle open, while the empty map would clear it in this same frame.
    // That second map shows which result wins when both are due.
    for (const std::string& map : {FarEntry, std::string()}) {
      BattleTest t(map);
      ASSERT_TRUE(t.Launch());
      const bool cleared = map.empty();
      // Area 8 goes below zero to show that the test for a lost engine is not an exact match with
      // zero.
      t.h.game.rules.ship.ShipAreas[area].hitPoints = area == 8 ? -3 : 0;
      t.h.Frame();
      const bool engine = area == 7 || area == 8;
      // The engine is asked about first: area 7 at zero with an empty map gives GameOver, area 3
      // with the same map gives MissionClear.
      const std::int32_t want = engine ? GameOver : cleared ? MissionClear : Battle;
      EXPECT_EQ(t.h.game.rules.ScreenState, want) << "area " << area << " destroyed, map " << (cleared ? "empty" : "not used up");
    }
  }
  // Every area but the engines destroyed: the battle goes on.
  BattleTest t(FarEntry);
  ASSERT_TRUE(t.Launch());
  for (int area = 0; area < 7; ++area) t.h.game.rules.ship.ShipAreas[area].hitPoints = 0;
  t.h.Frame();
  EXPECT_EQ(t.h.game.rules.ScreenState, Battle);
}

}  // namespace
