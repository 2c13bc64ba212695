// The shipped waves against three builds: an empty ship must lose, a sensible one win damaged,
// and a careless one lose or scrape through with an engine at 1 or 2 hit points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/battle_runner/battle_run.h"

namespace {

using battle_runner::PlacedPart;
using spaceship::Gun;
using spaceship::Missile;
using spaceship::Shield;

// The shields' flicker seed hardly matters; the frame count at the launch does, since every gun
// and every enemy fires on frames that are multiples of 5 or 15: launches at several phases.
struct Launch {
  std::uint32_t seed, frameCount;
};
constexpr Launch Launches[] = {{1, 0}, {2, 4}, {3, 8}, {7, 13}, {2024, 5}};

battle_runner::RunResult Fight(const std::vector<PlacedPart>& parts, Launch launch) {
  battle_runner::RunSetup setup;
  setup.mediaFolder = TK_MEDIA_DIR;
  setup.parts = parts;
  setup.seed = launch.seed;
  setup.frameCountAtLaunch = launch.frameCount;
  setup.maxFrames = 4000;
  return battle_runner::RunBattle(setup);
}

std::string Named(Launch launch) {
  return "seed " + std::to_string(launch.seed) + ", launched at frame " + std::to_string(launch.frameCount);
}

std::int32_t WeakerEngine(const battle_runner::RunResult& r) { return std::min(r.hitPoints[7], r.hitPoints[8]); }

// Guns at the bow and both gun decks, missiles amidships, on the wings and the port engine, and a
// shield on the starboard engine, which turns its bar to gunships that come at either engine.
const std::vector<PlacedPart> SensibleBuild = {{0, Gun},     {2, Gun},     {3, Gun},     {4, Missile},
                                               {5, Missile}, {6, Missile}, {7, Missile}, {8, Shield}};

TEST(Balance, AnEmptyShipLosesAnEngine) {
  for (Launch launch : Launches) {
    const battle_runner::RunResult r = Fight({}, launch);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.screen, spaceship::GameOver) << Named(launch) << "\n" << battle_runner::FormatReport(r);
  }
}

TEST(Balance, ASensibleBuildWinsInTwoToThreeMinutesButTakesDamage) {
  for (Launch launch : Launches) {
    const battle_runner::RunResult r = Fight(SensibleBuild, launch);
    ASSERT_EQ(r.error, "");
    const std::string report = Named(launch) + "\n" + battle_runner::FormatReport(r);
    EXPECT_EQ(r.screen, spaceship::MissionClear) << report;
    EXPECT_GE(r.frames, 1500) << report;
    EXPECT_LE(r.frames, 2250) << report;
    EXPECT_GE(WeakerEngine(r), 3) << "the engines should come through with room to spare\n" << report;
    EXPECT_TRUE(std::any_of(r.hitPoints.begin(), r.hitPoints.end(), [](std::int32_t hp) { return hp < 10; }))
        << "a win without a scratch is too easy\n" << report;
  }
}

struct CarelessCase {
  const char* name;
  std::vector<PlacedPart> parts;
};

TEST(Balance, ACarelessBuildLosesOrBarelyWins) {
  const CarelessCase cases[] = {
      {"all shields", {{0, Shield}, {1, Shield}, {2, Shield}, {3, Shield}, {4, Shield},
                       {5, Shield}, {6, Shield}, {7, Shield}, {8, Shield}}},
      {"every gun at the front", {{0, Gun}, {1, Gun}, {2, Gun}, {3, Gun}, {4, Gun}}},
  };
  for (const CarelessCase& c : cases) {
    for (Launch launch : Launches) {
      const battle_runner::RunResult r = Fight(c.parts, launch);
      ASSERT_EQ(r.error, "");
      const bool barelyWon = r.screen == spaceship::MissionClear && WeakerEngine(r) <= 2;
      EXPECT_TRUE(r.screen == spaceship::GameOver || barelyWon)
          << c.name << ", " << Named(launch) << "\n" << battle_runner::FormatReport(r);
    }
  }
}

}  // namespace
