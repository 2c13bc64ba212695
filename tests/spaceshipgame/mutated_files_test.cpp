// The loaders over thousands of mutated data files: each load succeeds or fails cleanly, and what a
// load leaves stays inside its tables. Run under AddressSanitizer, a stray read or write stops it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "spaceshipgame/game_data.h"
#include "tests/spaceshipgame/data_fixture.h"

namespace {

using shipdata_test::DataFolder;
using spaceship::GameSettings;

// A fixed generator, so that every run sees the same files and a failure can be replayed.
class Mutator {
 public:
  // The seed must not be 0: the shifts and exclusive ors of Next would keep a zero state at zero
  // for good.
  explicit Mutator(std::uint64_t seed) : state_(seed) {}

  // Advances the state by three xorshift steps and returns its bits 16 to 47.
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 16);
  }
  // Gives 0 to n - 1. For n of 0 it returns 0 without a division and without advancing the state.
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : Next() % n; }

  // Works on its own copy, so the seed text stays whole for later cases, and stacks one to four
  // mutations on it.
  std::string Mutate(std::string text) {
    const int rounds = 1 + static_cast<int>(Below(4));
    for (int r = 0; r < rounds; ++r) MutateOnce(text);
    return text;
  }

 private:
  void MutateOnce(std::string& text) {
    static const char* const tokens[] = {
        "*", "\n", "\r\n", "\r", ",", " ", "\t", "pt", "-", "+", ".", "e", "x", "0", "9", "\xEF\xBB\xBF",
        "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967300", "99999999999999999999",
        "1e39", "-1e39", "1e-50", "nan", "inf", "0x1p3", "0pt\n", "-1pt\n", "2pt\n", "21pt\n", "20pt\n",
        "2000000000pt\n", "0,0,1,2\n", "0,19,1,2,3\n", "0,20,1,2,3\n", "0,-1,1,2,3\n"};
    // May equal the length of the text, which insert, erase and resize all accept as its end.
    const std::size_t at = Below(text.size() + 1);
    switch (Below(8)) {
      case 0:
        // An empty text has no byte to replace; an earlier round may have cut it to nothing.
        if (!text.empty()) text[Below(text.size())] = static_cast<char>(Next());
        break;
      case 1:
      case 2:
        text.insert(at, tokens[Below(std::size(tokens))]);
        break;
      case 3:
        // Removes up to 15 characters; erase stops at the end of the text by itself.
        text.erase(at, Below(16));
        break;
      case 4:
        text.resize(at);
        break;
      case 5:
        // Inserts a run of 250 to 261 equal characters, to make overlong comments, lines or
        // numbers.
        text.insert(at, std::string(250 + Below(12), "*c ,1"[Below(5)]));
        break;
      case 6:
        text.insert(at, 1, '\0');
        break;
      case 7: {
        // A run of copies of one line, to pass the limits of the tables.
        const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        const std::size_t end = text.find('\n', from);
        // Takes the line break along, so that the copies are separate lines. A last line without
        // one is repeated as a single long line.
        const std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from + 1);
        // One time in four this is 1000 to 1299 copies, otherwise 0 to 29. The run stops growing
        // once it has reached 40000 characters.
        const std::size_t copies = Below(4) == 0 ? 1000 + Below(300) : Below(30);
        std::string run;
        for (std::size_t i = 0; i < copies && run.size() < 40000; ++i) run += line;
        text.insert(from, run);
        break;
      }
    }
    // Several rounds can each add a long run; this keeps the file to be loaded at 60000 characters
    // at most.
    if (text.size() > 60000) text.resize(60000);
  }

  std::uint64_t state_;
};

// A file that cannot be opened gives an empty string, which Seeds takes as not there.
std::string ReadIfThere(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return in ? text.str() : std::string();
}

// The shipped media files when they exist, besides our own.
std::vector<std::string> Seeds(const char* name, std::vector<std::string> own) {
  // The number of seeds goes into the random choice, so the cases differ between a tree that has
  // the shipped file and one that does not.
  const std::string shipped = ReadIfThere(std::string(TK_MEDIA_DIR) + "/" + name);
  if (!shipped.empty()) own.push_back(shipped);
  return own;
}

