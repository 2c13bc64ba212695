// The enemy patterns and map against the game's limits, flown the way the battle flies them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/media/media_files.h"

namespace {

struct Step {
  int frames, angle;
};
using Pattern = std::vector<Step>;
struct Entry {
  int kind, pattern, distance, x, y;
};

std::vector<Pattern> ReadPatterns() {
  std::vector<Pattern> patterns;
  int left = 0;
  for (const std::string& line : media_files::DataLines("enemypattern.txt")) {
    if (left == 0) {
      int count = 0;
      EXPECT_GE(std::sscanf(line.c_str(), "%dpt", &count), 1) << "count line: " << line;
      EXPECT_GE(count, 1) << "a pattern needs a step: " << line;
      patterns.emplace_back();
      left = count;
      continue;
    }
    Step s{};
    EXPECT_EQ(std::sscanf(line.c_str(), "%d,%d", &s.frames, &s.angle), 2) << "step line: " << line;
    patterns.back().push_back(s);
    --left;
  }
  EXPECT_EQ(left, 0) << "enemypattern.txt ends inside a block";
  return patterns;
}

std::vector<Entry> ReadMap() {
  std::vector<Entry> map;
  for (const std::string& line : media_files::DataLines("enemymap.txt")) {
    Entry e{};
    EXPECT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,%d,%d", &e.kind, &e.pattern, &e.distance, &e.x, &e.y), 5)
        << "map line: " << line;
    map.push_back(e);
  }
  return map;
}

bool Drawn(float x, float y) { return x > -16 && x < 816 && y > -16 && y < 616; }

struct Flight {
  int frames = 0;          // frames the enemy lives without being shot
  bool seen = false;       // drawn on the screen in some frame
  bool goneAtEnd = false;  // off the screen in its last frame
};

// Each frame of a step moves the enemy by (-speed, 0) turned by the step's angle.
Flight Fly(const Entry& e, const Pattern& p) {
  const float speed = e.kind == 1 ? 4.0f : 10.0f;
  float x = static_cast<float>(e.x), y = static_cast<float>(e.y);
  Flight f;
  for (const Step& s : p) {
    double a = s.angle * M_PI / 180.0;
    float vx = static_cast<float>(-speed * std::cos(a)), vy = static_cast<float>(-speed * std::sin(a));
    for (int i = 0; i < std::max(1, s.frames); ++i) {
      x = x + vx;
      y = y + vy;
      f.seen = f.seen || Drawn(x, y);
      ++f.frames;
    }
  }
  f.goneAtEnd = !Drawn(x, y);
  return f;
}

TEST(EnemyWaves, TablesStayWithinTheLoadersLimits) {
  std::vector<Pattern> patterns = ReadPatterns();
  std::vector<Entry> map = ReadMap();
  ASSERT_FALSE(patterns.empty());
  ASSERT_FALSE(map.empty());
  EXPECT_LE(patterns.size(), 20u);
  EXPECT_LE(map.size(), 1000u);
  for (size_t i = 0; i < map.size(); ++i) {
    const Entry& e = map[i];
    EXPECT_TRUE(e.kind >= 0 && e.kind <= 2) << "entry " << i << " kind " << e.kind;
    EXPECT_TRUE(e.pattern >= 0 && e.pattern < static_cast<int>(patterns.size())) << "entry " << i << " pattern " << e.pattern;
    if (i > 0) {
      EXPECT_GE(e.distance, map[i - 1].distance) << "entry " << i << " comes before an earlier distance";
    }
  }
}

// Patterns end the enemy's life; one that ends on screen would make it vanish in plain sight.
TEST(EnemyWaves, EveryEnemyFliesInAndLeavesTheScreenBeforeItsPatternEnds) {
  std::vector<Pattern> patterns = ReadPatterns();
  std::vector<Entry> map = ReadMap();
  for (size_t i = 0; i < map.size(); ++i) {
    const Entry& e = map[i];
    if (e.pattern < 0 || e.pattern >= static_cast<int>(patterns.size())) continue;
    Flight f = Fly(e, patterns[static_cast<size_t>(e.pattern)]);
    EXPECT_TRUE(f.seen) << "entry " << i << " never comes on screen";
    EXPECT_TRUE(f.goneAtEnd) << "entry " << i << " (pattern " << e.pattern << ") ends its pattern on screen";
  }
}

// An entry appears in the battle frame after its distance and lives for its pattern's frames;
// with no enemy shot down, no frame may need more than the 15 enemy slots.
TEST(EnemyWaves, NeverMoreThanFifteenAliveEvenWhenNoneIsShotDown) {
  std::vector<Pattern> patterns = ReadPatterns();
  std::vector<Entry> map = ReadMap();
  std::vector<int> alive(20000, 0);
  for (const Entry& e : map) {
    if (e.pattern < 0 || e.pattern >= static_cast<int>(patterns.size())) continue;
    int first = std::max(0, e.distance) + 1;
    int last = std::min(first + Fly(e, patterns[static_cast<size_t>(e.pattern)]).frames, static_cast<int>(alive.size()));
    for (int frame = first; frame < last; ++frame) alive[static_cast<size_t>(frame)]++;
  }
  int most = *std::max_element(alive.begin(), alive.end());
  EXPECT_LE(most, 15);
}

}  // namespace
