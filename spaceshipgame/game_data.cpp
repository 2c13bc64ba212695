/*
 * Loads the ship's area outlines, the enemy patterns and the enemy map from text files, and puts
 * ship and battle into their starting state. The readers take data lines from a DataLineReader,
 * stop at the first bad one and note it in the caller's DataFault. LoadGameSettings reads the
 * patterns before the map, because each map entry is checked against them, and resets the battle
 * only once both are in. Later the battle looks steps up through FindPatternStep, whose nullptr
 * marks the end of a pattern.
 */
#include "spaceshipgame/game_data.h"

#include <algorithm>
#include <string>
#include <utility>

#include "spaceshipgame/data_lines.h"

namespace spaceship {

namespace {

// Takes down where a reader stopped and why; every call gives false, the readers' failure.
struct FaultNote {
  DataFault* fault;  // none: nobody asked
  const std::string& file;
  bool Stop(const DataLineReader& reader, std::string reason) const {
    if (fault) *fault = DataFault{file, reader.IsOpen() ? reader.LineNumber() : 0, std::move(reason)};
    return false;
  }
};

// The "pt" after the number is not enforced: the conversion is counted before the mismatch, so
// "12pt" and "12" both give 12. On failure count is still written.
bool ScanCount(const std::string& line, std::int32_t& count) {
  ScanValue value;
  const ScanResult result = ScanLine(line, "%dpt", &value, 1);
  count = value.i;
  return result.conversions >= 1 && result.fits;
}

// One block: the vertex count, then that many vertices; the outline moved onto the ship body.
bool ReadAreaOutline(DataLineReader& reader, Polygon& region, const FaultNote& note) {
  std::string line;
  std::int32_t count = 0;
  if (!reader.NextDataLine(line)) return note.Stop(reader, "ends before all nine areas");
  if (!ScanCount(line, count)) return note.Stop(reader, "expected a vertex count");
  // Must come before the loop, which indexes outline.points up to count.
  if (count < 3 || count > MaxVertices) {
    return note.Stop(reader, "a vertex count of 3 to " + std::to_string(MaxVertices) + " expected");
  }
  // Filled apart from region, so a block that fails halfway leaves the area's old outline in
  // place.
  Polygon outline;
  outline.count = count;
  for (std::int32_t v = 0; v < count; ++v) {
    ScanValue xy[2];
    if (!reader.NextDataLine(line)) return note.Stop(reader, "ends inside an area's vertices");
    const ScanResult result = ScanLine(line, "%f,%f", xy, 2);
    if (result.conversions < 2 || !result.fits) return note.Stop(reader, "expected 2 numbers");
    outline.points[v] = Point{xy[0].f, xy[1].f};
  }
  region = Moved(outline, static_cast<float>(ShipBodyOffset.x), static_cast<float>(ShipBodyOffset.y));
  return true;
}

// Stops after one block per area and ignores whatever follows. When a later block fails, the areas
// before it already have their new outlines.
bool ReadAreaOutlines(ShipData& ship, const std::string& path, DataFault* fault) {
  const FaultNote note{fault, path};
  DataLineReader reader(path);
  if (!reader.IsOpen()) return note.Stop(reader, "");
  for (ShipArea& area : ship.ShipAreas) {
    if (!ReadAreaOutline(reader, area.areaRegion, note)) return false;
    area.areaBounds = Bounds(area.areaRegion);
  }
  return true;
}

// One pattern block; its steps are kept only when the block is complete.
bool ReadPattern(DataLineReader& reader, const std::string& countLine, std::vector<PatternStep>& pattern,
                 const FaultNote& note) {
  std::int32_t count = 0;
  // A count of 0 passes and gives an empty pattern; it keeps its index, but ReadEnemyMap refuses
  // entries that name it.
  if (!ScanCount(countLine, count) || count < 0) return note.Stop(reader, "expected a step count");
  // Grown line by line: the count is not trusted for an allocation before its lines are there.
  std::vector<PatternStep> steps;
  std::string line;
  for (std::int32_t s = 0; s < count; ++s) {
    ScanValue values[2];
    if (!reader.NextDataLine(line)) return note.Stop(reader, "ends inside a pattern's steps");
    const ScanResult result = ScanLine(line, "%d,%d", values, 2);
    if (result.conversions < 2 || !result.fits) return note.Stop(reader, "expected 2 numbers");
    // Each step starts as the last one, with next -1, and is linked when its successor arrives:
    // three steps end up with next 1, 2 and -1.
    steps.push_back(PatternStep{values[0].i, static_cast<float>(values[1].i), -1});
    if (s > 0) steps[s - 1].next = s;
  }
  pattern = std::move(steps);
  return true;
}

bool ReadEnemyPatterns(GameSettings& settings, const std::string& path, DataFault* fault) {
  const FaultNote note{fault, path};
  settings.patternCount = 0;
  DataLineReader reader(path);
  if (!reader.IsOpen()) return note.Stop(reader, "");
  std::string line;
  // An empty line is a data line too, so one between blocks fails as a missing step count. Blocks
  // beyond MaxPatterns are not read.
  while (settings.patternCount < MaxPatterns && reader.NextDataLine(line)) {
    if (!ReadPattern(reader, line, settings.EnemyPatterns[settings.patternCount], note)) return false;
    // Counted only after the whole block is in, so patternCount never covers a block that failed.
    ++settings.patternCount;
  }
  // The loop ends the same way at the end of the file and on a read error; only ReadFailed tells
  // them apart.
  return !reader.ReadFailed() || note.Stop(reader, "read error");
}

// Moves the entries into a larger table. Pointers into the old one are invalid afterwards.
void GrowEnemyMap(GameSettings& settings) {
  const std::int32_t capacity = settings.mapCapacity + MapCapacityStep;
  auto grown = std::make_unique<MapEntry[]>(static_cast<std::size_t>(capacity));
  std::copy(settings.EnemyMap.get(), settings.EnemyMap.get() + settings.mapCount, grown.get());
  settings.EnemyMap = std::move(grown);
  settings.mapCapacity = capacity;
}

bool ReadEnemyMap(GameSettings& settings, const std::string& path, const std::string& patternPath,
                  DataFault* fault) {
  const FaultNote note{fault, path};
  settings.mapCount = 0;
  settings.mapCapacity = MapCapacityStep;
  settings.EnemyMap = std::make_unique<MapEntry[]>(MapCapacityStep);
  DataLineReader reader(path);
  if (!reader.IsOpen()) return note.Stop(reader, "");
  float lastY = 0.0f;  // carried to a line without y; none before the first full line
  std::string line;
  while (settings.mapCount < MaxMapEntries && reader.NextDataLine(line)) {
    ScanValue values[5];
    const ScanResult result = ScanLine(line, "%d,%d,%d,%d,%d", values, 5);
    // The fifth number may be missing: after a line ending in 300, a line with four numbers gets
    // 300 as well.
    if (result.conversions < 4 || !result.fits) return note.Stop(reader, "expected 4 numbers");
    const std::int32_t pattern = values[1].i;
    // Refusing empty patterns here means that step 0 exists for every entry SpawnEnemy takes from
    // the map.
    if (pattern < 0 || pattern >= settings.patternCount || settings.EnemyPatterns[pattern].empty()) {
      return note.Stop(reader, "pattern " + std::to_string(pattern) + " is not in " + patternPath);
    }
    if (result.conversions == 5) lastY = static_cast<float>(values[4].i);
    settings.EnemyMap[settings.mapCount] = MapEntry{values[0].i, pattern, static_cast<float>(values[2].i),
                                                    static_cast<float>(values[3].i), lastY};
    ++settings.mapCount;
    // Growing as soon as the table is full keeps mapCapacity above mapCount, so the next write has
    // its slot.
    if (settings.mapCount == settings.mapCapacity) GrowEnemyMap(settings);
  }
  return !reader.ReadFailed() || note.Stop(reader, "read error");
}

}  // namespace

DataFilePaths DataFilesIn(const std::string& folder) {
  return DataFilePaths{folder + "/starshippart.txt", folder + "/enemypattern.txt", folder + "/enemymap.txt"};
}

// Returns 0, or -1 when the outlines cannot be read; the palette cells are set by then, but the
// parts are left as they were.
std::int32_t LoadShipAreas(ShipData& ship, const DataFilePaths& files, DataFault* fault) {
  ship.PanelOrigin = PixelPoint{100, 100};
  for (int i = 0; i < PaletteCellCount; ++i) {
    const PixelRect cell = PaletteCellRect(ship.PanelOrigin, i);
    ship.PaletteCells[i] = RectanglePolygon(Box{static_cast<float>(cell.x), static_cast<float>(cell.y),
                                                            static_cast<float>(cell.width),
                                                            static_cast<float>(cell.height)});
  }
  if (!ReadAreaOutlines(ship, files.shipParts, fault)) return -1;
  for (ShipArea& area : ship.ShipAreas) {
    area.partKind = NoPart;
    // Laid out around the origin, as for a part at (0, 0); PlacePart shifts it from there.
    area.partRegion = RectanglePolygon(Box{static_cast<float>(-PartAnchorX), static_cast<float>(-PartAnchorY),
                                            static_cast<float>(PartWidth), static_cast<float>(PartHeight)});
    area.shieldRegion = Polygon{};
  }
  return 0;
}

// Returns 0 or -1. After a failure settingsLoaded stays false and ship and battle are untouched,
// though some patterns or entries may already be stored.
std::int32_t LoadGameSettings(GameSettings& settings, ShipData& ship, BattleState& battle,
                              const DataFilePaths& files, DataFault* fault) {
  // Tables still held from an earlier load are released, not overwritten.
  FreeGameSettings(settings);
  if (!ReadEnemyPatterns(settings, files.enemyPatterns, fault)) return -1;
  if (!ReadEnemyMap(settings, files.enemyMap, files.enemyPatterns, fault)) return -1;
  ResetBattle(ship, battle);
  settings.settingsLoaded = true;
  return 0;
}

// Harmless to repeat: ReturnToShipyard calls it just before LoadGameSettings does so again.
void FreeGameSettings(GameSettings& settings) {
  settings.settingsLoaded = false;
  // Swapping with an empty temporary gives the memory back, which clear() would not.
  for (std::vector<PatternStep>& pattern : settings.EnemyPatterns) std::vector<PatternStep>().swap(pattern);
  settings.patternCount = 0;
  settings.EnemyMap.reset();
  settings.mapCount = 0;
  settings.mapCapacity = 0;
}

// Parts keep their kind and place; only their battle state starts over.
void ResetBattle(ShipData& ship, BattleState& battle) {
  for (ShipArea& area : ship.ShipAreas) {
    area.aimAngle = 0.0f;
    area.hitPoints = AreaHitPoints;
  }
  battle.Distance = 0.0f;
  battle.nextMapEntry = 0;
  battle.Enemies.fill(Enemy{});
  battle.EnemyShots.fill(Shot{});
  battle.ShipShots.fill(Shot{});
  battle.Explosions.fill(shell::Particle{});
  battle.SmokePuffs.fill(shell::Particle{});
  battle.marks = BattleFrameMarks{};
  battle.tally = BattleTally{};
  for (ShipArea& area : ship.ShipAreas) area.smoking = 0;
  // Needs the aim angles already zeroed above, since the shields are turned by them.
  RebuildShields(ship);
  for (ShipArea& area : ship.ShipAreas) {
    area.chargeCount = 0;
    area.missileFlying = 0;
  }
}

void RebuildShields(ShipData& ship) {
  for (ShipArea& area : ship.ShipAreas) {
    // Built afresh from the same 10 by 40 rectangle each time, so repeated turning adds up no
    // rounding error.
    area.shieldRegion = Placed(RectanglePolygon(Box{40.0f, -20.0f, 10.0f, 40.0f}), area.aimAngle, area.partX, area.partY);
  }
}

void PlacePart(ShipArea& area, std::int32_t kind, float x, float y) {
  // Shifts by the difference from the old position, so it must run before partX and partY change:
  // from (100, 100) to (130, 90) moves the region by (30, -10). The shield does not follow until
  // RebuildShields.
  area.partRegion = Moved(area.partRegion, x - area.partX, y - area.partY);
  area.partKind = kind;
  area.partX = x;
  area.partY = y;
}

PixelRect PaletteCellRect(const PixelPoint& panel, int index) {
  // Cells are 76 apart and 72 high, leaving 4 pixels between them; with the panel at (100, 100),
  // cell 1 starts at (108, 218).
  return PixelRect{panel.x + 8, panel.y + 42 + 76 * index, 72, 72};
}

// Gives nullptr for any index out of range, including the -1 of a last step, on which
// FollowPattern removes the enemy. The pointer is good only until the settings are freed or
// reloaded.
const PatternStep* FindPatternStep(const GameSettings& settings, std::int32_t pattern, std::int32_t step) {
  if (pattern < 0 || pattern >= settings.patternCount) return nullptr;
  const std::vector<PatternStep>& steps = settings.EnemyPatterns[pattern];
  if (step < 0 || static_cast<std::size_t>(step) >= steps.size()) return nullptr;
  return &steps[step];
}

}  // namespace spaceship
