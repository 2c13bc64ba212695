#pragma once
// Many battles at once: a seeded sample of random builds, each area empty or holding a gun, a shield
// or a missile at random, fought on several threads, and what the sample says about the build.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/battle_runner/battle_run.h"

namespace battle_runner {

using Build = std::array<std::int32_t, spaceship::AreaCount>;  // part kind by area, -1 none

struct SampleSetup {
  std::string mediaFolder = "media";
  std::string dataFolder;  // the data files' folder when not the media folder
  int builds = 300;
  std::uint32_t seed = 1;  // of the builds, their launch phases and their shields' flicker
  int threads = 0;         // 0: one per core
  int maxFrames = 4000;
};

struct SampledBattle {
  Build build{};
  std::uint32_t seed = 1;                // of the shields' flicker
  std::uint32_t frameCountAtLaunch = 0;  // the phase of the guns' and enemies' firing
  RunResult result;
};

// The parts of a build at their areas' centres.
std::vector<PlacedPart> PartsOf(const Build& build);
// "0=gun 3=shield ..." or "empty".
std::string BuildText(const Build& build);
// Both engines' hit points together: how far the battle was from being lost.
std::int32_t EngineHitPoints(const RunResult& result);

// The same battles for the same setup whatever the number of threads; each battle has state of its own.
std::vector<SampledBattle> FightSample(const SampleSetup& setup);

struct KindShare {
  int withWon = 0, with = 0, withoutWon = 0, without = 0;
};
struct SampleSummary {
  std::string error;  // the first battle that could not be played
  int battles = 0, won = 0;
  std::array<KindShare, 3> kinds{};  // by part kind
  KindShare engineShield;             // a shield on engine 7 or 8, or on neither
  int fastestWin = 0, slowestWin = 0;
  std::vector<SampledBattle> best;  // won battles, most engine hit points left, then fewest frames
};
SampleSummary Summarize(const std::vector<SampledBattle>& battles, int bestCount);
std::string FormatSample(const SampleSummary& summary);

}  // namespace battle_runner
