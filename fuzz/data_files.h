#pragma once
// What the spaceship game's fuzz targets share: one input split into data files, a private folder
// they are written to, and checks that stop the run with a message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "spaceshipgame/game_data.h"

namespace data_fuzz {

// Where one input holds several files: this line ends each file but the last.
constexpr const char* FileBreak = "#file\n";

// The input cut at each FileBreak into `count` files; missing ones are empty, and a further break
// stays in the last file.
std::vector<std::string> SplitFiles(const std::uint8_t* data, std::size_t size, int count);

// A folder of its own below /dev/shm (or the temporary folder), removed when the process ends.
class DataFolder {
 public:
  static DataFolder& Get();
  const std::string& Path() const { return path_; }
  spaceship::DataFilePaths Files() const { return spaceship::DataFilesIn(path_); }
  void Write(const char* name, const std::string& text) const;

 private:
  DataFolder();
  std::string path_;
};

// Nine stacked rectangles, the loader tests' own ship.
std::string TestShipFile();
// The test ship loaded, which is also what sets up the fonts of the launch button: the first
// load takes seconds under ASan, which must not count against the first input's timeout.
const spaceship::ShipData& TestShip();

// Prints what went wrong and aborts, which the fuzzer reports as a finding.
[[noreturn]] void Fail(const char* what);
inline void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// What any load of the enemy files leaves, whether it succeeded or not: counts within the tables,
// pattern chains in order, map entries on loaded patterns.
void RequireInsideTheTables(const spaceship::GameSettings& settings, std::int32_t result);

// What a load of the ship file leaves on success: nine closed outlines of 3 to 20 finite vertices.
void RequireShipOutlines(const spaceship::ShipData& ship);

// The two loads gave the same tables.
void RequireSameTables(const spaceship::GameSettings& a, const spaceship::GameSettings& b);

}  // namespace data_fuzz
