/*
 * Fights many random builds on several threads and sums up which parts go with winning.
 * FightSample draws the whole sample first, then lets the workers fill in the results through one
 * shared atomic counter, and returns only after all have joined. Summarize then runs on one thread
 * over the finished records, and FormatSample prints its summary. The order of the records is that
 * of the draw, so it does not depend on which worker fought which battle.
 */
#include "tools/battle_runner/battle_sample.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <sstream>
#include <thread>

namespace battle_runner {

namespace {

// Indexed by part kind, so the order must match the values of Gun, Shield and Missile.
const char* const KindNames[3] = {"gun", "shield", "missile"};

// Every random choice is made here, before any thread starts, so the threads change nothing.
std::vector<SampledBattle> DrawSample(const SampleSetup& setup) {
  // The generator's numbers are fixed by the C++ standard but the distributions' are not, so
  // another standard library may draw a different sample from the same seed.
  std::mt19937 random(setup.seed);
  // -1 stands for an area left empty, and is as likely as each of the kinds.
  std::uniform_int_distribution<std::int32_t> kind(-1, spaceship::Missile);
  std::uniform_int_distribution<std::uint32_t> phase(0, 14);  // the enemies fire every 15th frame
  std::vector<SampledBattle> battles(static_cast<std::size_t>(std::max(0, setup.builds)));
  for (SampledBattle& battle : battles) {
    // Parts, then seed, then phase: all draw from one generator, so changing this order or adding
    // a draw changes the sample for a given seed.
    for (std::int32_t& part : battle.build) part = kind(random);
    battle.seed = static_cast<std::uint32_t>(random());
    battle.frameCountAtLaunch = phase(random);
  }
  return battles;
}

// A worker takes the next battle nobody has taken and writes only that battle's record.
void FightFrom(const SampleSetup& setup, std::vector<SampledBattle>& battles, std::atomic<std::size_t>& next) {
  RunSetup run;
  run.mediaFolder = setup.mediaFolder;
  run.dataFolder = setup.dataFolder;
  run.maxFrames = setup.maxFrames;
  run.fullFrames = false;
  std::string error;
  // Loaded once per worker and used for all its battles, so no bitmap is shared between threads.
  const std::optional<Pictures> pictures = LoadPictures(setup.mediaFolder, error);
  // next++ is atomic, so two workers cannot get the same index: with two starting together, one
  // gets 0 and the other 1. Each worker stops at its first index past the end.
  for (std::size_t i = next++; i < battles.size(); i = next++) {
    SampledBattle& battle = battles[i];
    if (!pictures) {
      // The error goes into each battle this worker takes, where Summarize will find it; otherwise
      // the battles would look unfinished rather than failed.
      battle.result.error = error;
      continue;
    }
    run.parts = PartsOf(battle.build);
    run.seed = battle.seed;
    run.frameCountAtLaunch = battle.frameCountAtLaunch;
    battle.result = RunBattle(run, *pictures);
  }
}

bool Won(const SampledBattle& battle) { return battle.result.screen == spaceship::MissionClear; }

// Adds one battle to one side of the comparison, so with plus without equals the number of battles
// counted.
void Count(KindShare& share, bool holds, bool won) {
  (holds ? share.with : share.without) += 1;
  if (won) (holds ? share.withWon : share.withoutWon) += 1;
}

}  // namespace

std::vector<PlacedPart> PartsOf(const Build& build) {
  std::vector<PlacedPart> parts;
  for (int area = 0; area < spaceship::AreaCount; ++area) {
    // Only area and kind are given, so the part keeps atCentre true and lands at the centre of its
    // area.
    if (build[static_cast<std::size_t>(area)] >= 0) parts.push_back({area, build[static_cast<std::size_t>(area)]});
  }
  return parts;
}

// A gun in area 0, nothing in area 1 and a shield in area 2 give "0=gun 2=shield". Kinds outside
// the table are passed over, which also keeps the KindNames index in range.
std::string BuildText(const Build& build) {
  std::string text;
  for (int area = 0; area < spaceship::AreaCount; ++area) {
    const std::int32_t kind = build[static_cast<std::size_t>(area)];
    if (kind < 0 || kind > spaceship::Missile) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(area) + '=' + KindNames[kind];
  }
  return text.empty() ? "empty" : text;
}

std::int32_t EngineHitPoints(const RunResult& result) {
  return result.hitPoints[spaceship::PortEngineArea] + result.hitPoints[spaceship::StarboardEngineArea];
}

std::vector<SampledBattle> FightSample(const SampleSetup& setup) {
  std::vector<SampledBattle> battles = DrawSample(setup);
  // hardware_concurrency may return 0 when the number is not known.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned wanted = setup.threads > 0 ? static_cast<unsigned>(setup.threads) : cores;
  // No more threads than battles, and at least one even for an empty sample: 3 builds on 8 cores
  // use 3.
  const unsigned count = std::min<unsigned>(wanted, static_cast<unsigned>(std::max<std::size_t>(1, battles.size())));
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  // Counts from 1 because the calling thread is a worker too. std::thread copies its arguments, so
  // the shared objects have to be wrapped as references.
  for (unsigned t = 1; t < count; ++t) workers.emplace_back(FightFrom, std::cref(setup), std::ref(battles), std::ref(next));
  FightFrom(setup, battles, next);
  // The workers refer to the local battles and next, so they must all end before this function
  // returns.
  for (std::thread& worker : workers) worker.join();
  return battles;
}

// Stops at the first battle with an error; the counts then cover only the battles before it, so
// callers should look at error first.
SampleSummary Summarize(const std::vector<SampledBattle>& battles, int bestCount) {
  SampleSummary summary;
  for (const SampledBattle& battle : battles) {
    if (!battle.result.error.empty()) {
      summary.error = battle.result.error;
      return summary;
    }
    const bool won = Won(battle);
    summary.battles = summary.battles + 1;
    if (won) {
      summary.won = summary.won + 1;
      // The first win sets the value outright, so the minimum never competes with the starting
      // value.
      summary.fastestWin = summary.won == 1 ? battle.result.frames : std::min(summary.fastestWin, battle.result.frames);
      summary.slowestWin = std::max(summary.slowestWin, battle.result.frames);
      summary.best.push_back(battle);
    }
    for (std::int32_t kind = 0; kind < 3; ++kind) {
      // A build counts once for each kind however many it carries. One with two guns and a shield
      // is "with" for those two kinds and "without" for missiles.
      const bool holds = std::find(battle.build.begin(), battle.build.end(), kind) != battle.build.end();
      Count(summary.kinds[static_cast<std::size_t>(kind)], holds, won);
    }
    const bool engineShield = battle.build[spaceship::PortEngineArea] == spaceship::Shield ||
                              battle.build[spaceship::StarboardEngineArea] == spaceship::Shield;
    Count(summary.engineShield, engineShield, won);
  }
  // Most engine hit points first, then fewer frames: 12 points in 1900 frames comes before 12 in
  // 2000, and both before 10 in 1500. Full ties keep their sample order because the sort is
  // stable.
  std::stable_sort(summary.best.begin(), summary.best.end(), [](const SampledBattle& a, const SampledBattle& b) {
    if (EngineHitPoints(a.result) != EngineHitPoints(b.result)) {
      return EngineHitPoints(a.result) > EngineHitPoints(b.result);
    }
    return a.result.frames < b.result.frames;
  });
  // Cut only after sorting, so the best remain; a negative bestCount counts as 0.
  if (summary.best.size() > static_cast<std::size_t>(std::max(0, bestCount))) {
    summary.best.resize(static_cast<std::size_t>(std::max(0, bestCount)));
  }
  return summary;
}

std::string FormatSample(const SampleSummary& summary) {
  std::ostringstream report;
  if (!summary.error.empty()) {
    report << "error: " << summary.error << "\n";
    return report.str();
  }
  // 30 of 400 gives "7.5 %", and a group with no battles gives "0.0 %" instead of dividing by
  // zero.
  const auto percent = [](int part, int whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", whole > 0 ? 100.0 * part / whole : 0.0);
    return std::string(text);
  };
  report << "builds: " << summary.battles << ", won " << summary.won << " (" << percent(summary.won, summary.battles)
         << ")\n";
  for (int kind = 0; kind < 3; ++kind) {
    const KindShare& share = summary.kinds[static_cast<std::size_t>(kind)];
    report << "with a " << KindNames[kind] << ": " << percent(share.withWon, share.with) << " of " << share.with
           << ", without: " << percent(share.withoutWon, share.without) << " of " << share.without << "\n";
  }
  const KindShare& engines = summary.engineShield;
  report << "with a shield on an engine: " << percent(engines.withWon, engines.with) << " of " << engines.with
         << ", on neither: " << percent(engines.withoutWon, engines.without) << " of " << engines.without << "\n";
  // Without a win there is no range of frames to print.
  if (summary.won > 0) {
    report << "won battles: " << summary.fastestWin << " to " << summary.slowestWin << " frames\n";
  }
  report << "best builds (engine hit points left, frames):\n";
  for (const SampledBattle& battle : summary.best) {
    report << "  " << EngineHitPoints(battle.result) << ", " << battle.result.frames << ": "
           << BuildText(battle.build) << " (seed " << battle.seed << ", frame count " << battle.frameCountAtLaunch
           << ")\n";
  }
  return report.str();
}

}  // namespace battle_runner
