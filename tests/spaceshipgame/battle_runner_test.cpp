// The headless battle runner: whole battles on the test ship with the shipped pictures.
#include <string>

#include "tests/spaceshipgame/data_fixture.h"
#include "tools/battle_runner/battle_sample.h"

namespace {

using battle_runner::PlacedPart;

struct BattleRunner : ::testing::Test {
  shipdata_test::DataFolder folder;

  // Writes the data files anew before the run, so a test may call this repeatedly with different
  // enemies. Without parts the ship has nothing to shoot with.
  battle_runner::RunResult Run(const std::string& patterns, const std::string& map,
                               std::vector<PlacedPart> parts = {}) {
    folder.WriteShip(shipdata_test::ShipFile());
    folder.WriteSettings(patterns, map);
    battle_runner::RunSetup setup;
    setup.mediaFolder = TK_MEDIA_DIR;
    setup.dataFolder = folder.Path();
    setup.parts = std::move(parts);
    // A cap well above what these battles need: a 200-frame pattern entering at distance 30 is
    // flown out by about frame 230.
    setup.maxFrames = 2000;
    return battle_runner::RunBattle(setup);
  }

  // A sample of random builds on the test ship and these enemy files.
  battle_runner::SampleSetup Sample(const std::string& patterns, const std::string& map, int builds) {
    // Prepares the files and the setup but fights nothing; the caller may still set seed and
    // threads. The files must stay as written until FightSample has run.
    folder.WriteShip(shipdata_test::ShipFile());
    folder.WriteSettings(patterns, map);
    battle_runner::SampleSetup setup;
    setup.mediaFolder = TK_MEDIA_DIR;
    setup.dataFolder = folder.Path();
    setup.builds = builds;
    return setup;
  }
};

// Area 0 of the test ship, the bow, spans y 105 to 138; the engine area 8 y 425 to 458.
TEST_F(BattleRunner, ALoneFighterAgainstAGunAtTheBowIsDestroyed) {
  // The fighter flies left along y 121, the middle of the bow's span, straight at the gun in the
  // centre of area 0.
  const battle_runner::RunResult result = Run("1pt\n200,0\n", "0,0,0,760,121\n", {{0, spaceship::Gun, true, 0, 0}});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.screen, spaceship::MissionClear);
  EXPECT_EQ(result.tally.enemiesAppeared, 1u);
  EXPECT_EQ(result.tally.enemiesDestroyed, 1u);
  // A lower bound, because shots may miss, while two hits are needed.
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
  // Damage may carry the hit points below zero.
  EXPECT_LT(result.hitPoints[8], 1);
  EXPECT_EQ(result.tally.shipShots, 0u);
  EXPECT_NE(battle_runner::FormatReport(result).find("outcome: game over\n"), std::string::npos);
}

TEST_F(BattleRunner, APartOutsideItsAreaOrUnreadableDataStopTheRunWithAReason) {
  // The point (600, 300) lies far below the bow, which ends at y 138. The data files are good
  // here, so the part alone stops the run.
  EXPECT_NE(Run("1pt\n200,0\n", "0,0,0,760,121\n", {{0, spaceship::Gun, false, 600, 300}}).error.find("outside area 0"),
            std::string::npos);
  // The pattern file holds just pattern 0, and the entry asks for pattern 5.
  EXPECT_NE(Run("1pt\n200,0\n", "0,5,0,760,121\n").error.find("cannot be read"), std::string::npos)
      << "a map entry naming a pattern that was not read";
}

