// A failed load says which file, at which line and why, for the line on stderr beside its box.

#include <gtest/gtest.h>

#include <string>

#include "spaceshipgame/game_data.h"
#include "tests/spaceshipgame/data_fixture.h"

namespace {

using shipdata_test::DataFolder;

// Each case writes both enemy files into its own folder and expects the load to return -1 with a
// filled fault. No ship file is written and the ship stays default-constructed, so these faults
// have to surface without a loaded ship.
TEST(DataFault, NamesTheFileTheLineAndTheReasonWhereALoadStops) {
  struct Case {
    const char* what;
    const char* patterns;
    const char* map;
    const char* file;
    int line;
    std::string reason;
  };
  // Lines count from 1 and comment lines count too: two comments and one good entry put the short
  // map line at 4. When the text ends too early, the line is the last one read, so "3pt" with a
  // single step gives 2.
  const Case cases[] = {
      {"a map line of three numbers after comments", "1pt\n10,0\n", "*a\n*b\n0,0,20,820,120\n0,0,30\n", "enemymap.txt",
       4, "expected 4 numbers"},
      {"a map naming a pattern that is not there", "1pt\n10,0\n", "0,3,20,820\n", "enemymap.txt", 1,
       "pattern 3 is not in "},
      {"a step that is not two numbers", "*steps\n2pt\n10,0\nfast\n", "", "enemypattern.txt", 4, "expected 2 numbers"},
      {"a pattern cut inside its steps", "3pt\n10,0\n", "", "enemypattern.txt", 2, "ends inside a pattern's steps"},
      {"no step count", "many\n", "", "enemypattern.txt", 1, "expected a step count"},
  };
  for (const Case& c : cases) {
    DataFolder folder;
    folder.WriteSettings(c.patterns, c.map);
    spaceship::GameSettings settings;
    spaceship::ShipData ship;
    spaceship::BattleState battle;
    spaceship::DataFault fault;
    ASSERT_EQ(spaceship::LoadGameSettings(settings, ship, battle, folder.Files(), &fault), -1) << c.what;
    EXPECT_EQ(fault.file, folder.Path() + "/" + c.file) << c.what;
    EXPECT_EQ(fault.line, c.line) << c.what;
    // Only the start is compared, because a reason may go on after the expected words, as "pattern
    // 3 is not in " does.
    EXPECT_EQ(fault.reason.substr(0, c.reason.size()), c.reason) << c.what << ": " << fault.reason;
  }
}

TEST(DataFault, AShipFileStopsAtItsBadVertexOrItsEnd) {
  struct Case {
    const char* what;
    const char* text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"a vertex that is one number", "*area 0\n3pt\n1,1\n2\n", 4, "expected 2 numbers"},
      {"a count too small for an outline", "2pt\n1,1\n2,2\n", 1, "a vertex count of 3 to "},
      {"one area only", "3pt\n1,1\n2,2\n3,1\n", 4, "ends before all nine areas"},
  };
  for (const Case& c : cases) {
    DataFolder folder;
    folder.WriteShip(c.text);
    spaceship::ShipData ship;
    spaceship::DataFault fault;
    ASSERT_EQ(spaceship::LoadShipAreas(ship, folder.Files(), &fault), -1) << c.what;
    EXPECT_EQ(fault.file, folder.Path() + "/starshippart.txt") << c.what;
    EXPECT_EQ(fault.line, c.line) << c.what;
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(fault.reason.rfind(c.reason, 0), 0u) << c.what << ": " << fault.reason;
  }
}

TEST(DataFault, AFileThatDoesNotOpenLeavesTheReasonToTheCaller) {
  DataFolder folder;
  spaceship::ShipData ship;
  spaceship::DataFault fault;
  ASSERT_EQ(spaceship::LoadShipAreas(ship, folder.Files(), &fault), -1);
  EXPECT_EQ(fault.file, folder.Path() + "/starshippart.txt");
  // Real lines start at 1, so 0 says that no line was reached.
  EXPECT_EQ(fault.line, 0);
  EXPECT_TRUE(fault.reason.empty()) << fault.reason;
}

}  // namespace
