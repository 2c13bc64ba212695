// A battle drawn only where it changed gives the very picture of the battle drawn whole, frame by
// frame, both in the back buffer and on a screen that gets only the rectangles put.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "spaceshipgame/battle.h"
#include "spaceshipgame/view.h"
#include "tests/pixels.h"
#include "tests/spaceshipgame/fitted_ship.h"

namespace {

// Two runs load the same data, seed their random sources alike and advance in lockstep, one drawn
// without a canvas and the other with a canvas kept from frame to frame. After each pair of
// updates the two back buffers are compared, and so is a separate screen bitmap that gets just the
// rectangles the second run's draw returned. Pictures, label font and area paths are shared, while
// ship, settings, battle and random source belong to each run. Tallies taken along the way show at
// the end whether the battle was eventful enough.
std::string Media(const char* name) { return std::string(TK_MEDIA_DIR) + "/" + name; }

// One of the two runs: its own tables, random source and back buffer, on the same pictures.
struct Battle {
  spaceship::ShipData ship;
  spaceship::GameSettings settings;
  spaceship::BattleState battle;
  // Both runs start from the same seed, so they stay alike only while they take the same numbers
  // in the same order.
  spaceship::SeededRandom random{std::mt19937(7)};
  platform::Bitmap backBuffer = platform::Bitmap::Create(spaceship::ClientWidth, spaceship::ClientHeight);
  std::int32_t screen = spaceship::Battle;

  bool Load() {
    const spaceship::DataFilePaths files = spaceship::DataFilesIn(TK_MEDIA_DIR);
    // Zero means success for both loaders, and a failure in the first skips the second.
    if (spaceship::LoadShipAreas(ship, files) != 0 || spaceship::LoadGameSettings(settings, ship, battle, files) != 0) {
      return false;
    }
    // The bow's areas frail, so that parts fire, enemies burst and areas smoke and are wrecked.
    battle_test::FitEveryArea(ship);
    for (int a = 0; a < 3; ++a) ship.ShipAreas[a].hitPoints = 3;
    spaceship::RebuildShields(ship);
    return true;
  }
};

struct Pictures {
  platform::Bitmap background = platform::Bitmap::FromFile(Media("sshipback.png"));
  platform::Bitmap shipBody = platform::Bitmap::FromFile(Media("sshipbody.png"));
  platform::Bitmap weapons = platform::Bitmap::FromFile(Media("weapons.png"));
  platform::Bitmap enemies = platform::Bitmap::FromFile(Media("enemies.png"));
};

TEST(BattleDamage, DrawingOnlyWhatChangedGivesThePictureOfTheWholeRedrawEveryFrame) {
  const Pictures pictures;
  for (const platform::Bitmap* picture : {&pictures.background, &pictures.shipBody, &pictures.weapons, &pictures.enemies}) {
    ASSERT_EQ(picture->GetStatus(), platform::Status::Ok) << "the spaceship pictures cannot be read";
  }
  const platform::Font labelFont(platform::FontFamily::GenericSansSerif(), 16.0f, platform::FontStyle::Bold);
  Battle whole, damaged;
  ASSERT_TRUE(whole.Load());
  ASSERT_TRUE(damaged.Load());
  // Built from one ship but used to draw both, which holds because both loaded the same files.
  const spaceship::ShipPaths paths = spaceship::BuildShipPaths(whole.ship);
  const spaceship::BattleView view{pictures.background, pictures.shipBody, pictures.weapons,
                                   pictures.enemies,   labelFont,         paths.areas};
  spaceship::BattleCanvas canvas;
  canvas.distanceText.emplace(labelFont, spaceship::DistanceCharacters);
  // Changed only through the put rectangles, so a changed pixel that they leave out stays stale
  // here and fails the comparison.
  platform::Bitmap screen = platform::Bitmap::Create(spaceship::ClientWidth, spaceship::ClientHeight);
  int withEnemies = 0, withShots = 0, withExplosions = 0, withSmoke = 0, partialPuts = 0;
  bool wrecked = false;
  std::uint32_t frameCount = 0;
  constexpr int Frames = 1500;
  for (int frame = 0; frame < Frames && whole.screen == spaceship::Battle; frame++) {
    // Advanced once per frame, before either run, so both update with the same count, starting at
    // 1.
    ++frameCount;
    for (Battle* run : {&whole, &damaged}) {
      spaceship::BattleWorld world{run->ship, run->settings, run->battle, frameCount, spaceship::DrawFrom(run->random)};
      spaceship::BattleUpdate(world, run->screen);
      std::vector<platform::Rect> put;
      {
        // The inner scope destroys the graphics object before the back buffer is read below.
        platform::Graphics graphics = platform::Graphics::FromImage(run->backBuffer);
        put = spaceship::BattleDraw(run->ship, run->battle, view, graphics, run == &damaged ? &canvas : nullptr);
      }
      if (run == &damaged) {
        pixels::PutRects(run->backBuffer, screen, put);
        if (!put.empty()) partialPuts++;
      }
    }
    // Checked before the pixels, so runs that end differently are reported as such and not as a
    // drawing difference.
    ASSERT_EQ(damaged.screen, whole.screen) << "frame " << frame;
    ASSERT_EQ(pixels::FirstDifference(whole.backBuffer, damaged.backBuffer), "") << "back buffer, frame " << frame;
    // The back buffers have just proved equal, so a failure here points to the rectangles put.
    ASSERT_EQ(pixels::FirstDifference(whole.backBuffer, screen), "") << "screen, frame " << frame;
    const spaceship::BattleState& b = whole.battle;
    auto any = [](const auto& table, auto live) {
      for (const auto& entry : table) {
        if (live(entry)) return true;
      }
      return false;
    };
    // The bool adds 0 or 1, so this counts frames and not enemies: five alive in one frame add 1.
    withEnemies += any(b.Enemies, [](const spaceship::Enemy& e) { return e.hitPoints > 0; });
    // Counts a frame only if both sides have a live shot in it.
    withShots += any(b.EnemyShots, [](const spaceship::Shot& s) { return s.life > 0; }) &&
                 any(b.ShipShots, [](const spaceship::Shot& s) { return s.life > 0; });
    withExplosions += any(b.Explosions, [](const shell::Particle& p) { return p.framesLeft != 0; });
    withSmoke += any(b.SmokePuffs, [](const shell::Particle& p) { return p.framesLeft != 0; });
    wrecked = wrecked || any(whole.ship.ShipAreas, [](const spaceship::ShipArea& a) { return a.hitPoints < 1; });
  }
  // What the run must have shown for the comparison to mean anything.
  EXPECT_GT(withEnemies, 100);
  EXPECT_GT(withShots, 50);
  EXPECT_GT(withExplosions, 10);
  EXPECT_GT(withSmoke, 10);
  EXPECT_TRUE(wrecked) << "no area was destroyed";
  EXPECT_GT(partialPuts, 100) << "the frames were put whole";
  std::printf("frames with enemies %d, shots %d, explosions %d, smoke %d; partial puts %d\n", withEnemies, withShots,
              withExplosions, withSmoke, partialPuts);
}

}  // namespace
