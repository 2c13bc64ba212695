// starshippart.txt as the input: the load succeeds with nine sound outlines or fails cleanly, and
// the shipyard's hit tests work on whatever it built.
#include <cstddef>
#include <cstdint>

#include "fuzz/data_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  data_fuzz::TestShip();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const data_fuzz::DataFolder& folder = data_fuzz::DataFolder::Get();
  folder.Write("starshippart.txt", data_fuzz::SplitFiles(data, size, 1)[0]);
  spaceship::ShipData ship;
  const std::int32_t result = spaceship::LoadShipAreas(ship, folder.Files());
  data_fuzz::Require(result == 0 || result == -1, "LoadShipAreas returned neither 0 nor -1");
  if (result != 0) return 0;
  data_fuzz::RequireShipOutlines(ship);
  for (const spaceship::ShipArea& area : ship.ShipAreas) {
    const spaceship::Box& bounds = area.areaBounds;
    spaceship::Contains(area.areaRegion, bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f);
  }
  return 0;
}
