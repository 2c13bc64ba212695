// battle_runner [--media DIR] [--data DIR] [--seed N] [--frame-count N] [--max-frames N]
//               [--snapshot FRAME:FILE.png]... AREA=KIND[@X,Y]...
// battle_runner --sample N [--media DIR] [--data DIR] [--seed N] [--threads N] [--best N] [--max-frames N]
// Plays one battle of the spaceship game at full speed, offscreen and silent, and prints its outcome;
// or a seeded sample of N random builds, and how the builds fared.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/battle_runner/battle_sample.h"

namespace {

// Each refused argument ends here. The message and the usage text go to stderr, so stdout carries
// nothing but battle reports, and the fixed result of 1 becomes main's exit status.
int Usage(const char* problem) {
  std::fprintf(stderr, "battle_runner: %s\n", problem);
  std::fprintf(stderr,
               "usage: battle_runner [--media DIR] [--data DIR] [--seed N] [--frame-count N] [--max-frames N]\n"
               "                     [--snapshot FRAME:FILE.png]... AREA=KIND[@X,Y]...\n"
               "       battle_runner --sample N [--media DIR] [--data DIR] [--seed N] [--threads N] [--best N]\n"
               "                     [--max-frames N]\n"
               "  AREA 0 to 8, KIND gun, shield or missile; without @X,Y the part stands at its area's centre\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using battle_runner::ParseWhole;
  // Both modes gather their options here, and the sample mode copies what it needs once the loop
  // is over, so options may come in any order.
  battle_runner::RunSetup setup;
  int sample = 0, threads = 0, best = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that needs a value but stands last matches none of the value branches and ends as
    // an unknown option, so argv[++i] stays inside the array.
    const bool hasValue = i + 1 < argc;
    if (arg == "--media" && hasValue) {
      setup.mediaFolder = argv[++i];
    } else if (arg == "--data" && hasValue) {
      setup.dataFolder = argv[++i];
    } else if (arg == "--seed" && hasValue) {
      if (!ParseWhole(std::string_view(argv[++i]), setup.seed)) return Usage("the seed is not a whole number");
    } else if (arg == "--frame-count" && hasValue) {
      if (!ParseWhole(std::string_view(argv[++i]), setup.frameCountAtLaunch)) return Usage("bad --frame-count");
    } else if (arg == "--max-frames" && hasValue) {
      if (!ParseWhole(std::string_view(argv[++i]), setup.maxFrames) || setup.maxFrames < 1) return Usage("bad --max-frames");
    } else if (arg == "--sample" && hasValue) {
      // Values under 1 are refused, which leaves 0 to mean that no sample was asked for.
      if (!ParseWhole(std::string_view(argv[++i]), sample) || sample < 1) return Usage("bad --sample");
    } else if (arg == "--threads" && hasValue) {
      // The initial 0 stays when the option is absent, and SampleSetup reads that as one thread
      // per core.
      if (!ParseWhole(std::string_view(argv[++i]), threads) || threads < 1) return Usage("bad --threads");
    } else if (arg == "--best" && hasValue) {
      if (!ParseWhole(std::string_view(argv[++i]), best) || best < 0) return Usage("bad --best");
    } else if (arg == "--snapshot" && hasValue) {
      const std::string_view value = argv[++i];
      const std::size_t colon = value.find(':');
      int frame = 0;
      // The first colon splits the value: 120:a.png gives colon 3, frame 120 and file a.png, while
      // 120: fails because nothing follows the colon.
      if (colon == std::string_view::npos || !ParseWhole(value.substr(0, colon), frame) || colon + 1 == value.size()) {
        return Usage("bad --snapshot, FRAME:FILE.png expected");
      }
      setup.snapshots.emplace_back(frame, std::string(value.substr(colon + 1)));
    } else if (!arg.starts_with("--")) {
      battle_runner::PlacedPart part;
      // The joined string is a temporary that lives until Usage returns, so its characters stay
      // valid while they are printed.
      if (!battle_runner::ParsePart(arg, part)) return Usage(("bad part " + std::string(arg)).c_str());
      setup.parts.push_back(part);
    } else {
      return Usage(("unknown option " + std::string(arg)).c_str());
    }
  }
  if (sample > 0) {
    if (!setup.parts.empty() || !setup.snapshots.empty()) return Usage("a sample draws its own builds");
    battle_runner::SampleSetup sampleSetup;
    sampleSetup.mediaFolder = setup.mediaFolder;
    sampleSetup.dataFolder = setup.dataFolder;
    sampleSetup.builds = sample;
    sampleSetup.seed = setup.seed;
    sampleSetup.threads = threads;
    // The sample keeps its own limit of 4000 frames unless the option set something other than a
    // single battle's default.
    if (setup.maxFrames != battle_runner::RunSetup().maxFrames) sampleSetup.maxFrames = setup.maxFrames;
    const battle_runner::SampleSummary summary =
        battle_runner::Summarize(battle_runner::FightSample(sampleSetup), best);
    const std::string report = battle_runner::FormatSample(summary);
    // A failed run prints its report too, but on stderr and with exit status 1, so a script can
    // tell it from a played one.
    std::fputs(report.c_str(), summary.error.empty() ? stdout : stderr);
    return summary.error.empty() ? 0 : 1;
  }
  const battle_runner::RunResult result = battle_runner::RunBattle(setup);
  const std::string report = battle_runner::FormatReport(result);
  std::fputs(report.c_str(), result.error.empty() ? stdout : stderr);
  return result.error.empty() ? 0 : 1;
}
