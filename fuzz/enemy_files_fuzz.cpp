// enemypattern.txt, a file break, then enemymap.txt: every load stays inside its tables, a failed
// one leaves the battle as it was, and the reload after an end screen reads the same tables again.
#include <cstddef>
#include <cstdint>

#include "fuzz/data_files.h"

namespace {

struct Loaded {
  spaceship::ShipData ship;
  spaceship::GameSettings settings;
  spaceship::BattleState battle;
};

// A battle fought before: the hit points a failed load must leave alone.
constexpr std::int32_t WornHitPoints = 3;

std::int32_t Load(Loaded& loaded) {
  for (spaceship::ShipArea& area : loaded.ship.ShipAreas) area.hitPoints = WornHitPoints;
  loaded.battle.Distance = 7.0f;
  const std::int32_t result =
      spaceship::LoadGameSettings(loaded.settings, loaded.ship, loaded.battle, data_fuzz::DataFolder::Get().Files());
  data_fuzz::RequireInsideTheTables(loaded.settings, result);
  const std::int32_t want = result == 0 ? spaceship::AreaHitPoints : WornHitPoints;
  for (const spaceship::ShipArea& area : loaded.ship.ShipAreas) {
    data_fuzz::Require(area.hitPoints == want, "the battle reset does not follow the result");
  }
  data_fuzz::Require((loaded.battle.Distance == 0.0f) == (result == 0), "the battle reset does not follow the result");
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  data_fuzz::TestShip();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> files = data_fuzz::SplitFiles(data, size, 2);
  Loaded first{data_fuzz::TestShip(), {}, {}};
  const data_fuzz::DataFolder& folder = data_fuzz::DataFolder::Get();
  folder.Write("enemypattern.txt", files[0]);
  folder.Write("enemymap.txt", files[1]);
  const std::int32_t result = Load(first);

  // The return to the shipyard: the tables freed, then read again from the same files.
  Loaded again{data_fuzz::TestShip(), {}, {}};
  Load(again);
  spaceship::FreeGameSettings(again.settings);
  data_fuzz::Require(again.settings.patternCount == 0 && again.settings.mapCount == 0 &&
                         again.settings.EnemyMap == nullptr && !again.settings.settingsLoaded,
                     "FreeGameSettings left tables");
  data_fuzz::Require(Load(again) == result, "a reload of the same files gave another result");
  data_fuzz::RequireSameTables(first.settings, again.settings);
  // And a load straight over held tables, which releases them first.
  data_fuzz::Require(Load(again) == result, "a load over held tables gave another result");
  data_fuzz::RequireSameTables(first.settings, again.settings);
  return 0;
}
