#pragma once
// A private folder for the data files of one test, and builders for their usual contents.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "spaceshipgame/game_data.h"

namespace shipdata_test {

class DataFolder {
 public:
  DataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "shipdata.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~DataFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  const std::string& Path() const { return path_; }
  spaceship::DataFilePaths Files() const { return spaceship::DataFilesIn(path_); }

  void Write(const std::string& name, const std::string& text) const {
    ASSERT_FALSE(path_.empty()) << "no temporary folder could be made";
    // A new file rather than a truncated one: ext4 flushes a rewritten file on close.
    std::error_code ignored;
    std::filesystem::remove(path_ + "/" + name, ignored);
    std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << "could not write " << name << " in " << path_;
  }
  void WriteShip(const std::string& text) const { Write("starshippart.txt", text); }
  void WriteSettings(const std::string& patterns, const std::string& map) const {
    Write("enemypattern.txt", patterns);
    Write("enemymap.txt", map);
  }

 private:
  std::string path_;
};

// Area n of the test ship: the rectangle x 10 to 62.5, y 5 + 40n to 38 + 40n on the ship body.
inline std::string AreaBlock(int n) {
  const std::string top = std::to_string(5 + 40 * n);
  const std::string bottom = std::to_string(38 + 40 * n);
  return "4pt\n10," + top + "\n62.5," + top + "\n62.5," + bottom + "\n10," + bottom + "\n";
}

// The nine blocks, with area `replaced` given by `block` instead (none when -1).
inline std::string ShipFile(int replaced = -1, const std::string& block = "") {
  std::string text;
  for (int n = 0; n < spaceship::AreaCount; ++n) text += n == replaced ? block : AreaBlock(n);
  return text;
}

// The screen bounds of area n of the test ship.
inline spaceship::Box AreaBounds(int n) {
  return spaceship::Box{230.0f, 105.0f + 40.0f * n, 52.5f, 33.0f};
}

inline std::string Repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

// A comment line of `length` characters before its line break.
inline std::string Comment(int length) { return "*" + Repeat('c', length - 1) + "\n"; }

inline std::string CrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Expects the region to hold every point of inside and none of outside; what names it in a failure.
template <typename Region>
void ExpectRegion(const Region& region, std::initializer_list<spaceship::Point> inside,
                  std::initializer_list<spaceship::Point> outside, const std::string& what) {
  for (const spaceship::Point& p : inside) {
    EXPECT_TRUE(spaceship::Contains(region, p.x, p.y)) << what << " leaves out (" << p.x << ", " << p.y << ")";
  }
  for (const spaceship::Point& p : outside) {
    EXPECT_FALSE(spaceship::Contains(region, p.x, p.y)) << what << " takes in (" << p.x << ", " << p.y << ")";
  }
}

}  // namespace shipdata_test
