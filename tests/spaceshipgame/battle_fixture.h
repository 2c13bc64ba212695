#pragma once
// A headless battle: the test ship of nine stacked areas, data files of the test's own, chosen
// shield bits and counted sounds for the rules; synthetic sprites whose colours tell what was drawn
// and a back buffer for the draw that follows.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "spaceshipgame/battle.h"
#include "spaceshipgame/view.h"
#include "tests/pixels.h"
#include "tests/spaceshipgame/data_fixture.h"

namespace battle_test {

constexpr platform::Argb BackColor = 0xFF404040;  // the backdrop, a grey that every blend shows on
constexpr platform::Argb NoseColor = 0xFF00FF00;  // the front end of every sprite
constexpr platform::Argb PartColors[3] = {0xFF0000C0, 0xFFC000C0, 0xFFC06000};   // Gun, Shield, Missile
constexpr platform::Argb EnemyColors[3] = {0xFF800000, 0xFF808000, 0xFF008080};  // kinds 0, 1, 2

// A long straight flight to the left, and one far entry that keeps the map from running out.
constexpr const char* LongFlight = "1pt\n1000,0\n";
constexpr const char* FarEntry = "1,0,100000,2000,300\n";

using pixels::Hex;

// A straight colour over an opaque one, as the pixel comes out.
inline platform::Argb Over(platform::Argb top, platform::Argb under) {
  const int a = pixels::A(top);
  auto mix = [a](int t, int u) { return (t * a + u * (255 - a) + 127) / 255; };
  return 0xFF000000u | static_cast<platform::Argb>(mix(pixels::R(top), pixels::R(under)) << 16) |
         static_cast<platform::Argb>(mix(pixels::G(top), pixels::G(under)) << 8) |
         static_cast<platform::Argb>(mix(pixels::B(top), pixels::B(under)));
}

inline platform::Bitmap Sprites(int width, int height, const std::function<platform::Argb(int, int)>& color) {
  platform::Bitmap bitmap = platform::Bitmap::Create(width, height);
  platform::BitmapData data;
  if (bitmap.LockBits(platform::Rect{0, 0, width, height}, platform::ImageLockMode::Write, bitmap.GetPixelFormat(),
                      &data) != platform::Status::Ok) {
    return bitmap;
  }
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(data.scan0) +
                                                 static_cast<std::ptrdiff_t>(data.stride) * y);
    for (int x = 0; x < width; ++x) row[x] = color(x, y);  // opaque, so premultiplied as it is
  }
  bitmap.UnlockBits(&data);
  return bitmap;
}

// Rows Gun, Shield, Missile; each part points right, its last 8 columns the nose.
inline platform::Bitmap WeaponSprites() {
  return Sprites(64, 96, [](int x, int y) { return x >= 56 ? NoseColor : PartColors[y / 32]; });
}

// One column per kind; enemies fly toward their left, so the first 8 columns are the nose.
inline platform::Bitmap EnemySprites() {
  return Sprites(96, 32, [](int x, int) { return x % 32 < 8 ? NoseColor : EnemyColors[x / 32]; });
}

// The centre of area n of the test ship (the rectangle x 230 to 282.5, y 105 + 40n to 138 + 40n).
inline spaceship::Point AreaCentre(int n) { return spaceship::Point{256.25f, 121.5f + 40.0f * n}; }

struct BattleFixture : ::testing::Test {
  shipdata_test::DataFolder folder;
  spaceship::ShipData ship;
  spaceship::GameSettings settings;
  spaceship::BattleState battle;
  platform::Bitmap background = Sprites(800, 600, [](int, int) { return BackColor; });
  platform::Bitmap shipBody = platform::Bitmap::Create(384, 384);  // clear: the backdrop shows through
  platform::Bitmap weapons = WeaponSprites();
  platform::Bitmap enemies = EnemySprites();
  platform::Bitmap backBuffer = platform::Bitmap::Create(800, 600);
  platform::Font labelFont{platform::FontFamily::GenericSansSerif(), 16.0f, platform::FontStyle::Bold};
  spaceship::ShipPaths paths;
  std::uint32_t frameCount = 0;  // FrameCount of the last frame
  std::int32_t screen = spaceship::Battle;
  spaceship::SoundCounts sounds;
  std::uint32_t shieldBits = 0;  // what the random source gives
  int randomDraws = 0;

