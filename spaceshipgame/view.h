#pragma once
// What draws and sounds the spaceship game, apart from its rules: the shell's pictures, the fonts,
// the sound bank, the ship's outlines as paths, and the draws of every screen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/glyph_text.h"
#include "platform/graphics.h"
#include "platform/sprite_frame.h"
#include "platform/turned_sprites.h"
#include "shell/particle_dot.h"
#include "sound/sound_bank.h"
#include "spaceshipgame/rules.h"

namespace spaceship {

// The shell's images, in load order.
enum SpaceshipImage { BackImage = 0, BodyImage = 1, WeaponsImage = 2, EnemiesImage = 3, ImageKinds = 4 };

// The sound bank's slots, in load order.
enum SpaceshipSound { MusicSound = 0, BomSound, LaserSound, FireSound, ClashSound, PowerSound, SoundKinds };

// The ship's outlines as paths for drawing, made from the rules' polygons once at load.
struct ShipPaths {
  std::array<platform::Path, AreaCount> areas;
  std::array<platform::Path, PaletteCellCount> paletteCells;
  platform::Path launchButton;
};
ShipPaths BuildShipPaths(const ShipData& ship);

// A path of the polygon, for drawing it.
platform::Path PathOf(const Polygon& polygon);
// The figures of a path with its curves cut into straight pieces, the same pieces every time.
Outline Flattened(const platform::Path& path);
// The launch button as the shipyard draws it: a disc with the letters of its label cut out.
platform::Path LaunchButtonPath(const PixelPoint& panel);

// What a still screen (the shipyard, an end screen) leaves in the back buffer, beyond the tables
// that change only at start-up: a frame that would draw the same picture again draws nothing.
struct StillPicture {
  std::int32_t screen = -1;  // a Screen; -1: the back buffer holds no still picture
  ShipyardDrag drag;
  std::array<std::int32_t, AreaCount> partKinds{};
  std::array<float, AreaCount> partX{};
  std::array<float, AreaCount> partY{};
  bool operator==(const StillPicture&) const = default;
};

struct SpaceshipView {
  std::array<const platform::Bitmap*, ImageKinds> images{};  // the shell's, in load order
  std::optional<platform::Font> MessageFont;  // the end-screen texts
  std::optional<platform::Font> LabelFont;    // the shipyard's title and the distance counter
  ShipPaths paths;
  sound::SoundBank sounds;
  std::array<std::int32_t, SoundKinds> soundIndex{-1, -1, -1, -1, -1, -1};
  // Replaces the system's message boxes when set, so that tests can see the texts.
  std::function<void(const std::string& text, const std::string& caption)> showBox;
  StillPicture shown;  // what the back buffer holds
};

const platform::Bitmap& Image(const SpaceshipView& view, SpaceshipImage image);

// What a battle frame draws with.
struct BattleView {
  const platform::Bitmap& background;
  const platform::Bitmap& shipBody;
  const platform::Bitmap& weapons;  // rows Gun, Shield, Missile, 64 x 32, anchor at (20, 16)
  const platform::Bitmap& enemies;  // one 32 x 32 column per kind
  const platform::Font& labelFont;
  const std::array<platform::Path, AreaCount>& areaPaths;
};
BattleView BattleViewOf(const SpaceshipView& view);

// The shots' discs, each colour drawn once: a shot lands on the whole pixels nearest to it.
struct ShotDiscs {
  std::vector<std::pair<platform::Argb, platform::Bitmap>> discs;
  const platform::Bitmap& Of(platform::Argb color);
};

// Turned sprites the canvas keeps: each at most 77 x 77 pixels (a 64 x 32 part at its widest), so
// under 760 KB however long the battle.
constexpr std::size_t BattleTurnsKept = 32;

// What the battle's draw keeps from one frame to the next, so that a frame draws and puts only what
// changed: the backdrop under the sprites, the counter's glyphs, shaped once, and the turned
// sprites, each turned once: every enemy kind at the few headings of its patterns, and the parts
// and missiles at the angles they hold; and the shots' discs.
struct BattleCanvas {
  platform::SpriteFrame sprites;
  std::optional<platform::GlyphText> distanceText;  // in the label font
  platform::TurnedSprites turns{BattleTurnsKept};
  ShotDiscs shotDiscs;
};
// Every character a distance text may hold.
constexpr const char* DistanceCharacters = "0123456789宇宙キロ";

// The counter text: the distance rounded, twelve digits at least, then the unit.
std::string DistanceText(float distance);

// One battle frame as its update left it (the battle's marks), in the order the game draws it:
// the backdrop, then the flyers, the distance counter and the particles. With a canvas, only what
// changed since its last frame; gives the rectangles to put (empty: the whole frame).
std::vector<platform::Rect> BattleDraw(const ShipData& ship, const BattleState& battle, const BattleView& view,
                                       platform::Graphics& graphics, BattleCanvas* canvas = nullptr);
// The background and the ship body, over the whole frame.
void DrawBackdrop(const BattleView& view, platform::Graphics& graphics);
void DrawShipBody(const BattleView& view, platform::Graphics& graphics);
// Enemies, enemy shots, each area's shield bar, part or missile and wreck marks, then the ship's shots.
// Turned sprites and shots on whole pixels, from the kept ones where they are given.
void DrawFlyers(const ShipData& ship, const BattleState& battle, const BattleView& view, platform::Graphics& graphics,
                platform::TurnedSprites* turns = nullptr, ShotDiscs* discs = nullptr);
// From the glyphs where they are given, else laid out.
void DrawDistanceCounter(const BattleState& battle, const BattleView& view, platform::GlyphText* glyphs,
                         platform::Graphics& graphics);
// Explosions, then smoke.
void DrawParticles(const BattleState& battle, platform::Graphics& graphics);

// The whole shipyard screen, the launch button over everything.
void DrawShipyard(const SpaceshipGame& rules, const SpaceshipView& view, platform::Graphics& graphics);
// Either end screen over the whole frame, with the frame's brush and centred format.
void DrawEndScreen(std::int32_t screen, const SpaceshipView& view, platform::Graphics& graphics,
                   platform::SolidBrush& brush, const platform::StringFormat& format);

// Restarts each sound that the last battle frame asked for.
void PlayBattleSounds(SpaceshipView& view, const BattleFrameMarks& marks);

}  // namespace spaceship
