// The headless battle runner: whole battles on the test ship with the shipped pictures.
#include <string>

#include "tests/spaceshipgame/data_fixture.h"
#include "tools/battle_runner/battle_run.h"

namespace {

using battle_runner::PlacedPart;

struct BattleRunner : ::testing::Test {
  shipdata_test::DataFolder folder;

  battle_runner::RunResult Run(const std::string& patterns, const std::string& map,
                               std::vector<PlacedPart> parts = {}) {
    folder.WriteShip(shipdata_test::ShipFile());
    folder.WriteSettings(patterns, map);
    battle_runner::RunSetup setup;
    setup.mediaFolder = TK_MEDIA_DIR;
    setup.dataFolder = folder.Path();
    setup.parts = std::move(parts);
    setup.maxFrames = 2000;
    return battle_runner::RunBattle(setup);
  }
};

// Area 0 of the test ship, the bow, spans y 105 to 138; the engine area 8 y 425 to 458.
TEST_F(BattleRunner, ALoneFighterAgainstAGunAtTheBowIsDestroyed) {
  const battle_runner::RunResult result = Run("1pt\n200,0\n", "0,0,0,760,121\n", {{0, spaceship::Gun, true, 0, 0}});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.screen, spaceship::MissionClear);
  EXPECT_EQ(result.tally.enemiesAppeared, 1u);
  EXPECT_EQ(result.tally.enemiesDestroyed, 1u);
  EXPECT_GE(result.tally.shipShots, 2u);
  EXPECT_EQ(result.sounds.Of(spaceship::BattleSound::Fire), result.tally.shipShots);
  EXPECT_EQ(result.sounds.Of(spaceship::BattleSound::Clash), 2u) << "two hits for a fighter";
  EXPECT_EQ(result.hitPoints[8], 10);
  const std::string report = battle_runner::FormatReport(result);
  EXPECT_NE(report.find("outcome: mission clear\n"), std::string::npos) << report;
  EXPECT_NE(report.find("clash.wav 2"), std::string::npos) << report;
}

TEST_F(BattleRunner, AnEmptyShipAgainstGunshipsThatReachTheEnginesIsLost) {
  const battle_runner::RunResult result =
      Run("1pt\n200,0\n", "2,0,0,760,441\n2,0,10,760,441\n2,0,20,760,441\n2,0,30,760,441\n");
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.screen, spaceship::GameOver);
  EXPECT_LT(result.hitPoints[8], 1);
  EXPECT_EQ(result.tally.shipShots, 0u);
  EXPECT_NE(battle_runner::FormatReport(result).find("outcome: game over\n"), std::string::npos);
}

TEST_F(BattleRunner, APartOutsideItsAreaOrUnreadableDataStopTheRunWithAReason) {
  EXPECT_NE(Run("1pt\n200,0\n", "0,0,0,760,121\n", {{0, spaceship::Gun, false, 600, 300}}).error.find("outside area 0"),
            std::string::npos);
  EXPECT_NE(Run("1pt\n200,0\n", "0,5,0,760,121\n").error.find("cannot be read"), std::string::npos)
      << "a map entry naming a pattern that was not read";
}

TEST(BattleRunnerParts, APartIsTakenOnlyAsAreaEqualsKindWithAnOptionalWholePoint) {
  struct Case {
    const char* text;
    bool ok;
    int area = 0;
    std::int32_t kind = 0;
    bool atCentre = true;
    float x = 0, y = 0;
  };
  const Case cases[] = {
      {"0=gun", true, 0, spaceship::Gun, true, 0, 0},
      {"8=missile@120,300", true, 8, spaceship::Missile, false, 120, 300},
      {"4=1", true, 4, spaceship::Shield, true, 0, 0},
      {"9=gun", false},
      {"-1=gun", false},
      {"3=laser", false},
      {"3=gun@12", false},
      {"3=gun@12,x", false},
      {"3=gun@-5,10", false},
      {"3=gun@10,70000", false},
      {"3 = gun", false},
      {"=gun", false},
      {"3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PlacedPart part;
    ASSERT_EQ(battle_runner::ParsePart(c.text, part), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(part.area, c.area);
    EXPECT_EQ(part.kind, c.kind);
    EXPECT_EQ(part.atCentre, c.atCentre);
    EXPECT_EQ(part.x, c.x);
    EXPECT_EQ(part.y, c.y);
  }
}

}  // namespace
