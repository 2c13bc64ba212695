// Reading media\enemypattern.txt and media\enemymap.txt, what a failed load leaves, and the release.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "spaceshipgame/game_data.h"
#include "tests/spaceshipgame/data_fixture.h"

namespace {

using shipdata_test::Comment;
using shipdata_test::CrLf;
using shipdata_test::DataFolder;
using shipdata_test::ExpectRegion;
using spaceship::BattleState;
using spaceship::GameSettings;
using spaceship::ShipData;

// One pattern of two steps, so a block appended to it becomes pattern 1. Many expected counts
// below rest on this.
const std::string ExamplePatterns = "*pattern 0: fly in, then turn away\n2pt\n30,0\n20,-45\n";
// Three entries, all on pattern 0, so the map fits every pattern text whose first block has steps.
const std::string ExampleMap = "*kind,pattern,distance,x,y\n0,0,20,820,150\n0,0,25,820,250\n2,0,60,820,300\n";

// Holds everything a load writes to, together with its result. Passing the same object to Load
// twice loads over the earlier tables, while a fresh one starts without any.
struct Loaded {
  GameSettings settings;
  ShipData ship;
  BattleState battle;
  std::int32_t result = 0;
};

// The folder is deleted when this returns, so what the tests check afterwards has to come from the
// loaded tables alone. A failed write ends only the writing; the load still runs and its result is
// recorded.
void Load(Loaded& loaded, const std::string& patterns, const std::string& map) {
  DataFolder folder;
  folder.WriteSettings(patterns, map);
  loaded.result = spaceship::LoadGameSettings(loaded.settings, loaded.ship, loaded.battle, folder.Files());
}

// Step s lasts 10 + s frames at heading 5 * s, so a step tells its own index: the last of 20 steps
// reads "29,95".
std::string Steps(int count) {
  std::string text = std::to_string(count) + "pt\n";
  for (int s = 0; s < count; ++s) text += std::to_string(10 + s) + "," + std::to_string(5 * s) + "\n";
  return text;
}

// The distance of each entry is its index, which lets a test see whether an entry is lost or
// moved.
std::string MapLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "0,0," + std::to_string(i) + ",820,150\n";
  return text;
}

TEST(LoadGameSettings, TheExampleFilesFillBothTables) {
  Loaded loaded;
  Load(loaded, ExamplePatterns, ExampleMap);
  ASSERT_EQ(loaded.result, 0);
  const GameSettings& s = loaded.settings;
  EXPECT_TRUE(s.settingsLoaded);
  ASSERT_EQ(s.patternCount, 1);
  ASSERT_EQ(s.EnemyPatterns[0].size(), 2u);
  EXPECT_EQ(s.EnemyPatterns[0][0].frames, 30);
  EXPECT_EQ(s.EnemyPatterns[0][0].angle, 0.0f);
  // Each step names the index of the one after it, and -1 ends the chain.
  EXPECT_EQ(s.EnemyPatterns[0][0].next, 1);
  EXPECT_EQ(s.EnemyPatterns[0][1].frames, 20);
  EXPECT_EQ(s.EnemyPatterns[0][1].angle, -45.0f);
  EXPECT_EQ(s.EnemyPatterns[0][1].next, -1) << "the last step has no next";
  // The lookup gives a pointer into the table itself, and null for a step past the end or for a
  // pattern index outside 0 to patternCount - 1.
  EXPECT_EQ(spaceship::FindPatternStep(s, 0, 1), &s.EnemyPatterns[0][1]);
  EXPECT_EQ(spaceship::FindPatternStep(s, 0, 2), nullptr);
  EXPECT_EQ(spaceship::FindPatternStep(s, 1, 0), nullptr);
  EXPECT_EQ(spaceship::FindPatternStep(s, -1, 0), nullptr);

  ASSERT_EQ(s.mapCount, 3);
  // Three entries fit the first block of ten, so the capacity has not grown yet.
  EXPECT_EQ(s.mapCapacity, 10);
  const spaceship::MapEntry want[] = {{0, 0, 20, 820, 150}, {0, 0, 25, 820, 250}, {2, 0, 60, 820, 300}};
  for (int i = 0; i < 3; ++i) {
    const spaceship::MapEntry& e = s.EnemyMap[i];
    EXPECT_EQ(e.kind, want[i].kind) << "entry " << i;
    EXPECT_EQ(e.pattern, want[i].pattern) << "entry " << i;
    EXPECT_EQ(e.distance, want[i].distance) << "entry " << i;
    EXPECT_EQ(e.x, want[i].x) << "entry " << i;
    EXPECT_EQ(e.y, want[i].y) << "entry " << i;
  }
}

