// The shipped waves make the build a decision: no ship of one kind of part wins, and a seeded
// sample of random builds shows every kind earning its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/battle_runner/battle_sample.h"

namespace {

using battle_runner::Build;

Build Filled(std::int32_t kind) {
  Build build;
  build.fill(kind);
  return build;
}

// Every gun and enemy fires on frames that are multiples of 5 or 15, so the launch phase matters.
TEST(WaveBalance, NoShipOfOneKindWinsAtAnyLaunchPhase) {
  const struct {
    const char* name;
    Build build;
  } cases[] = {{"nine guns", Filled(spaceship::Gun)},
               {"nine shields", Filled(spaceship::Shield)},
               {"nine missiles", Filled(spaceship::Missile)},
               {"an empty ship", Filled(-1)}};
  for (const auto& c : cases) {
    for (std::uint32_t phase = 0; phase < 15; phase += 2) {
      battle_runner::RunSetup setup;
      setup.mediaFolder = TK_MEDIA_DIR;
      setup.parts = battle_runner::PartsOf(c.build);
      setup.frameCountAtLaunch = phase;
      setup.maxFrames = 4000;
      setup.fullFrames = false;
      const battle_runner::RunResult r = battle_runner::RunBattle(setup);
      ASSERT_EQ(r.error, "");
      EXPECT_EQ(r.screen, spaceship::GameOver)
          << c.name << " launched at frame " << phase << "\n" << battle_runner::FormatReport(r);
    }
  }
}

double Share(int part, int whole) { return whole > 0 ? static_cast<double>(part) / whole : 0.0; }

// Whole battles of 400 builds take seconds on two cores, but minutes under the sanitizers, whose
// other tests already play battles; the balance is a property of the data, not of memory use.
TEST(WaveBalance, RandomBuildsWinSometimesAndEveryKindHelps) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "too slow under a sanitizer";
#endif
  battle_runner::SampleSetup setup;
  setup.mediaFolder = TK_MEDIA_DIR;
  setup.builds = 400;
  setup.seed = 1;
  const battle_runner::SampleSummary s = battle_runner::Summarize(battle_runner::FightSample(setup), 10);
  ASSERT_EQ(s.error, "");
  const std::string report = battle_runner::FormatSample(s);

  EXPECT_GE(Share(s.won, s.battles), 0.10) << report;
  EXPECT_LE(Share(s.won, s.battles), 0.60) << report;
  const char* names[] = {"a gun", "a shield", "a missile"};
  for (int kind = 0; kind < 3; ++kind) {
    const battle_runner::KindShare& k = s.kinds[static_cast<std::size_t>(kind)];
    EXPECT_GT(Share(k.withWon, k.with), Share(k.withoutWon, k.without))
        << "builds with " << names[kind] << " should win more often than those without\n" << report;
  }
  EXPECT_GE(s.fastestWin, 1500) << "a won battle should take two minutes at least\n" << report;
  EXPECT_LE(s.slowestWin, 2250) << "and three at most\n" << report;
  ASSERT_EQ(s.best.size(), 10u) << report;
  for (const battle_runner::SampledBattle& best : s.best) {
    std::set<std::int32_t> kinds(best.build.begin(), best.build.end());
    kinds.erase(-1);
    EXPECT_GE(kinds.size(), 2u) << "a best build of one kind: " << battle_runner::BuildText(best.build) << "\n"
                                << report;
  }
}

}  // namespace
