// The size bound of the three data files: a file up to the limit reads as before, one byte more
// fails at once, whatever the file holds; a file that grows once it is open is read up to the
// limit and then fails.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "spaceshipgame/data_lines.h"
#include "spaceshipgame/game_data.h"
#include "tests/spaceshipgame/data_fixture.h"

namespace {

using shipdata_test::DataFolder;

const std::string Patterns = "*pattern 0\n2pt\n30,0\n20,-45\n";
const std::string Map = "0,0,20,820,150\n0,0,25,820,250\n";

// The text followed by comment lines that bring it to exactly `size` bytes.
std::string PaddedTo(std::string text, std::size_t size) {
  while (text.size() + 400 < size) text += shipdata_test::Comment(199);
  const std::size_t rest = size - text.size();  // at least 2, so neither line is blank
  text += shipdata_test::Comment(static_cast<int>(rest / 2) - 1);
  text += shipdata_test::Comment(static_cast<int>(rest - rest / 2) - 1);
  return text;
}

TEST(DataFileSize, UpToTheLimitLoadsAndOneByteMoreFails) {
  constexpr std::size_t Limit = spaceship::MaxDataFileBytes;
  struct Case {
    const char* file;
    std::size_t size;
    std::int32_t want;
  };
  const Case cases[] = {
      {"starshippart.txt", Limit, 0},     {"starshippart.txt", Limit + 1, -1},
      {"enemypattern.txt", Limit, 0},     {"enemypattern.txt", Limit + 1, -1},
      {"enemymap.txt", Limit, 0},         {"enemymap.txt", Limit + 1, -1},
  };
  for (const Case& c : cases) {
    DataFolder folder;
    const std::string name = c.file;
    folder.WriteShip(name == "starshippart.txt" ? PaddedTo(shipdata_test::ShipFile(), c.size) : shipdata_test::ShipFile());
    folder.Write("enemypattern.txt", name == "enemypattern.txt" ? PaddedTo(Patterns, c.size) : Patterns);
    folder.Write("enemymap.txt", name == "enemymap.txt" ? PaddedTo(Map, c.size) : Map);
    spaceship::ShipData ship;
    spaceship::GameSettings settings;
    spaceship::BattleState battle;
    const std::int32_t shipResult = spaceship::LoadShipAreas(ship, folder.Files());
    const std::int32_t settingsResult = spaceship::LoadGameSettings(settings, ship, battle, folder.Files());
    // Each file fails its own loader: the ship file the first, the enemy files the second.
    const bool shipFile = name == "starshippart.txt";
    EXPECT_EQ(shipResult, shipFile ? c.want : 0) << c.file << " of " << c.size << " bytes";
    EXPECT_EQ(settingsResult, shipFile ? 0 : c.want) << c.file << " of " << c.size << " bytes";
    if (settingsResult == 0) {
      EXPECT_EQ(settings.patternCount, 1) << c.file << " of " << c.size << " bytes";
      EXPECT_EQ(settings.mapCount, 2) << c.file << " of " << c.size << " bytes";
    }
  }
}

// The file is opened small and grows before its lines are read: up to the limit it reads to its
// end, past it the reader stops at the limit and fails, also in the middle of a line.
TEST(DataFileSize, AFileThatGrowsAfterTheOpenIsReadOnlyToTheLimit) {
  constexpr std::size_t Limit = spaceship::MaxDataFileBytes;
  struct Case {
    const char* what;
    std::size_t grownTo;
    bool fails;
  };
  const Case cases[] = {
      {"grown to the limit", Limit, false},
      {"grown one byte past it", Limit + 1, true},
      {"grown by 300 kB of step lines", Limit + 300 * 1024, true},
  };
  for (const Case& c : cases) {
    DataFolder folder;
    const std::string start = "*a file that grows\n";
    folder.Write("grows.txt", start);
    const std::string path = folder.Path() + "/grows.txt";
    spaceship::DataLineReader reader(path);
    ASSERT_TRUE(reader.IsOpen()) << c.what;
    {
      std::ofstream more(path, std::ios::binary | std::ios::app);
      std::string lines;
      while (start.size() + lines.size() + 4 <= c.grownTo) lines += "1,0\n";
      lines += std::string(c.grownTo - start.size() - lines.size(), '5');  // a last line cut anywhere
      more << lines;
    }
    std::size_t bytes = 0;
    std::string line;
    while (reader.NextLine(line)) bytes += line.size() + 1;
    EXPECT_EQ(reader.ReadFailed(), c.fails) << c.what;
    if (c.fails) {
      EXPECT_LE(bytes, Limit) << c.what << ": lines read past the limit";
    } else {
      EXPECT_EQ(bytes, c.grownTo + 1) << c.what << ": every line read, the last one without its break";
    }
  }
}

}  // namespace