// The counts are checked on failure too, because a load keeps the blocks and entries it accepted
// before the line that stopped it.
struct SettingsCase {
  const char* name;
  std::string patterns;
  std::string map;
  std::int32_t expected;
  std::int32_t patternCount;  // what the load leaves, also after a failure
  std::int32_t mapCount;
};

// Patterns are read before the map, so a row that fails in the patterns expects no map entries,
// even with a good map. A row that fails in the map expects all its patterns and the entries above
// the bad line.
std::vector<SettingsCase> SettingsCases() {
  // Patterns 0 and 1, which makes 2 the first index that a map entry may not use.
  const std::string two = ExamplePatterns + "1pt\n5,90\n";
  // Some rows sit right at a limit. The count 4294967298 is 2^32 + 2 and would match its two lines
  // if it wrapped to 32 bits. The distance -2147483648 still fits an int32, while 2147483648 does
  // not. A pattern of zero steps is counted but cannot be used: the entry on pattern 1 is taken
  // and the next one, on the empty pattern 0, ends the load.
  return {
      {"comments between a count and its steps", "2pt\n*a\n30,0\n*b\n*c\n20,-45\n*end", "*\n0,0,1,2,3\n*", 0, 1, 1},
      {"a count without pt", "2\n30,0\n20,-45\n", ExampleMap, 0, 1, 3},
      {"a count followed by a word", "2 steps\n30,0\n20,-45\n", ExampleMap, 0, 1, 3},
      {"spaces after the commas", "2pt\n30, 0\n20,\t-45\n", "0, 0, 20, 820, 150\n", 0, 1, 1},
      {"a space before a step's comma", "2pt\n30 ,0\n20,-45\n", ExampleMap, -1, 0, 0},
      {"a space before a map comma", ExamplePatterns, "0,0,20 ,820,150\n", -1, 1, 0},
      {"a blank line between patterns", ExamplePatterns + "\n1pt\n5,90\n", ExampleMap, -1, 1, 0},
      {"a blank last line of the patterns", ExamplePatterns + "\n", ExampleMap, -1, 1, 0},
      {"a blank line in the map", ExamplePatterns, "0,0,20,820,150\n\n0,0,25,820,250\n", -1, 1, 1},
      {"a blank last line of the map", ExamplePatterns, ExampleMap + "\n", -1, 1, 3},
      {"a line of spaces in the map", ExamplePatterns, ExampleMap + "   \n", -1, 1, 3},
      {"a final line break is no blank line", "1pt\n5,90", "0,0,20,820,150", 0, 1, 1},
      {"a byte-order mark before the patterns", "\xEF\xBB\xBF" + ExamplePatterns, ExampleMap, -1, 0, 0},
      {"a byte-order mark before the map", ExamplePatterns, "\xEF\xBB\xBF" + ExampleMap, -1, 1, 0},
      {"a comment of 254 characters", Comment(254) + ExamplePatterns, Comment(254) + ExampleMap, 0, 1, 3},
      {"a comment of 300 characters", Comment(300) + ExamplePatterns, ExampleMap, -1, 0, 0},
      {"CR LF and comments of 254 characters", CrLf(Comment(254) + two), CrLf(Comment(254) + ExampleMap), 0, 2, 3},
      {"no patterns and no map", "", "", 0, 0, 0},
      {"comments only", "*nothing\n*here\n", "*none\n", 0, 0, 0},
      {"the end of the file inside a pattern", ExamplePatterns + "3pt\n5,0\n6,0\n", "", -1, 1, 0},
      {"a negative step count", ExamplePatterns + "-1pt\n", "", -1, 1, 0},
      {"a step count beyond its lines", "2000000000pt\n30,0\n20,-45\n", "", -1, 0, 0},
      {"a step count that wraps to 2", "4294967298pt\n30,0\n20,-45\n", "", -1, 0, 0},
      {"a count line without a number", "pt\n30,0\n", "", -1, 0, 0},
      {"a step with one number", "2pt\n30,0\n20\n", "", -1, 0, 0},
      {"a fraction in frames", "2pt\n30.5,0\n20,-45\n", "", -1, 0, 0},
      {"a pattern without steps, unused", ExamplePatterns + "0pt\n", ExampleMap, 0, 2, 3},
      {"a map entry on a pattern without steps", "0pt\n" + ExamplePatterns, "0,1,20,820,150\n0,0,25,820,250\n", -1, 2,
       1},
      {"a map entry on the pattern after the last", two, "0,1,20,820,150\n0,2,25,820,250\n", -1, 2, 1},
      {"a map entry on a negative pattern", two, "0,-1,20,820,150\n", -1, 2, 0},
      {"a map kind that spawns nothing", ExamplePatterns, "7,0,20,820,150\n", 0, 1, 1},
      {"a map line of three numbers", ExamplePatterns, "0,0,20\n", -1, 1, 0},
      {"a fraction in a map kind", ExamplePatterns, "0.5,0,20,820,150\n", -1, 1, 0},
      {"a fraction in a map pattern", ExamplePatterns, "0,0.5,20,820,150\n", -1, 1, 0},
      {"a fraction in a map distance", ExamplePatterns, "0,0,20.5,820,150\n", -1, 1, 0},
      {"a map distance beyond int32", ExamplePatterns, "0,0,2147483648,820,150\n", -1, 1, 0},
      {"a map y beyond int32", ExamplePatterns, "0,0,20,820,99999999999\n", -1, 1, 0},
      {"the least int32 as a distance", ExamplePatterns, "0,0,-2147483648,820,150\n", 0, 1, 1},
  };
}

