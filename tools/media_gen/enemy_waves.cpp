// The enemy movement patterns and the enemy map: seven growing waves in which the build is a
// decision. Gunships hook round behind the ship and fire at the engines from where only a shield
// on an engine stops their shots; fighters run at the engines from behind in lines that guns and
// missiles must stop, since a shield does nothing against a ram. Every pattern carries its enemy
// off the screen before it ends.
#include <algorithm>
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
// behind everything a shot from the right meets, so the threats to them come round behind the ship.
enum PatternIndex {
  Across, InClimb, InDive, InClimbBack, BursterDrift, BursterDown, BursterUp, SternRamPort, SternRamStarboard,
  DiveAlong, ClimbAlong, SternStrafePort, SternStrafeStarboard, HookPort, HookStarboard
};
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
    // Down from the top left edge to 184 px behind the port engine, in at it with a shot, then back
    // off the left edge. It is within 200 px of the engines from 100 px above its line, so a shield on
    // either engine has turned to it and grown before the shot is fired.
    {"hook over the top: down behind the ship, in at the engines with one shot, then back off the left edge", {{30, -90}, {10, 180}, {30, 0}}},
    {"hook under the keel: up behind the ship, in at the engines with one shot, then back off the left edge", {{30, 90}, {10, 180}, {30, 0}}},
};

struct Entry {
  int kind, pattern, distance, x, y;
};

// The seven waves as the front sees them, before the attacks on the stern are added.
const std::vector<std::vector<Entry>> FrontWaves = {
    {{0, InClimb, 20, 820, 120}, {0, InDive, 20, 820, 480}, {0, InClimb, 60, 820, 200}, {0, InDive, 60, 820, 400},
     {0, Across, 100, 820, 150}, {0, Across, 100, 820, 440}},
    {{0, Across, 250, 820, 292}, {0, Across, 256, 820, 292}, {0, Across, 262, 820, 292}, {0, Across, 268, 820, 292},
     {0, InClimb, 320, 820, 230}, {0, InDive, 320, 820, 354}, {0, InClimb, 326, 820, 230}, {0, InDive, 326, 820, 354}},
    {{2, InClimbBack, 480, 820, 200}, {2, InClimbBack, 480, 820, 380}, {0, InClimb, 490, 820, 120},
     {0, InDive, 490, 820, 470}, {2, Across, 540, 820, 292}, {0, Across, 550, 820, 250}, {0, Across, 550, 820, 334}},
    {{1, BursterDown, 700, 820, 20}, {1, BursterUp, 700, 820, 580}, {1, BursterDrift, 730, 820, 292},
     {0, DiveAlong, 740, 820, 40}, {0, ClimbAlong, 740, 820, 560}, {1, BursterDown, 780, 820, 60},
     {1, BursterUp, 780, 820, 540}},
    {{0, DiveAlong, 1000, 820, 40}, {0, ClimbAlong, 1000, 820, 560}, {0, SternStrafePort, 1020, 820, 60},
     {0, SternStrafeStarboard, 1020, 820, 540}},
    {{1, BursterDown, 1160, 820, 20}, {1, BursterUp, 1160, 820, 580}, {0, Across, 1180, 820, 292},
     {0, Across, 1186, 820, 292}, {0, Across, 1192, 820, 292}, {0, SternStrafePort, 1230, 820, 60},
     {0, SternStrafeStarboard, 1230, 820, 540}},
    {{2, InClimbBack, 1410, 820, 200}, {2, InClimbBack, 1410, 820, 380}, {1, BursterDown, 1420, 820, 20},
     {1, BursterUp, 1420, 820, 580}, {0, DiveAlong, 1430, 820, 40}, {0, ClimbAlong, 1430, 820, 560},
     {2, Across, 1460, 820, 292}, {0, Across, 1470, 820, 250}, {0, Across, 1470, 820, 334},
     {0, InClimb, 1600, 820, 200}, {0, InDive, 1600, 820, 400}},
};

// Where each wave begins, by distance, and what it brings.
struct WaveNote {
  int from;
  const char* note;
};
const std::vector<WaveNote> WaveNotes = {
    {0, "wave 1: pairs of fighters above and below the hull, and the first gunships hooking round at the engines"},
    {230, "wave 2: lines of fighters straight at the bow while gunships hook in behind"},
    {460, "wave 3: gunships with fighter escorts, and the first fighters running at the engines from behind"},
    {680, "wave 4: bursters at the hull from above and below, fighters for cover, runs on the engines"},
    {940, "wave 5: strafes and runs on the engines, fighters hooking in after the gunships"},
    {1140, "wave 6: bursters and a line at the bow, more strafes, hooks and runs at the stern"},
    {1380, "wave 7: everything at once, never more than 15 alive"},
};

// Gunships that hook in at the engines: over the top at the distance, under the keel 40 later.
// Their lines pass 10 px either side of the seam between the engines, so one shield covers both.
constexpr int GunshipHooks[] = {130, 250, 370, 490, 610, 730, 850, 970, 1090, 1210, 1330, 1450, 1525};
// Fighters on the same hooks: a gun on an engine downs them as they turn in more often than a
// missile does, which tends to be launched while they drop past and to fly on off the screen.
constexpr int FighterHooks[] = {190, 430, 670, 910, 1150, 1390};
// Pairs of fighters running into the port engine, and 60 later into the starboard engine.
constexpr int SternRuns[] = {435, 615, 795, 975, 1155, 1395};

void AddHooks(std::vector<Entry>& map, int kind, int distance) {
  map.push_back({kind, HookPort, distance, 120, -18});
  map.push_back({kind, HookStarboard, distance + 40, 120, 602});
}

std::vector<Entry> Map() {
  std::vector<Entry> map;
  for (const std::vector<Entry>& wave : FrontWaves) map.insert(map.end(), wave.begin(), wave.end());
  for (int distance : GunshipHooks) AddHooks(map, 2, distance);
  for (int distance : SternRuns) {
    for (int k = 0; k < 2; ++k) {
      map.push_back({0, SternRamPort, distance + 5 * k, 820, 60});
      map.push_back({0, SternRamStarboard, distance + 60 + 5 * k, 820, 540});
    }
  }
  for (int distance : FighterHooks) AddHooks(map, 0, distance);
  // The battle takes the map in file order and waits at the first entry still ahead.
  std::stable_sort(map.begin(), map.end(), [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
  return map;
}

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
  std::size_t wave = 0;
  for (const Entry& e : Map()) {
    for (; wave < WaveNotes.size() && WaveNotes[wave].from <= e.distance; ++wave) {
      std::fprintf(f, "*%s\n", WaveNotes[wave].note);
    }
    std::fprintf(f, "%d,%d,%d,%d,%d\n", e.kind, e.pattern, e.distance, e.x, e.y);
  }
  return CloseText(f, path);
}

}  // namespace

bool WriteEnemyWaves(const std::string& patternPath, const std::string& mapPath) {
  bool ok = WritePatterns(patternPath);
  return WriteMap(mapPath) && ok;
}

}  // namespace media_gen
