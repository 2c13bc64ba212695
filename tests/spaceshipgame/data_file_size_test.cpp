// The size bound of the three data files: a file up to the limit reads as before, one byte more
// fails at once, whatever the file holds.
#include <gtest/gtest.h>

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

}  // namespace
