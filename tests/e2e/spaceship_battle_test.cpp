// The spaceship game's battle as a player sees it: parts dragged onto the ship, the launch, then
// enemies, shots, the shield's bar, explosions and smoke in screenshots, the end screen of a short
// map, and the ship back in the shipyard as it was built, repaired.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/spaceship_driver.h"

namespace {

using namespace spaceship_e2e;

// From the 31st frame, four gunships across the port wing, then a fighter past the starboard side;
// each flies straight left for 90 frames. The wing is destroyed, the fighter shot down, and the
// battle ends after 133 frames with the mission cleared.
const char* const Patterns = "1pt\n90,0\n";
const char* const Map = "2,0,30,820,190\n2,0,34,820,190\n2,0,38,820,190\n2,0,42,820,190\n0,0,50,820,400\n";
constexpr int PortWing = 5;
constexpr int GunDeck = 3;  // the starboard one
constexpr int Bow = 0;

// The battle's scenery as the program draws it: the ship body over the backdrop.
struct Scenery {
  e2e::Image back = e2e::Image::LoadPng(MediaDir + "/sshipback.png");
  e2e::Image body = e2e::Image::LoadPng(MediaDir + "/sshipbody.png");
  bool IsValid() const { return back.IsValid() && body.IsValid(); }
  std::uint32_t At(int x, int y) const { return Over(body.Pixel(x - 220, y - 100), back.Pixel(x, y)); }
};

int CountWhere(const e2e::Image& shot, const e2e::Rect& rect, const std::function<bool(int, int, std::uint32_t)>& test) {
  int n = 0;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) n += test(x, y, shot.Pixel(x, y)) ? 1 : 0;
  }
  return n;
}

constexpr e2e::Rect Screen{0, 24, 800, 576};  // below the distance counter

// What a screenshot of the battle shows besides the scenery.
struct Sightings {
  bool enemies = false, enemyShots = false, shipShots = false, explosions = false, smoke = false, wreck = false;
  bool All() const { return enemies && enemyShots && shipShots && explosions && smoke && wreck; }
  std::string Missing() const {
    std::string missing;
    for (const auto& [seen, name] : {std::pair{enemies, "enemies"}, std::pair{enemyShots, "enemy shots"},
                                     std::pair{shipShots, "ship shots"}, std::pair{explosions, "explosions"},
                                     std::pair{smoke, "smoke"}, std::pair{wreck, "a wreck"}}) {
      if (!seen) missing += std::string(" ") + name;
    }
    return missing;
  }
};

// Grey puffs, off the scenery, along the wing's smoke trail: from 12 pixels right of and below the
// centre of its outline's bounds, drifting left.
int SmokePixels(const e2e::Image& shot, const Scenery& scenery, Spot origin) {
  return CountWhere(shot, {origin.x - 50, origin.y + 4, 74, 22}, [&](int x, int y, std::uint32_t c) {
    const int hi = std::max({R(c), G(c), B(c)}), lo = std::min({R(c), G(c), B(c)});
    return hi - lo < 18 && hi > 40 && e2e::ColorDistance(c, scenery.At(x, y)) > 30;
  });
}

// The black disc of a destroyed area, whose bounding square has its corner at the bounds' centre.
constexpr e2e::Rect DiscOf(Spot centre) { return {centre.x + 4, centre.y + 4, 16, 16}; }

int BlackPixels(const e2e::Image& shot, const Scenery& scenery, Spot centre) {
  return CountWhere(shot, DiscOf(centre), [&](int x, int y, std::uint32_t c) {
    return R(c) + G(c) + B(c) < 40 && e2e::ColorDistance(c, scenery.At(x, y)) > 40;
  });
}

