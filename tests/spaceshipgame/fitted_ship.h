#pragma once
// A ship fitted for a busy battle, shared by the tests and the benchmarks that fight one.

#include "spaceshipgame/rules.h"

namespace battle_test {

// Guns, shields and missiles in turn, each at its area's centre; the shields are not rebuilt.
inline void FitEveryArea(spaceship::ShipData& ship) {
  for (int a = 0; a < spaceship::AreaCount; ++a) {
    spaceship::ShipArea& area = ship.ShipAreas[a];
    const spaceship::Box& bounds = area.areaBounds;
    area.partKind = a % 3;
    area.partX = bounds.x + bounds.width * 0.5f;
    area.partY = bounds.y + bounds.height * 0.5f;
  }
}

}  // namespace battle_test