TEST(LoadGameSettings, ReadsEachLineByTheFileRules) {
  for (const SettingsCase& c : SettingsCases()) {
    // A fresh object for each row keeps the counts of one row out of the next.
    Loaded loaded;
    Load(loaded, c.patterns, c.map);
    EXPECT_EQ(loaded.result, c.expected) << c.name;
    EXPECT_EQ(loaded.settings.settingsLoaded, c.expected == 0) << c.name;
    EXPECT_EQ(loaded.settings.patternCount, c.patternCount) << c.name;
    EXPECT_EQ(loaded.settings.mapCount, c.mapCount) << c.name;
  }
}

// The high-water mark of the process's address space, in KiB; -1 where the system does not tell.
long PeakAddressSpaceKiB() {
  // Where the file cannot be opened, the first getline fails and the result is -1.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Searching backwards from position 0 can match only at the start of the line. The label is 7
    // characters long, and stol skips the blanks before the number and stops at the unit after it.
    if (line.rfind("VmPeak:", 0) == 0) return std::stol(line.substr(7));
  }
  return -1;
}

// The peak never falls, so the difference is what the load added beyond the earlier peak. Address
// space counts memory that is reserved but not yet touched. Even at one byte a step, 2147483647
// steps would take about 2 GiB, twice the limit of 1024 * 1024 KiB.
TEST(LoadGameSettings, AStepCountIsNotTakenForAnAllocationBeforeItsLines) {
  const long before = PeakAddressSpaceKiB();
  if (before < 0) GTEST_SKIP() << "no VmPeak in /proc/self/status";
  Loaded loaded;
  Load(loaded, "2147483647pt\n30,0\n20,-45\n", "");
  // Only two lines follow the huge count, so the load has to fail once the file ends.
  EXPECT_EQ(loaded.result, -1);
  const long grown = PeakAddressSpaceKiB() - before;
  EXPECT_LT(grown, 1024 * 1024) << "a count of 2147483647 steps took " << grown << " KiB before its lines were read";
}

TEST(LoadGameSettings, FailsWithoutEitherFile) {
  GameSettings settings;
  ShipData ship;
  BattleState battle;
  DataFolder folder;
  folder.Write("enemymap.txt", ExampleMap);
  EXPECT_EQ(spaceship::LoadGameSettings(settings, ship, battle, folder.Files()), -1) << "no pattern file";
  DataFolder other;
  other.Write("enemypattern.txt", ExamplePatterns);
  EXPECT_EQ(spaceship::LoadGameSettings(settings, ship, battle, other.Files()), -1) << "no map file";
  // The pattern file was read in full before the missing map ended the load, so its one pattern is
  // kept.
  EXPECT_EQ(settings.patternCount, 1);
  // A folder where the file should be opens but cannot be read: no patterns is not success.
  spaceship::DataFilePaths folderAsFile = other.Files();
  // An empty map is valid, which leaves the folder in place of the pattern file as the only reason
  // to fail.
  other.Write("enemymap.txt", "");
  folderAsFile.enemyPatterns = other.Path();
  EXPECT_EQ(spaceship::LoadGameSettings(settings, ship, battle, folderAsFile), -1) << "a folder as the pattern file";
  EXPECT_FALSE(settings.settingsLoaded);
}