  static std::uint32_t NextBits(void* context) {
    BattleFixture& fixture = *static_cast<BattleFixture*>(context);
    ++fixture.randomDraws;
    return fixture.shieldBits;
  }

  void SetUp() override { Load(LongFlight, FarEntry); }

  void Load(const std::string& patterns, const std::string& map, const std::string& shipFile = shipdata_test::ShipFile()) {
    folder.WriteShip(shipFile);
    folder.WriteSettings(patterns, map);
    ASSERT_EQ(spaceship::LoadShipAreas(ship, folder.Files()), 0);
    paths = spaceship::BuildShipPaths(ship);
    ASSERT_EQ(spaceship::LoadGameSettings(settings, ship, battle, folder.Files()), 0);
  }

  spaceship::BattleWorld World() {
    return spaceship::BattleWorld{ship, settings, battle, frameCount, spaceship::RandomSource{NextBits, this}};
  }

  spaceship::BattleView View() const {
    return spaceship::BattleView{background, shipBody, weapons, enemies, labelFont, paths.areas};
  }

  // The rules of one battle frame, as the program runs them; nothing is drawn.
  void Update() {
    ++frameCount;
    spaceship::BattleWorld world = World();
    spaceship::BattleUpdate(world, screen);
    sounds.Add(battle.marks);
  }

  // One whole battle frame, as the program runs it: the update, then the draw.
  void Frame() {
    Update();
    platform::Graphics graphics = platform::Graphics::FromImage(backBuffer);
    spaceship::BattleDraw(ship, battle, View(), graphics);
  }

  // Runs the rules of frames until the screen changes or the limit is reached; the frames run.
  int FramesUntilEnd(int limit) {
    int frames = 0;
    while (screen == spaceship::Battle && frames < limit) {
      Update();
      ++frames;
    }
    return frames;
  }

  // One step at the current FrameCount, on the rules alone; then what it left to be seen is drawn
  // on a back buffer cleared to the backdrop.
  void Step(const std::function<void(spaceship::BattleWorld&)>& step) {
    battle.marks = spaceship::BattleFrameMarks{};
    spaceship::BattleWorld world = World();
    step(world);
    sounds.Add(battle.marks);
    platform::Graphics graphics = platform::Graphics::FromImage(backBuffer);
    graphics.Clear(BackColor);
    spaceship::DrawFlyers(ship, battle, View(), graphics);
    spaceship::DrawParticles(battle, graphics);
  }

  spaceship::Enemy& PutEnemy(int slot, std::int32_t kind, float x, float y, float angle = 0.0f,
                             std::int32_t framesLeft = 1000) {
    spaceship::Enemy& enemy = battle.Enemies[slot];
    enemy = spaceship::Enemy{x, y, kind == 0 ? 2 : kind == 1 ? 3 : 5, angle, kind, 0, 0, framesLeft};
    return enemy;
  }

  spaceship::ShipArea& PlacePart(int area, std::int32_t kind, float x, float y) {
    spaceship::ShipArea& shipArea = ship.ShipAreas[area];
    shipArea.partKind = kind;
    shipArea.partX = x;
    shipArea.partY = y;
    return shipArea;
  }

  spaceship::Shot& PutShot(std::array<spaceship::Shot, spaceship::ShotSlots>& table, int slot, float x, float y,
                           float dx, float dy, platform::Argb color = spaceship::EnemyShotColor) {
    table[slot] = spaceship::Shot{x, y, 1, dx, dy, color};
    return table[slot];
  }

  std::uint64_t Sounds(spaceship::BattleSound sound) const {
    return sounds.Of(sound);
  }

  int Live(const std::array<spaceship::Shot, spaceship::ShotSlots>& table) const {
    int live = 0;
    for (const spaceship::Shot& shot : table) live += shot.life > 0 ? 1 : 0;
    return live;
  }

  int LiveExplosions() const {
    int live = 0;
    for (const shell::Particle& explosion : battle.Explosions) live += explosion.framesLeft != 0 ? 1 : 0;
    return live;
  }

  platform::Argb Pixel(int x, int y) const { return backBuffer.GetPixel(x, y); }

  // The pixels of one colour, exactly.
  platform::Rect Ink(platform::Argb color) const {
    return pixels::InkBounds(backBuffer, [color](platform::Argb c) { return c == color; });
  }
};

}  // namespace battle_test
