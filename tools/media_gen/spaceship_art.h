#pragma once
// The spaceship game's pictures and data files, in pieces that share the ship's geometry.
#include <array>
#include <string>
#include <vector>

#include "tools/media_gen/art_kit.h"

namespace media_gen {

constexpr int ShipAreaCount = 9;
constexpr int BodySize = 384;  // the ship body picture is BodySize x BodySize

// One hull section: an area of the ship in its area file, outlined in body-picture pixels.
struct HullSection {
  const char* name;
  std::vector<Point> outline;  // whole pixels, at most 20 vertices
};
// The nine sections in file order; the last two are the engine section at the stern.
const std::array<HullSection, ShipAreaCount>& HullSections();

bool WriteShipBody(const std::string& path);
bool WriteShipAreas(const std::string& path);
bool WriteBackdrop(const std::string& path);
bool WriteWeapons(const std::string& path);
bool WriteEnemies(const std::string& path);
bool WriteEnemyWaves(const std::string& patternPath, const std::string& mapPath);

}  // namespace media_gen
