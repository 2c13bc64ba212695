// The enemy movement patterns and the enemy map: seven growing waves, from pairs of fighters to runs
// on the engines. Every pattern carries its enemy off the screen before it ends.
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
// Fighters and gunships fly 10 px a frame, bursters 4. The engines sit at (304,256) and (304,328),
// behind everything a shot from the right meets, so the stern runs come round behind the ship.
const std::vector<Pattern> Patterns = {
    {"straight across", {{100, 0}}},
    {"in, then climb away", {{24, 0}, {36, 60}}},
    {"in, then dive away", {{24, 0}, {36, -60}}},
    {"in, climb, then turn back", {{20, 0}, {12, 90}, {40, 180}}},
    {"burster: slow drift", {{240, 0}}},
    {"burster: down at the hull from above", {{260, -30}}},
    {"burster: up at the hull from below", {{260, 30}}},
    {"stern run over the top: behind the ship, down, then right into the port engine", {{67, 0}, {20, -90}, {70, 180}}},
    {"stern run under the keel: behind the ship, up, then right into the starboard engine", {{67, 0}, {20, 90}, {70, 180}}},
    {"dive from the top right along the hull", {{100, -23}}},
    {"climb from the bottom right along the hull", {{100, 23}}},
    {"stern strafe over the top: behind the ship, a slant with one shot at the port engine, then climb away", {{70, 0}, {15, -135}, {40, 90}}},
    {"stern strafe under the keel: behind the ship, a slant with one shot at the starboard engine, then dive away", {{70, 0}, {15, 135}, {40, -90}}},
};

struct Entry {
  int kind, pattern, distance, x, y;
};
struct Wave {
  const char* note;
  std::vector<Entry> entries;
};
const std::vector<Wave> Waves = {
    {"wave 1: pairs of fighters, above and below the hull",
     {{0, 1, 20, 820, 120}, {0, 2, 20, 820, 480}, {0, 1, 60, 820, 200}, {0, 2, 60, 820, 400},
      {0, 0, 100, 820, 150}, {0, 0, 100, 820, 440}}},
    {"wave 2: lines of fighters straight at the bow",
     {{0, 0, 250, 820, 292}, {0, 0, 256, 820, 292}, {0, 0, 262, 820, 292}, {0, 0, 268, 820, 292},
      {0, 1, 320, 820, 230}, {0, 2, 320, 820, 354}, {0, 1, 326, 820, 230}, {0, 2, 326, 820, 354}}},
    {"wave 3: gunships with fighter escorts",
     {{2, 3, 480, 820, 200}, {2, 3, 480, 820, 380}, {0, 1, 490, 820, 120}, {0, 2, 490, 820, 470},
      {2, 0, 540, 820, 292}, {0, 0, 550, 820, 250}, {0, 0, 550, 820, 334}}},
    {"wave 4: bursters at the hull from above and below, fighters for cover",
     {{1, 5, 700, 820, 20}, {1, 6, 700, 820, 580}, {1, 4, 730, 820, 292}, {0, 9, 740, 820, 40},
      {0, 10, 740, 820, 560}, {1, 5, 780, 820, 60}, {1, 6, 780, 820, 540}}},
    {"wave 5: the first runs on the stern and its engines, then a strafe at them from behind",
     {{0, 7, 950, 820, 60}, {0, 8, 950, 820, 540}, {0, 9, 1000, 820, 40}, {0, 10, 1000, 820, 560},
      {0, 11, 1020, 820, 60}, {0, 12, 1020, 820, 540}}},
    {"wave 6: fighters on the stern, bursters and a line at the bow, then another strafe at the engines",
     {{0, 7, 1150, 820, 60}, {0, 8, 1150, 820, 540}, {1, 5, 1160, 820, 20}, {1, 6, 1160, 820, 580},
      {0, 0, 1180, 820, 292}, {0, 0, 1186, 820, 292}, {0, 0, 1192, 820, 292}, {0, 11, 1230, 820, 60},
      {0, 12, 1230, 820, 540}}},
    {"wave 7: everything at once, never more than 15 alive",
     {{0, 7, 1400, 820, 60}, {0, 8, 1400, 820, 540}, {2, 3, 1410, 820, 200}, {2, 3, 1410, 820, 380},
      {1, 5, 1420, 820, 20}, {1, 6, 1420, 820, 580}, {0, 9, 1430, 820, 40}, {0, 10, 1430, 820, 560},
      {2, 0, 1460, 820, 292}, {0, 0, 1470, 820, 250},
      {0, 0, 1470, 820, 334}, {0, 1, 1600, 820, 200}, {0, 2, 1600, 820, 400}}},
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