void Look(const e2e::Image& shot, const Scenery& scenery, Spot smokeOrigin, Sightings& seen) {
  // A sprite's worth of pixels off the scenery right of the ship, where the enemies come from.
  seen.enemies = seen.enemies || CountWhere(shot, {640, 24, 160, 576}, [&](int x, int y, std::uint32_t c) {
                                   return e2e::ColorDistance(c, scenery.At(x, y)) > 48;
                                 }) > 300;
  // Discs in the shots' own colours, which no picture of the game holds.
  seen.enemyShots = seen.enemyShots || CountWhere(shot, Screen, [](int, int, std::uint32_t c) {
                                         return e2e::ColorDistance(c, 0xFFFF0022) <= 12;
                                       }) >= 10;
  seen.shipShots = seen.shipShots || CountWhere(shot, Screen, [](int, int, std::uint32_t c) {
                                       return e2e::ColorDistance(c, 0xFF00FFAA) <= 12;
                                     }) >= 10;
  // Yellow at one of an explosion's six opacities over the scenery: a disc 24 to 64 pixels across.
  seen.explosions = seen.explosions || CountWhere(shot, Screen, [&](int x, int y, std::uint32_t c) {
                                         const std::uint32_t under = scenery.At(x, y);
                                         if (e2e::ColorDistance(c, under) <= 40) return false;
                                         for (std::uint32_t alpha : {221u, 187u, 153u, 119u, 85u, 51u}) {
                                           if (e2e::ColorDistance(c, Over(alpha << 24 | 0xFFFF00u, under)) <= 6) return true;
                                         }
                                         return false;
                                       }) >= 200;
  seen.smoke = seen.smoke || SmokePixels(shot, scenery, smokeOrigin) >= 20;
  // Smoke goes over the disc, so a part of it is enough.
  seen.wreck = seen.wreck || BlackPixels(shot, scenery, smokeOrigin) >= 60;
}

// The centre of the bounds of an area's outline.
Spot BoundsCentre(const Outline& outline) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const auto& [x, y] : outline.points) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  return {static_cast<int>((x0 + x1) / 2), static_cast<int>((y0 + y1) / 2)};
}

TEST(SpaceshipBattle, AShortMapIsFoughtOutInSightAndTheShipComesBackBuiltAndRepaired) {
  const std::vector<Outline> areas = ReadAreas();
  ASSERT_EQ(areas.size(), 9u);
  const Scenery scenery;
  ASSERT_TRUE(scenery.IsValid());
  const MediaCopy media("battle");
  media.Write("enemypattern.txt", Patterns);
  media.Write("enemymap.txt", Map);
  Spaceship game;
  ASSERT_TRUE(game.Start(media.dir)) << game.process.Stderr();
  ASSERT_GE(game.WaitForScreen(IsShipyard, 5000), 0);

  const Spot gunAt = InnerPoint(areas, GunDeck), shieldAt = InnerPoint(areas, Bow);
  const PartSprite gun(0), shield(1);
  ASSERT_TRUE(game.Drag(PaletteCell[0], gunAt));
  ASSERT_TRUE(game.Drag(PaletteCell[1], shieldAt));
  ASSERT_GE(game.WaitForScreen([&](const e2e::Image& s) { return gun.At(s, gunAt) && shield.At(s, shieldAt); }, 3000), 0)
      << "the parts where they were dropped";

  ASSERT_TRUE(game.Press(LaunchButton));
  e2e::Image first;
  ASSERT_GE(game.WaitForScreen(IsBattle, 3000, &first), 0) << "no battle after the launch";
  // In the first 30 frames no enemy is within its reach: the shield holds its small green bar to the right.
  const Spot barCentre{shieldAt.x + 46, shieldAt.y};
  const std::uint32_t idleBar = Over(0xAA007700, scenery.At(barCentre.x, barCentre.y));
  EXPECT_LE(e2e::ColorDistance(first.Pixel(barCentre.x, barCentre.y), idleBar), 8)
      << e2e::ColorText(first.Pixel(barCentre.x, barCentre.y)) << " where the bar's green "
      << e2e::ColorText(idleBar) << " belongs";
  game.Save(first, "battle_first");

  // The whole battle, one screenshot after another, until its end screen.
  const Spot smokeOrigin = BoundsCentre(areas[PortWing]);
  Sightings seen;
  int battleShots = 0;
  e2e::Image smoking;
  const bool ended = e2e::WaitUntil(
      [&] {
        const e2e::Image shot = game.Shot();
        if (!shot.IsValid()) return false;
        if (IsMissionClear(shot)) return true;
        if (!IsBattle(shot)) return false;
        ++battleShots;
        Look(shot, scenery, smokeOrigin, seen);
        if (seen.smoke && !smoking.IsValid()) {
          smoking = shot;
          game.Save(shot, "battle_smoke");
        }
        return false;
      },
      40000, 20);
  ASSERT_TRUE(ended) << "no mission-clear screen after the short map";
  std::printf("%s %d battle screenshots looked at\n", e2e::Timestamp().c_str(), battleShots);
  EXPECT_TRUE(seen.All()) << "never seen:" << seen.Missing();

  // Ten seconds later the shipyard, the parts where they were; launched again, the wing has its
  // hit points back: no smoke while the enemies are still far off.
  e2e::Image yard;
  ASSERT_GE(game.WaitForScreen(IsShipyard, 14000, &yard), 0) << "the shipyard did not come back";
  EXPECT_TRUE(gun.At(yard, gunAt));
  EXPECT_TRUE(shield.At(yard, shieldAt));
  ASSERT_TRUE(game.Press(LaunchButton));
  e2e::Image again;
  ASSERT_GE(game.WaitForScreen(IsBattle, 3000, &again), 0);
  game.Save(again, "battle_again");
  EXPECT_LT(SmokePixels(again, scenery, smokeOrigin), 5) << "the wing still smokes";
  EXPECT_LT(BlackPixels(again, scenery, smokeOrigin), 5) << "the wreck's black disc is still there";
  EXPECT_EQ(game.Close(), 0);
}

