#pragma once
// The spaceship game's rules state: the ship and its nine areas, the enemy tables of the data files,
// the battle's fixed tables, the screen and the shipyard's drag. Numbers, tables and plain polygons
// only, so that a test can fill and step them without fonts, pictures or sounds.

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "shell/particle.h"
#include "spaceshipgame/outline.h"

namespace spaceship {

// The screens; the battle ends by setting the screen state to one of the end screens.
enum Screen : std::int32_t { Battle = 0, GameOver = 1, MissionClear = 2, Shipyard = 3 };

constexpr int ClientWidth = 800;  // the window's client area, and the screen the battle is fought on
constexpr int ClientHeight = 600;

constexpr int AreaCount = 9;
// The engine section: the battle is lost when either is destroyed.
constexpr int PortEngineArea = 7;
constexpr int StarboardEngineArea = 8;
constexpr int PaletteCellCount = 3;
constexpr int MaxPatterns = 20;
constexpr int MaxMapEntries = 1000;
constexpr int MapCapacityStep = 10;  // the map's first capacity and its growth
constexpr std::int32_t AreaHitPoints = 10;

constexpr int EnemySlots = 15;
constexpr int ShotSlots = 20;
constexpr int ExplosionSlots = 15;
constexpr int SmokeSlots = 20;

enum PartKind : std::int32_t { NoPart = -1, Gun = 0, Shield = 1, Missile = 2 };
// One part's frame in media\weapons.png, also the box the shipyard picks it up by, and its anchor
// inside the frame.
constexpr int PartWidth = 64;
constexpr int PartHeight = 32;
constexpr int PartAnchorX = 20;
constexpr int PartAnchorY = 16;

struct PixelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct PixelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Where media\sshipbody.png is drawn; the area outlines are pixel positions on that image.
constexpr PixelPoint ShipBodyOffset{220, 100};

// Every region is in client pixels.
struct ShipArea {
  std::int32_t partKind = NoPart;  // a PartKind; also the part's sprite row
  Polygon partRegion;              // the part's frame, where the shipyard picks the part up
  float partX = 0.0f;              // the part's anchor: where it was dropped
  float partY = 0.0f;
  float aimAngle = 0.0f;           // degrees, where the part points
  Polygon shieldRegion;            // a Shield's bar, which swallows enemy shots
  std::uint32_t chargeCount = 0;   // frames in a row with a target in range
  std::int32_t missileFlying = 0;  // 1 while the Missile's missile is out
  float missileX = 0.0f;
  float missileY = 0.0f;
  float missileDX = 0.0f;          // missile step per frame
  float missileDY = 0.0f;
  float missileAngle = 0.0f;       // missile heading, for drawing
  Polygon areaRegion;              // the area's outline on the screen
  Box areaBounds;                  // of areaRegion, fixed with it
  std::int32_t hitPoints = 0;      // the area's, whether or not it holds a part
  std::int32_t smoking = 0;        // 1 once the area fell below 5 hit points
  Point smokeOrigin;               // centre of the outline's bounds, while smoking
};

// The ship and the shipyard's layout, built once at start-up.
struct ShipData {
  std::array<ShipArea, AreaCount> ShipAreas;  // the two engine areas last
  PixelPoint PanelOrigin;                     // top-left corner of the shipyard panel
  std::array<Polygon, PaletteCellCount> PaletteCells;  // cell i offers part kind i
  Outline LaunchButton;                       // a disc with its label's letters cut out; set by start-up
};

struct PatternStep {
  std::int32_t frames = 0;  // battle frames the step lasts
  float angle = 0.0f;       // heading during the step, degrees
  std::int32_t next = -1;   // index of the following step of the same pattern; -1 on the last
};

// The enemy kinds, also their sprites' columns: kinds 0 and 2 fire while heading for the ship, kind 1
// bursts near it.
enum EnemyKind : std::int32_t { Fighter = 0, Burster = 1, Gunship = 2 };

struct MapEntry {
  std::int32_t kind = Fighter;  // an EnemyKind; any other value spawns nothing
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

struct Enemy {
  float x = 0.0f;              // centre, pixels
  float y = 0.0f;
  std::int32_t hitPoints = 0;  // above 0 while alive; a slot below 1 is free
  float angle = 0.0f;          // heading in degrees; it moves toward angle + 180
  std::int32_t kind = Fighter; // an EnemyKind
  std::int32_t pattern = 0;    // index into EnemyPatterns
  std::int32_t step = 0;       // current step, an index into that pattern's steps
  std::int32_t framesLeft = 0; // frames left in the current step
};

struct Shot {
  float x = 0.0f;              // centre, pixels
  float y = 0.0f;
  std::int32_t life = 0;       // above 0 while active; a slot below 1 is free
  float dx = 0.0f;             // step per frame
  float dy = 0.0f;
  std::uint32_t color = 0;     // ARGB fill
};

// The sounds the battle asks for; each request starts its sound again from the beginning.
enum class BattleSound : std::int32_t { Bom = 0, Fire = 1, Clash = 2, Power = 3 };
constexpr int BattleSoundCount = 4;

// What a battle did, for the headless runner's report; the game itself never reads it.
struct BattleTally {
  std::uint32_t enemiesAppeared = 0;
  std::uint32_t enemiesDestroyed = 0;  // brought to 0 hit points by hits
  std::uint32_t enemiesBurst = 0;      // Bursters bursting near the ship
  std::uint32_t shipShots = 0;         // shots that found room in ShipShots
  std::uint32_t enemyShots = 0;        // the same in EnemyShots
  std::uint32_t missilesLaunched = 0;
};

// What an area shows at its anchor in a battle frame.
enum class AreaSprite : std::uint8_t { None, Part, Missile };

// What the last battle update leaves to be drawn, and the sounds it asked for. Each thing is drawn
// as its step left it, even where a later step of the same frame used it up.
struct BattleFrameMarks {
  std::array<bool, EnemySlots> enemyShown{};          // stepped: drawn where its move took it
  std::array<bool, ShotSlots> enemyShotShown{};       // still on the screen after its move
  std::array<bool, ShotSlots> shipShotShown{};
  std::array<bool, AreaCount> shieldShown{};          // the bar raised in this frame
  std::array<AreaSprite, AreaCount> areaSprite{};
  std::array<bool, ExplosionSlots> explosionShown{};  // advanced in this frame, also in its last
  std::array<bool, SmokeSlots> puffShown{};
  std::array<std::uint32_t, BattleSoundCount> soundRequests{};  // by BattleSound
};

struct BattleState {
  std::array<Enemy, EnemySlots> Enemies{};
  std::array<Shot, ShotSlots> EnemyShots{};
  std::array<Shot, ShotSlots> ShipShots{};
  std::array<shell::Particle, ExplosionSlots> Explosions{};
  std::array<shell::Particle, SmokeSlots> SmokePuffs{};
  float Distance = 0.0f;           // frames flown in this battle
  std::int32_t nextMapEntry = 0;   // first EnemyMap entry not yet consumed
  BattleFrameMarks marks{};        // of the last frame
  BattleTally tally{};
};

// The part on the cursor between a press and a release in the shipyard.
struct ShipyardDrag {
  std::int32_t dragging = 0;       // 1 while a part hangs on the cursor
  std::int32_t selectedPart = -1;  // the PartKind on the cursor; -1 none
  std::int32_t hoveredArea = -1;   // the ship area under the cursor during a drag; -1 none
  std::int32_t dragX = 0;          // last cursor position seen by the drag
  std::int32_t dragY = 0;
  bool operator==(const ShipyardDrag&) const = default;
};

// A seeded generator for the shields' flicker bits; the program seeds it from the system's entropy.
struct SeededRandom {
  std::mt19937 engine;
};

constexpr std::string_view ShipPartFile = "media\\starshippart.txt";
constexpr std::string_view EnemyPatternFile = "media\\enemypattern.txt";
constexpr std::string_view EnemyMapFile = "media\\enemymap.txt";

// The files of the three tables, as start-up found them.
struct DataFilePaths {
  std::string shipParts;
  std::string enemyPatterns;
  std::string enemyMap;
};

// The whole game's rules, one per program.
struct SpaceshipGame {
  ShipData ship;
  GameSettings settings;
  BattleState battle;
  std::int32_t ScreenState = Shipyard;  // a Screen
  std::uint32_t FrameCount = 0;         // frames drawn since start, in every screen
  ShipyardDrag drag;
  SeededRandom shieldRandom;            // seeded at start-up
  DataFilePaths files;                  // the media folder's, set by start-up; tests point elsewhere
};

}  // namespace spaceship