// Built with a stream: GCC 12 at -O3 warns falsely (-Wrestrict) on chains of string + to_string.
std::string SeedPatterns() {
  std::ostringstream text;
  text << "*pattern 0\n2pt\n30,0\n20,-45\n";
  for (int p = 1; p < 22; ++p) {
    text << "*pattern " << p << "\n" << 1 + p % 4 << "pt\n";
    // Writes exactly as many steps as the header line announces: pattern 5 says 2pt and gets
    // "5,-30" and "6,-15".
    for (int s = 0; s <= p % 4; ++s) text << 5 + s << "," << 15 * s - 30 << "\n";
  }
  return text.str();
}

std::string SeedMap() {
  std::ostringstream text;
  text << "*kind,pattern,distance,x,y\n";
  for (int i = 0; i < 40; ++i) {
    text << i % 4 << "," << i % 20 << "," << 10 * i << ",820";
    // Every fifth entry leaves out its y: entry 0 is "0,0,0,820,100", entry 4 is "0,4,40,820".
    if (i % 5 == 4) {
      text << "\n";
    } else {
      text << "," << 100 + 7 * i << "\n";
    }
  }
  return text.str();
}

void ExpectFreed(const GameSettings& s, std::size_t c) {
  EXPECT_FALSE(s.settingsLoaded) << "case " << c;
  EXPECT_EQ(s.patternCount, 0) << "case " << c;
  EXPECT_EQ(s.mapCount, 0) << "case " << c;
  EXPECT_EQ(s.EnemyMap, nullptr) << "case " << c;
}

// What any load leaves, whether it succeeded or not.
void ExpectInsideTheTables(const GameSettings& s, std::int32_t result, std::size_t c) {
  // A failed assertion here leaves only this function, so the caller has to ask for fatal failures
  // itself.
  ASSERT_TRUE(result == 0 || result == -1) << "case " << c << " returned " << result;
  EXPECT_EQ(s.settingsLoaded, result == 0) << "case " << c;
  ASSERT_GE(s.patternCount, 0) << "case " << c;
  ASSERT_LE(s.patternCount, spaceship::MaxPatterns) << "case " << c;
  // Patterns beyond the count must be empty, also when the load went over the tables of an earlier
  // one.
  for (int p = s.patternCount; p < spaceship::MaxPatterns; ++p) EXPECT_TRUE(s.EnemyPatterns[p].empty()) << "case " << c;
  for (int p = 0; p < s.patternCount; ++p) {
    const auto& steps = s.EnemyPatterns[p];
    for (std::size_t i = 0; i < steps.size(); ++i) {
      // Steps are chained by index and the last one ends the chain: three steps hold 1, 2 and -1.
      const std::int32_t want = i + 1 < steps.size() ? static_cast<std::int32_t>(i + 1) : -1;
      ASSERT_EQ(steps[i].next, want) << "case " << c << ", pattern " << p << ", step " << i;
      ASSERT_TRUE(std::isfinite(steps[i].angle)) << "case " << c;
    }
  }
  // With no map there is nothing further to read, but the count must then be 0.
  if (s.EnemyMap == nullptr) {
    EXPECT_EQ(s.mapCount, 0) << "case " << c;
    return;
  }
  ASSERT_GE(s.mapCount, 0) << "case " << c;
  ASSERT_LE(s.mapCount, spaceship::MaxMapEntries) << "case " << c;
  ASSERT_LT(s.mapCount, s.mapCapacity) << "case " << c << ": the map is never left full";
  EXPECT_EQ(s.mapCapacity % spaceship::MapCapacityStep, 0) << "case " << c;
  for (std::int32_t i = 0; i < s.mapCount; ++i) {
    const spaceship::MapEntry& e = s.EnemyMap[i];
    // Each entry must name a pattern that has a first step.
    ASSERT_NE(spaceship::FindPatternStep(s, e.pattern, 0), nullptr) << "case " << c << ", entry " << i;
    // Tokens such as nan, inf and 1e39, too large for a float, must not get through into the map.
    ASSERT_TRUE(std::isfinite(e.distance) && std::isfinite(e.x) && std::isfinite(e.y)) << "case " << c;
  }
}

