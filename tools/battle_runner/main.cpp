// battle_runner [--media DIR] [--data DIR] [--seed N] [--frame-count N] [--max-frames N]
//               [--snapshot FRAME:FILE.png]... AREA=KIND[@X,Y]...
// Plays one battle of the spaceship game at full speed, offscreen and silent, and prints its outcome.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/battle_runner/battle_run.h"

namespace {

int Usage(const char* problem) {
  std::fprintf(stderr, "battle_runner: %s\n", problem);
  std::fprintf(stderr,
               "usage: battle_runner [--media DIR] [--data DIR] [--seed N] [--frame-count N] [--max-frames N]\n"
               "                     [--snapshot FRAME:FILE.png]... AREA=KIND[@X,Y]...\n"
               "  AREA 0 to 8, KIND gun, shield or missile; without @X,Y the part stands at its area's centre\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using battle_runner::ParseWhole;
  battle_runner::RunSetup setup;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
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
    } else if (arg == "--snapshot" && hasValue) {
      const std::string_view value = argv[++i];
      const std::size_t colon = value.find(':');
      int frame = 0;
      if (colon == std::string_view::npos || !ParseWhole(value.substr(0, colon), frame) || colon + 1 == value.size()) {
        return Usage("bad --snapshot, FRAME:FILE.png expected");
      }
      setup.snapshots.emplace_back(frame, std::string(value.substr(colon + 1)));
    } else if (!arg.starts_with("--")) {
      battle_runner::PlacedPart part;
      if (!battle_runner::ParsePart(arg, part)) return Usage(("bad part " + std::string(arg)).c_str());
      setup.parts.push_back(part);
    } else {
      return Usage(("unknown option " + std::string(arg)).c_str());
    }
  }
  const battle_runner::RunResult result = battle_runner::RunBattle(setup);
  const std::string report = battle_runner::FormatReport(result);
  std::fputs(report.c_str(), result.error.empty() ? stdout : stderr);
  return result.error.empty() ? 0 : 1;
}