// Gunships at the engine area 8; whether a random build holds them depends on its part there.
TEST_F(BattleRunner, ASampleFightsTheSameBattlesOnOneThreadOrSeveralAndCountsEachOnce) {
  battle_runner::SampleSetup setup =
      Sample("1pt\n200,0\n", "2,0,0,760,441\n2,0,10,760,441\n2,0,20,760,441\n2,0,30,760,441\n", 24);
  // Both runs start from one seed and so must draw the same builds, whatever the number of
  // threads.
  setup.seed = 7;
  setup.threads = 1;
  const std::vector<battle_runner::SampledBattle> alone = battle_runner::FightSample(setup);
  setup.threads = 3;
  const std::vector<battle_runner::SampledBattle> shared = battle_runner::FightSample(setup);
  ASSERT_EQ(alone.size(), 24u);
  ASSERT_EQ(shared.size(), 24u);
  // Compared index by index: results have to come back in the order of the builds, not in the
  // order in which threads finish.
  for (std::size_t i = 0; i < alone.size(); ++i) {
    SCOPED_TRACE(battle_runner::BuildText(alone[i].build));
    EXPECT_EQ(shared[i].build, alone[i].build);
    EXPECT_EQ(shared[i].frameCountAtLaunch, alone[i].frameCountAtLaunch);
    EXPECT_EQ(shared[i].result.error, "");
    EXPECT_EQ(shared[i].result.screen, alone[i].result.screen);
    EXPECT_EQ(shared[i].result.frames, alone[i].result.frames);
    EXPECT_EQ(shared[i].result.hitPoints, alone[i].result.hitPoints);
  }

  const battle_runner::SampleSummary summary = battle_runner::Summarize(shared, 3);
  EXPECT_EQ(summary.battles, 24);
  EXPECT_GT(summary.won, 0);
  // With one outcome alone, the won counts below could not show a battle put on the wrong side.
  EXPECT_LT(summary.won, 24) << "the sample should hold both outcomes";
  // The engine shield share obeys the same sums as the kinds, so it joins them in one list.
  std::vector<battle_runner::KindShare> shares(summary.kinds.begin(), summary.kinds.end());
  shares.push_back(summary.engineShield);
  for (const battle_runner::KindShare& share : shares) {
    // A build counts once on one side, however many parts of the kind it carries: 15 builds with
    // it leave 9 without.
    EXPECT_EQ(share.with + share.without, 24);
    EXPECT_EQ(share.withWon + share.withoutWon, summary.won);
  }
  // Lost battles do not fill up the list, so with two wins it holds two entries, not three.
  ASSERT_EQ(summary.best.size(), static_cast<std::size_t>(std::min(summary.won, 3)));
  for (std::size_t i = 1; i < summary.best.size(); ++i) {
    const battle_runner::RunResult& before = summary.best[i - 1].result;
    const battle_runner::RunResult& after = summary.best[i].result;
    // More engine hit points come first, and a tie goes to the shorter battle: 18 points in 200
    // frames precede 18 in 240, and both precede 15.
    EXPECT_TRUE(battle_runner::EngineHitPoints(before) > battle_runner::EngineHitPoints(after) ||
                (battle_runner::EngineHitPoints(before) == battle_runner::EngineHitPoints(after) &&
                 before.frames <= after.frames));
  }
  const std::string report = battle_runner::FormatSample(summary);
  EXPECT_NE(report.find("builds: 24, won "), std::string::npos) << report;
}

TEST_F(BattleRunner, ASampleOnUnreadableDataReportsWhy) {
  const battle_runner::SampleSetup setup = Sample("1pt\n200,0\n", "0,5,0,760,121\n", 4);
  // The failure travels inside the sampled battles, and Summarize has to carry it into the
  // summary.
  const battle_runner::SampleSummary summary = battle_runner::Summarize(battle_runner::FightSample(setup), 10);
  EXPECT_NE(summary.error.find("cannot be read"), std::string::npos);
  // A search backwards from position 0 can match only at the start, so the report must begin with
  // the error.
  EXPECT_EQ(battle_runner::FormatSample(summary).rfind("error: ", 0), 0u);
}

TEST(BattleRunnerParts, APartIsTakenOnlyAsAreaEqualsKindWithAnOptionalWholePoint) {
  struct Case {
    const char* text;
    bool ok;
    // These defaults serve the rejected texts, which list no expected part.
    int area = 0;
    std::int32_t kind = 0;
    bool atCentre = true;
    float x = 0, y = 0;
  };
  // Areas run from 0 to 8, and a kind may be a name or its number, so 4=1 is a shield. A point
  // needs both coordinates as whole numbers, neither negative nor as large as 70000, and spaces
  // are refused.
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
    // What a rejected text leaves in the part is not checked, so callers should not rely on it.
    if (!c.ok) continue;
    EXPECT_EQ(part.area, c.area);
    EXPECT_EQ(part.kind, c.kind);
    EXPECT_EQ(part.atCentre, c.atCentre);
    EXPECT_EQ(part.x, c.x);
    EXPECT_EQ(part.y, c.y);
  }
}

}  // namespace