// A shield's bar at any of its three stages, over the scenery, within reach of the part.
int ShieldBarPixels(const e2e::Image& shot, const Scenery& scenery, Spot part) {
  return CountWhere(shot, {part.x - 90, part.y - 90, 180, 180}, [&](int x, int y, std::uint32_t c) {
    const std::uint32_t under = scenery.At(x, y);
    for (std::uint32_t bar : {0xAA007700u, 0xAA00AA00u, 0xAADDFFDDu}) {
      if (e2e::ColorDistance(c, Over(bar, under)) <= 6 && e2e::ColorDistance(c, under) > 30) return true;
    }
    return false;
  });
}

// The shipped waves against a build a player drags together: the first wave comes on, the guns
// and missile fire back, enemies explode and the engines' shields hold their bars out.
TEST(SpaceshipBattle, APlayersBuildFightsTheFirstShippedWave) {
  const std::vector<Outline> areas = ReadAreas();
  ASSERT_EQ(areas.size(), 9u);
  const Scenery scenery;
  ASSERT_TRUE(scenery.IsValid());
  Spaceship game;
  ASSERT_TRUE(game.Start()) << game.process.Stderr();
  ASSERT_GE(game.WaitForScreen(IsShipyard, 5000), 0);

  const std::pair<int, int> build[] = {{0, 0}, {2, 0}, {3, 0}, {7, 1}, {8, 1}, {4, 2}};  // area, palette cell
  for (const auto& [area, kind] : build) ASSERT_TRUE(game.Drag(PaletteCell[kind], InnerPoint(areas, area)));
  const Spot portShield = InnerPoint(areas, 7), starboardShield = InnerPoint(areas, 8);
  const PartSprite shield(1);
  ASSERT_GE(game.WaitForScreen([&](const e2e::Image& s) { return shield.At(s, portShield) && shield.At(s, starboardShield); }, 3000), 0);
  ASSERT_TRUE(game.Press(LaunchButton));
  ASSERT_GE(game.WaitForScreen(IsBattle, 3000), 0) << "no battle after the launch";

  // Screenshots to look at every three seconds; the checks run over every screenshot taken.
  const long long launched = e2e::NowMs();
  int saved = 0;
  Sightings seen;
  bool shieldBar = false;
  const Spot noSmoke{-200, -200};
  e2e::WaitUntil(
      [&] {
        const e2e::Image shot = game.Shot();
        if (!shot.IsValid() || !IsBattle(shot)) return false;
        Look(shot, scenery, noSmoke, seen);
        shieldBar = shieldBar || ShieldBarPixels(shot, scenery, portShield) + ShieldBarPixels(shot, scenery, starboardShield) >= 80;
        if (saved < 4 && e2e::NowMs() - launched >= 3000LL * (saved + 1)) {
          const std::string name = "first_wave_" + std::to_string(3 * ++saved) + "s";
          game.Save(shot, name);
          std::printf("%s screenshot %s/spaceship_%s.png\n", e2e::Timestamp().c_str(), ShotDir().c_str(), name.c_str());
        }
        return saved == 4 && seen.enemies && seen.enemyShots && seen.shipShots && seen.explosions && shieldBar;
      },
      40000, 20);
  EXPECT_TRUE(seen.enemies) << "no enemy came on";
  EXPECT_TRUE(seen.enemyShots) << "no enemy fired";
  EXPECT_TRUE(seen.shipShots) << "the guns never fired";
  EXPECT_TRUE(seen.explosions) << "nothing exploded";
  EXPECT_TRUE(shieldBar) << "no shield bar by the engines";
  EXPECT_EQ(game.Close(), 0);
}

}  // namespace
