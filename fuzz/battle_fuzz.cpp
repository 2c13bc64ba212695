// starshippart.txt, enemypattern.txt and enemymap.txt, then an optional fit, with file breaks
// between: when all three load, the fitted ship fights 40 battle frames over what they hold, and
// the return to the shipyard reloads the enemy files and repairs it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/data_files.h"
#include "spaceshipgame/battle.h"
#include "spaceshipgame/game_data.h"
#include "spaceshipgame/view.h"

namespace {

constexpr int BattleFrames = 40;

struct Pictures {
  platform::Bitmap background, shipBody, weapons, enemies;
};

const Pictures& ShippedPictures() {
  static const Pictures pictures = [] {
    const std::string folder = TK_MEDIA_DIR;
    Pictures loaded{platform::Bitmap::FromFile(folder + "/sshipback.png"), platform::Bitmap::FromFile(folder + "/sshipbody.png"),
                    platform::Bitmap::FromFile(folder + "/weapons.png"), platform::Bitmap::FromFile(folder + "/enemies.png")};
    for (const platform::Bitmap* p : {&loaded.background, &loaded.shipBody, &loaded.weapons, &loaded.enemies}) {
      data_fuzz::Require(p->GetStatus() == platform::Status::Ok, "a picture of the media folder cannot be read");
    }
    return loaded;
  }();
  return pictures;
}

// One character per area: '0' gun, '1' shield, '2' missile, anything else none. Without a fit the
// ship carries the three kinds in turn. Each part is dropped at its area's centre, as the shipyard
// would, when that pixel is inside the outline.
void FitShip(spaceship::ShipData& ship, const std::string& fit) {
  for (int n = 0; n < spaceship::AreaCount; ++n) {
    const char c = fit.empty() ? static_cast<char>('0' + n % 3) : n < static_cast<int>(fit.size()) ? fit[n] : '-';
    if (c < '0' || c > '2') continue;
    spaceship::ShipArea& area = ship.ShipAreas[n];
    const spaceship::Box& bounds = area.areaBounds;
    const float x = static_cast<float>(static_cast<int>(bounds.x + bounds.width * 0.5f));
    const float y = static_cast<float>(static_cast<int>(bounds.y + bounds.height * 0.5f));
    if (!spaceship::Contains(area.areaRegion, x, y)) continue;
    spaceship::PlacePart(area, c - '0', x, y);
  }
  spaceship::RebuildShields(ship);  // the launch
}

platform::Bitmap& BackBuffer() {
  static platform::Bitmap backBuffer = platform::Bitmap::Create(spaceship::ClientWidth, spaceship::ClientHeight);
  return backBuffer;
}

const platform::Font& LabelFont() {
  static const platform::Font font(platform::FontFamily::GenericSansSerif(), 16.0f, platform::FontStyle::Bold);
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  data_fuzz::TestShip();
  ShippedPictures();
  BackBuffer();
  LabelFont();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Pictures& pictures = ShippedPictures();
  platform::Bitmap& backBuffer = BackBuffer();
  const platform::Font& labelFont = LabelFont();

  const std::vector<std::string> files = data_fuzz::SplitFiles(data, size, 4);
  const data_fuzz::DataFolder& folder = data_fuzz::DataFolder::Get();
  folder.Write("starshippart.txt", files[0]);
  folder.Write("enemypattern.txt", files[1]);
  folder.Write("enemymap.txt", files[2]);
  spaceship::ShipData ship;
  spaceship::GameSettings settings;
  spaceship::BattleState battle;
  if (spaceship::LoadShipAreas(ship, folder.Files()) != 0) return 0;
  if (spaceship::LoadGameSettings(settings, ship, battle, folder.Files()) != 0) return 0;
  FitShip(ship, files[3]);

  const spaceship::ShipPaths paths = spaceship::BuildShipPaths(ship);
  const spaceship::BattleView view{pictures.background, pictures.shipBody, pictures.weapons,
                                   pictures.enemies,   labelFont,         paths.areas};
  spaceship::SeededRandom random{std::mt19937(1)};
  std::int32_t screen = spaceship::Battle;
  for (std::uint32_t frame = 1; frame <= BattleFrames && screen == spaceship::Battle; ++frame) {
    spaceship::BattleWorld world{ship, settings, battle, frame, spaceship::DrawFrom(random)};
    spaceship::BattleUpdate(world, screen);
    platform::Graphics graphics = platform::Graphics::FromImage(backBuffer);
    spaceship::BattleDraw(ship, battle, view, graphics);
  }
  data_fuzz::Require(battle.nextMapEntry >= 0 && battle.nextMapEntry <= settings.mapCount,
                     "the battle went past the map");
  for (const spaceship::ShipArea& area : ship.ShipAreas) {
    data_fuzz::Require(area.hitPoints <= spaceship::AreaHitPoints, "an area gained hit points");
  }

  // The return to the shipyard, with the same files: loaded again, the ship repaired.
  spaceship::FreeGameSettings(settings);
  data_fuzz::Require(spaceship::LoadGameSettings(settings, ship, battle, folder.Files()) == 0,
                     "the reload after a battle failed on files that loaded before it");
  data_fuzz::RequireInsideTheTables(settings, 0);
  for (const spaceship::ShipArea& area : ship.ShipAreas) {
    data_fuzz::Require(area.hitPoints == spaceship::AreaHitPoints, "the reload left an area damaged");
  }
  return 0;
}
