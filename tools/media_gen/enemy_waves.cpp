// The enemy movement patterns and the enemy map: three waves, fighters first, then the slow
// bursters, then the gunships. Every pattern carries its enemy off the screen before it ends.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/media_gen/spaceship_art.h"

namespace media_gen {
namespace {

struct Step {
  int frames, angle;  // angle 0 flies left; positive turns clockwise, so 90 climbs and -90 dives
};
struct Pattern {
  const char* note;
  std::vector<Step> steps;
};
// Fighters and gunships fly 10 px a frame, bursters 4.
const std::vector<Pattern> Patterns = {
    {"straight across", {{90, 0}}},
    {"in, then climb away", {{24, 0}, {30, 60}}},
    {"in, then dive away", {{24, 0}, {30, -60}}},
    {"in, climb, then turn back", {{20, 0}, {12, 90}, {40, 180}}},
    {"burster: slow drift", {{240, 0}}},
    {"burster: slow drift, sinking", {{60, 0}, {200, -15}}},
    {"dive from the top right", {{100, -30}}},
    {"climb from the bottom right", {{100, 30}}},
};

struct Entry {
  int kind, pattern, distance, x, y;
};
struct Wave {
  const char* note;
  std::vector<Entry> entries;
};
const std::vector<Wave> Waves = {
    {"wave 1: fighters",
     {{0, 1, 20, 820, 120}, {0, 2, 20, 820, 480}, {0, 1, 40, 820, 200}, {0, 2, 40, 820, 400}, {0, 0, 70, 820, 300}}},
    {"wave 2: bursters under cover",
     {{1, 4, 150, 820, 250}, {1, 4, 170, 820, 350}, {0, 6, 190, 820, 40}, {0, 7, 190, 820, 560}}},
    {"wave 3: gunships",
     {{2, 3, 300, 820, 200},
      {2, 3, 320, 820, 400},
      {0, 1, 330, 820, 100},
      {0, 2, 330, 820, 500},
      {1, 5, 360, 820, 300},
      {2, 0, 420, 820, 300}}},
};

std::FILE* OpenText(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::fprintf(stderr, "media_gen: cannot write %s\n", path.c_str());
  return f;
}

bool CloseText(std::FILE* f, const std::string& path) {
  if (std::fclose(f) == 0) return true;
  std::fprintf(stderr, "media_gen: cannot write %s\n", path.c_str());
  return false;
}

bool WritePatterns(const std::string& path) {
  std::FILE* f = OpenText(path);
  if (!f) return false;
  std::fprintf(f, "*enemy movement patterns: a step count, then frames,angle per step\n");
  for (size_t i = 0; i < Patterns.size(); ++i) {
    std::fprintf(f, "*pattern %zu: %s\n%zupt\n", i, Patterns[i].note, Patterns[i].steps.size());
    for (const Step& s : Patterns[i].steps) std::fprintf(f, "%d,%d\n", s.frames, s.angle);
  }
  return CloseText(f, path);
}

bool WriteMap(const std::string& path) {
  std::FILE* f = OpenText(path);
  if (!f) return false;
  std::fprintf(f, "*kind,pattern,distance,x,y\n");
  for (const Wave& w : Waves) {
    std::fprintf(f, "*%s\n", w.note);
    for (const Entry& e : w.entries) std::fprintf(f, "%d,%d,%d,%d,%d\n", e.kind, e.pattern, e.distance, e.x, e.y);
  }
  return CloseText(f, path);
}

}  // namespace

bool WriteEnemyWaves(const std::string& patternPath, const std::string& mapPath) {
  bool ok = WritePatterns(patternPath);
  return WriteMap(mapPath) && ok;
}

}  // namespace media_gen
