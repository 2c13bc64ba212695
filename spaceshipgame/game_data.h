#pragma once
// The three loaders that fill the ship areas, the enemy patterns and the enemy map from the media
// folder, and the battle's reset that every settings load ends with.

#include <cstdint>
#include <string>

#include "spaceshipgame/rules.h"

namespace spaceship {

// The three files by their own names in another folder.
DataFilePaths DataFilesIn(const std::string& folder);

// Where a load stopped and why, for the line on stderr beside its box.
struct DataFault {
  std::string file;
  std::int32_t line = 0;  // of the file as read; 0: not at a line (the file could not be opened)
  std::string reason;     // empty when the file could not be opened
};

// Reads the nine area outlines and builds the shipyard's layout but for the launch button's outline,
// which start-up cuts from the font; 0 on success, -1 on failure, with where and why in fault when
// one is given.
std::int32_t LoadShipAreas(ShipData& ship, const DataFilePaths& files, DataFault* fault = nullptr);
// Reads the patterns and the map, then resets the battle; 0 on success, -1 on failure.
std::int32_t LoadGameSettings(GameSettings& settings, ShipData& ship, BattleState& battle,
                              const DataFilePaths& files, DataFault* fault = nullptr);
// Releases the pattern steps and the map; the counts go to 0 with them.
void FreeGameSettings(GameSettings& settings);
// The start of every battle: all areas intact and idle, no enemies, shots or effects.
void ResetBattle(ShipData& ship, BattleState& battle);
// Each area's small shield bar at its part's anchor and aim as they are now. The launch calls it,
// since the parts were placed after the reload built the bars.
void RebuildShields(ShipData& ship);
// The shipyard's drop: the part's box follows its anchor to the point.
void PlacePart(ShipArea& area, std::int32_t kind, float x, float y);

// Palette cell i, as it is drawn and hit.
PixelRect PaletteCellRect(const PixelPoint& panel, int index);

// A step of a loaded pattern, or nullptr when either index lies outside the tables.
const PatternStep* FindPatternStep(const GameSettings& settings, std::int32_t pattern, std::int32_t step);

}  // namespace spaceship