TEST(LoadGameSettings, FractionsEndTheNumberAtThePoint) {
  Loaded loaded;
  // The rest of a number after its point is dropped, exponent included, so 12.9e3 gives 12. In the
  // second map line, x stops at 830 and ".5" is no comma, so the 250 behind it is never reached.
  Load(loaded, "2pt\n30,-45.7\n20,12.9e3\n", "0,0,20,820,150.9\n1,0,25,830.5,250\n");
  ASSERT_EQ(loaded.result, 0);
  EXPECT_EQ(loaded.settings.EnemyPatterns[0][0].angle, -45.0f);
  EXPECT_EQ(loaded.settings.EnemyPatterns[0][1].angle, 12.0f);
  ASSERT_EQ(loaded.settings.mapCount, 2);
  EXPECT_EQ(loaded.settings.EnemyMap[0].y, 150.0f) << "a fraction in y is cut off";
  EXPECT_EQ(loaded.settings.EnemyMap[1].x, 830.0f);
  EXPECT_EQ(loaded.settings.EnemyMap[1].y, 150.0f) << "a fraction in x leaves four numbers, so y is carried";
}

TEST(LoadGameSettings, AFourNumberLineTakesTheYOfTheLastFullLine) {
  Loaded loaded;
  // The first line has no full line before it, so its y is 0. The 150 then carries over two short
  // lines and the comment between them, until the full line at distance 50 sets 250.
  Load(loaded, ExamplePatterns, "0,0,10,800\n0,0,20,810,150\n0,0,30,820\n*c\n0,0,40,830\n0,0,50,840,250\n0,0,60,850\n");
  ASSERT_EQ(loaded.result, 0);
  const float wantY[] = {0, 150, 150, 150, 250, 250};
  ASSERT_EQ(loaded.settings.mapCount, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(loaded.settings.EnemyMap[i].y, wantY[i]) << "entry " << i;
    EXPECT_EQ(loaded.settings.EnemyMap[i].x, 800.0f + 10 * i) << "entry " << i;
  }
}

TEST(LoadGameSettings, ReadsTwentyPatternsAndNoMore) {
  std::string patterns;
  // Pattern p gets p + 1 steps, so pattern 19 has 20 and its last step is 10 + 19 = 29 frames at
  // heading 5 * 19 = 95.
  for (int p = 0; p < 20; ++p) patterns += "*pattern " + std::to_string(p) + "\n" + Steps(p + 1);
  // The word, the blank line and the negative count would each fail the load if they were parsed,
  // so a result of 0 shows that reading stopped after 20 blocks.
  patterns += "3pt\n1,1\nbroken\n\n-5pt\n";  // blocks 21 on, never parsed
  for (int p = 21; p < 25; ++p) patterns += Steps(2);
  Loaded loaded;
  Load(loaded, patterns, "0,19,20,820,150\n");
  ASSERT_EQ(loaded.result, 0);
  ASSERT_EQ(loaded.settings.patternCount, 20);
  ASSERT_EQ(loaded.settings.EnemyPatterns[19].size(), 20u);
  EXPECT_EQ(loaded.settings.EnemyPatterns[19][19].frames, 29);
  EXPECT_EQ(loaded.settings.EnemyPatterns[19][19].angle, 95.0f);

  // The same patterns with an entry on index 20: the blocks past the limit do not count, so the
  // entry has no pattern to fly.
  Loaded beyond;
  Load(beyond, patterns, "0,20,20,820,150\n");
  EXPECT_EQ(beyond.result, -1) << "pattern 20 was never read";
}

TEST(LoadGameSettings, ReadsAThousandMapEntriesAndNoMore) {
  Loaded loaded;
  // The line after the 1000th entry is malformed and would fail the load if it were read.
  Load(loaded, ExamplePatterns, MapLines(1000) + "not,read\n" + MapLines(199));
  ASSERT_EQ(loaded.result, 0);
  ASSERT_EQ(loaded.settings.mapCount, 1000);
  EXPECT_EQ(loaded.settings.EnemyMap[999].distance, 999.0f);
  // The 1000th entry filled the table, which added ten places even though no further entry is
  // read.
  EXPECT_EQ(loaded.settings.mapCapacity, 1010);
}