TEST(MutatedDataFiles, EnemyFilesLoadOrFailInsideTheirTables) {
  const std::vector<std::string> patternSeeds = Seeds("enemypattern.txt", {SeedPatterns(), "1pt\n5,90\n"});
  const std::vector<std::string> mapSeeds = Seeds("enemymap.txt", {SeedMap(), "0,0,20,820,150\n"});
  DataFolder folder;
  Mutator mutator(0x5EEDC0DE12345678u);
  // Lives outside the loop so that a load can meet what the one before it left.
  GameSettings settings;
  spaceship::ShipData ship;
  spaceship::BattleState battle;
  int loaded = 0;
  int failed = 0;
  constexpr std::size_t Cases = 5000;
  for (std::size_t c = 0; c < Cases; ++c) {
    std::string patterns = patternSeeds[mutator.Below(patternSeeds.size())];
    std::string map = mapSeeds[mutator.Below(mapSeeds.size())];
    // 0 mutates the patterns only, 1 the map only and 2 both, so no case skips mutation
    // altogether.
    const std::size_t which = mutator.Below(3);
    if (which != 1) patterns = mutator.Mutate(patterns);
    if (which != 0) map = mutator.Mutate(map);
    folder.WriteSettings(patterns, map);

    // Some loads go over the tables of the load before, as a second return to the shipyard would.
    if (mutator.Below(4) != 0) {
      spaceship::FreeGameSettings(settings);
      ExpectFreed(settings, c);
    }
    const std::int32_t result = spaceship::LoadGameSettings(settings, ship, battle, folder.Files());
    ExpectInsideTheTables(settings, result, c);
    (result == 0 ? loaded : failed)++;
    // Prints both files, since the case number alone does not show what was loaded, and stops at
    // the first case that fails.
    if (testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "case " << c << " patterns:\n" << patterns << "\nmap:\n" << map;
      return;
    }
  }
  // Both outcomes must be common, or the mutations do not reach the readers' rules.
  EXPECT_GT(loaded, static_cast<int>(Cases / 20));
  EXPECT_GT(failed, static_cast<int>(Cases / 5));
}

TEST(MutatedDataFiles, ShipFileLoadsOrFailsInsideItsTables) {
  const std::vector<std::string> seeds = Seeds("starshippart.txt", {shipdata_test::ShipFile()});
  DataFolder folder;
  Mutator mutator(0xA11A5EA5u);
  int loaded = 0;
  int failed = 0;
  constexpr std::size_t Cases = 2000;
  for (std::size_t c = 0; c < Cases; ++c) {
    const std::string text = mutator.Mutate(seeds[mutator.Below(seeds.size())]);
    folder.WriteShip(text);
    // New for each case, so an outline left by an earlier load cannot pass for one read from this
    // file.
    spaceship::ShipData ship;
    const std::int32_t result = spaceship::LoadShipAreas(ship, folder.Files());
    ASSERT_TRUE(result == 0 || result == -1) << "case " << c << " returned " << result;
    // After a failed load only the result is checked; the outlines are looked at only when the
    // load succeeded.
    if (result != 0) {
      ++failed;
      continue;
    }
    ++loaded;
    for (int n = 0; n < spaceship::AreaCount; ++n) {
      // A polygon of 3 to 20 vertices.
      const spaceship::Polygon& outline = ship.ShipAreas[n].areaRegion;
      ASSERT_GE(outline.count, 3) << "case " << c << ", area " << n << "\n" << text;
      ASSERT_LE(outline.count, 20) << "case " << c << ", area " << n << "\n" << text;
      for (int v = 0; v < outline.count; ++v) {
        const spaceship::Point& p = outline.points[v];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "case " << c << "\n" << text;
      }
    }
  }
  // Of 2000 cases more than 100 must load and more than 400 must fail, so that neither branch
  // above goes nearly unused.
  EXPECT_GT(loaded, static_cast<int>(Cases / 20));
  EXPECT_GT(failed, static_cast<int>(Cases / 5));
}

}  // namespace
