#pragma once
// The spaceship game's data tables: the nine ship areas with the shipyard's fixed layout, the enemy
// patterns and the enemy map, and the three loaders that fill them from the media folder.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "spaceshipgame/battle_state.h"

namespace spaceship {

constexpr int AreaCount = 9;
constexpr int MaxVertices = 20;      // room for the outline of one area
constexpr int PaletteCellCount = 3;
constexpr int MaxPatterns = 20;
constexpr int MaxMapEntries = 1000;
constexpr int MapCapacityStep = 10;  // the map's first capacity and its growth
constexpr std::int32_t AreaHitPoints = 10;

enum PartKind : std::int32_t { NoPart = -1, Gun = 0, Shield = 1, Missile = 2 };

struct PixelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Where media\sshipbody.png is drawn; the area outlines are pixel positions on that image.
constexpr PixelPoint ShipBodyOffset{220, 100};

constexpr std::string_view ShipPartFile = "media\\starshippart.txt";
constexpr std::string_view EnemyPatternFile = "media\\enemypattern.txt";
constexpr std::string_view EnemyMapFile = "media\\enemymap.txt";

// Every region is an even-odd path in client pixels.
struct ShipArea {
  std::int32_t partKind = NoPart;  // a PartKind; also the part's sprite row
  platform::Path partRegion;       // the 64 x 32 box the shipyard picks the part up by
  float partX = 0.0f;              // the part's anchor: where it was dropped
  float partY = 0.0f;
  float aimAngle = 0.0f;           // degrees, where the part points
  platform::Path shieldRegion;     // a Shield's bar, which swallows enemy shots
  std::uint32_t chargeCount = 0;   // frames in a row with a target in range
  std::int32_t missileFlying = 0;  // 1 while the Missile's missile is out
  float missileX = 0.0f;
  float missileY = 0.0f;
  float missileDX = 0.0f;          // missile step per frame
  float missileDY = 0.0f;
  float missileAngle = 0.0f;       // missile heading, for drawing
  platform::Path areaRegion;       // the area's outline on the screen
  std::int32_t hitPoints = 0;      // the area's, whether or not it holds a part
  std::int32_t smoking = 0;        // 1 once the area fell below 5 hit points
  platform::PointF smokeOrigin;    // centre of the outline's bounds, while smoking
};

// The ship and the shipyard's layout, built once at start-up.
struct ShipData {
  std::array<ShipArea, AreaCount> ShipAreas;  // areas 7 and 8 are the engine section
  PixelPoint PanelOrigin;                     // top-left corner of the shipyard panel
  std::array<platform::Path, PaletteCellCount> PaletteCells;  // cell i offers part kind i
  platform::Path LaunchButton;                // a disc with the letters of its label cut out
};

struct PatternStep {
  std::int32_t frames = 0;  // battle frames the step lasts
  float angle = 0.0f;       // heading during the step, degrees
  std::int32_t next = -1;   // index of the following step of the same pattern; -1 on the last
};

struct MapEntry {
  std::int32_t kind = 0;     // enemy kind; other than 0 to 2 spawns nothing
  std::int32_t pattern = 0;  // index into EnemyPatterns, checked by the load
  float distance = 0.0f;     // the Distance after which the enemy enters
  float x = 0.0f;            // start position, client pixels
  float y = 0.0f;
};

// The tables of the two enemy files, from one LoadGameSettings to the next FreeGameSettings.
struct GameSettings {
  std::array<std::vector<PatternStep>, MaxPatterns> EnemyPatterns;  // each pattern owns its steps
  std::int32_t patternCount = 0;
  std::unique_ptr<MapEntry[]> EnemyMap;  // in file order; absent after FreeGameSettings
  std::int32_t mapCount = 0;
  std::int32_t mapCapacity = 0;
  bool settingsLoaded = false;  // both files read and the battle reset; otherwise nothing may read the tables
};

// The paths of the three files: by default the media paths below the working directory.
struct DataFilePaths {
  std::string shipParts = platform::ResolveMediaPath(ShipPartFile);
  std::string enemyPatterns = platform::ResolveMediaPath(EnemyPatternFile);
  std::string enemyMap = platform::ResolveMediaPath(EnemyMapFile);
};

// The three files by their own names in another folder.
DataFilePaths DataFilesIn(const std::string& folder);

// Reads the nine area outlines and builds the shipyard's layout; 0 on success, -1 on failure.
std::int32_t LoadShipAreas(ShipData& ship, const DataFilePaths& files = {});
// Reads the patterns and the map, then resets the battle; 0 on success, -1 on failure.
std::int32_t LoadGameSettings(GameSettings& settings, ShipData& ship, BattleState& battle,
                              const DataFilePaths& files = {});
// Releases the pattern steps and the map; the counts go to 0 with them.
void FreeGameSettings(GameSettings& settings);
// The start of every battle: all areas intact and idle, no enemies, shots or effects.
void ResetBattle(ShipData& ship, BattleState& battle);
// Each area's small shield bar at its part's anchor and aim as they are now. The launch calls it,
// since the parts were placed after the reload built the bars.
void RebuildShields(ShipData& ship);

// A step of a loaded pattern, or nullptr when either index lies outside the tables.
const PatternStep* FindPatternStep(const GameSettings& settings, std::int32_t pattern, std::int32_t step);

}  // namespace spaceship