TEST(LoadGameSettings, MapCapacityGrowsByTenWhenAnEntryFillsIt) {
  struct Case {
    int entries;
    std::int32_t capacity;
  };
  // Growth comes as soon as the count reaches the capacity, so there is a spare place after every
  // entry: 9 entries leave 10, the 10th makes it 20, and 11 still fit in 20.
  for (const Case& c : {Case{0, 10}, Case{9, 10}, Case{10, 20}, Case{11, 20}, Case{20, 30}, Case{30, 40}}) {
    Loaded loaded;
    Load(loaded, ExamplePatterns, MapLines(c.entries));
    ASSERT_EQ(loaded.result, 0) << c.entries << " entries";
    EXPECT_EQ(loaded.settings.mapCount, c.entries);
    EXPECT_EQ(loaded.settings.mapCapacity, c.capacity) << c.entries << " entries";
    // Each growth has to carry the earlier entries over in order, which their distances show.
    for (int i = 0; i < c.entries; ++i) {
      ASSERT_EQ(loaded.settings.EnemyMap[i].distance, static_cast<float>(i)) << "entry " << i << " kept by the growth";
    }
  }
}

// Battle state that a load must either clear completely or leave alone.
void Dirty(ShipData& ship, BattleState& battle) {
  // None of these values is one that a reset leaves, so a field that is passed over shows up. The
  // last slots, 14 and 19, are used for most tables to catch a loop that ends too early.
  for (spaceship::ShipArea& area : ship.ShipAreas) {
    area.hitPoints = 3;
    area.aimAngle = 45.0f;
    area.smoking = 1;
    area.chargeCount = 9;
    area.missileFlying = 1;
  }
  battle.Distance = 77.0f;
  battle.nextMapEntry = 3;
  battle.Enemies[14].hitPoints = 2;
  battle.EnemyShots[19].life = 1;
  battle.ShipShots[0].life = 1;
  battle.Explosions[14].framesLeft = 4;
  battle.SmokePuffs[19].framesLeft = 6;
}

// Samples a few of the values set by Dirty, so it makes sense only for a ship and battle that went
// through it before the load.
void ExpectUntouched(const ShipData& ship, const BattleState& battle, const char* when) {
  EXPECT_EQ(ship.ShipAreas[8].hitPoints, 3) << when;
  EXPECT_EQ(ship.ShipAreas[0].smoking, 1) << when;
  EXPECT_EQ(battle.Distance, 77.0f) << when;
  EXPECT_EQ(battle.Enemies[14].hitPoints, 2) << when;
}

TEST(LoadGameSettings, AFailedLoadKeepsWhatItReadAndResetsNothing) {
  Loaded patternsFail;
  Dirty(patternsFail.ship, patternsFail.battle);
  // The third block promises two steps and has one. The two blocks before it stay, and the map is
  // not read.
  Load(patternsFail, ExamplePatterns + "1pt\n5,90\n2pt\n1,1\n", ExampleMap);
  ASSERT_EQ(patternsFail.result, -1);
  EXPECT_EQ(patternsFail.settings.patternCount, 2);
  EXPECT_EQ(patternsFail.settings.EnemyPatterns[1].size(), 1u);
  EXPECT_TRUE(patternsFail.settings.EnemyPatterns[2].empty()) << "the broken block's steps are released";
  EXPECT_EQ(patternsFail.settings.mapCount, 0);
  ExpectUntouched(patternsFail.ship, patternsFail.battle, "after the patterns failed");

  Loaded mapFails;
  Dirty(mapFails.ship, mapFails.battle);
  // The fourth line has only two numbers and stops the load, so the good line behind it is not
  // taken and the count stays at 3.
  Load(mapFails, ExamplePatterns, ExampleMap + "1,0\n0,0,90,820,150\n");
  ASSERT_EQ(mapFails.result, -1);
  EXPECT_EQ(mapFails.settings.patternCount, 1);
  ASSERT_EQ(mapFails.settings.mapCount, 3);
  EXPECT_EQ(mapFails.settings.EnemyMap[2].distance, 60.0f);
  EXPECT_FALSE(mapFails.settings.settingsLoaded);
  ExpectUntouched(mapFails.ship, mapFails.battle, "after the map failed");
}

TEST(LoadGameSettings, ResetsTheBattleAndKeepsTheBuiltShip) {
  DataFolder folder;
  folder.WriteShip(shipdata_test::ShipFile());
  folder.WriteSettings(ExamplePatterns, ExampleMap);
  ShipData ship;
  BattleState battle;
  GameSettings settings;
  // The ship must be loaded before the settings, since the check on areaRegion.count expects the
  // outlines from this step to survive the reset.
  ASSERT_EQ(spaceship::LoadShipAreas(ship, folder.Files()), 0);
  // A reference into the ship, so the checks at the end see what the load did to this area.
  spaceship::ShipArea& shield = ship.ShipAreas[4];
  // Kind and anchor are set by hand without building a region, so the bar found later must come
  // from the load. With the anchor at (300, 200) it spans x 340 to 350 and y 180 to 220.
  shield.partKind = spaceship::Shield;
  shield.partX = 300.0f;
  shield.partY = 200.0f;
  shield.missileX = 12.0f;
  Dirty(ship, battle);

  ASSERT_EQ(spaceship::LoadGameSettings(settings, ship, battle, folder.Files()), 0);
  for (int n = 0; n < spaceship::AreaCount; ++n) {
    const spaceship::ShipArea& area = ship.ShipAreas[n];
    EXPECT_EQ(area.hitPoints, 10) << "area " << n;
    EXPECT_EQ(area.aimAngle, 0.0f) << "area " << n;
    EXPECT_EQ(area.smoking, 0) << "area " << n;
    EXPECT_EQ(area.chargeCount, 0u) << "area " << n;
    EXPECT_EQ(area.missileFlying, 0) << "area " << n;
    EXPECT_GE(area.areaRegion.count, 3) << "area " << n << " keeps its outline";
  }
  EXPECT_EQ(battle.Distance, 0.0f);
  EXPECT_EQ(battle.nextMapEntry, 0);
  for (const spaceship::Enemy& e : battle.Enemies) EXPECT_EQ(e.hitPoints, 0);
  for (const spaceship::Shot& s : battle.EnemyShots) EXPECT_EQ(s.life, 0);
  for (const spaceship::Shot& s : battle.ShipShots) EXPECT_EQ(s.life, 0);
  for (const shell::Particle& p : battle.Explosions) EXPECT_EQ(p.framesLeft, 0u);
  for (const shell::Particle& p : battle.SmokePuffs) EXPECT_EQ(p.framesLeft, 0u);

  EXPECT_EQ(shield.partKind, spaceship::Shield);
  EXPECT_EQ(shield.partX, 300.0f);
  // missileX is not among the fields the reset touches, unlike missileFlying, which is back at 0.
  EXPECT_EQ(shield.missileX, 12.0f);
  // The bar: x 40 to 50 and y -20 to 20 from the anchor.
  ExpectRegion(shield.shieldRegion, {{345.0f, 200.0f}, {340.5f, 180.5f}, {349.5f, 219.5f}},
               {{339.5f, 200.0f}, {350.5f, 200.0f}, {345.0f, 220.5f}}, "the shield's bar");
  EXPECT_TRUE(spaceship::Contains(ship.ShipAreas[0].shieldRegion, 45.0f, 0.0f)) << "an empty area's bar lies at (0, 0)";
}

TEST(FreeGameSettings, LeavesNoTablesAndNoCountsBehind) {
  Loaded loaded;
  Load(loaded, ExamplePatterns + Steps(3), MapLines(25));
  ASSERT_EQ(loaded.result, 0);
  spaceship::FreeGameSettings(loaded.settings);
  const GameSettings& s = loaded.settings;
  EXPECT_FALSE(s.settingsLoaded);
  EXPECT_EQ(s.patternCount, 0);
  EXPECT_EQ(s.mapCount, 0);
  EXPECT_EQ(s.EnemyMap, nullptr);
  // A capacity of 0 shows that the storage itself is gone; a vector that was merely cleared would
  // normally keep it.
  for (const auto& pattern : s.EnemyPatterns) EXPECT_EQ(pattern.capacity(), 0u);
  EXPECT_EQ(spaceship::FindPatternStep(s, 0, 0), nullptr);

  // A load over loaded tables replaces them.
  Load(loaded, ExamplePatterns, ExampleMap);
  // The second load is smaller in both tables, so steps or entries left from the first would show
  // in the sizes: pattern 0 goes from two steps to one, and the map from three entries to one.
  Load(loaded, "1pt\n5,90\n", "1,0,5,700,100\n");
  ASSERT_EQ(loaded.result, 0);
  EXPECT_EQ(s.patternCount, 1);
  EXPECT_EQ(s.EnemyPatterns[0].size(), 1u);
  EXPECT_EQ(s.mapCount, 1);
}

}  // namespace
