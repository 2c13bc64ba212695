/*
 * Turns the mouse input of the shipyard into changes of the ship's areas. A press launches the
 * battle or notes a part in the shared drag record, a move updates the cursor and the hovered area
 * there, and a release reads the part back and places it. Move and release both find their area
 * through AreaAt, so highlight and drop agree.
 */
#include "spaceshipgame/shipyard.h"

#include "spaceshipgame/battle.h"
#include "spaceshipgame/game_data.h"

namespace spaceship {

int AreaAt(const ShipData& ship, int x, int y) {
  for (int a = 0; a < AreaCount; ++a) {
    if (Contains(ship.ShipAreas[a].areaRegion, static_cast<float>(x), static_cast<float>(y))) return a;
  }
  return -1;
}

void LaunchBattle(SpaceshipProgram& program) {
  if (!StartBattle(program.game)) ShowReloadFailure(program);
}

void OnShipyardMouseDown(SpaceshipProgram& program, int x, int y) {
  ShipData& ship = program.game.ship;
  ShipyardDrag& drag = program.game.drag;
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  if (Contains(ship.LaunchButton, px, py)) {
    LaunchBattle(program);
    return;
  }
  drag.dragging = 1;
  drag.dragX = x;
  drag.dragY = y;
  for (int i = 0; i < PaletteCellCount; ++i) {
    if (Contains(ship.PaletteCells[i], px, py)) {
      // The cell's index is itself the part kind that the release hands to PlacePart.
      drag.selectedPart = i;
      return;
    }
  }
  for (ShipArea& area : ship.ShipAreas) {
    if (area.partKind != NoPart && Contains(area.partRegion, px, py)) {
      drag.selectedPart = area.partKind;
      area.partKind = NoPart;  // lifted off; its anchor and box stay for the next drop
      return;
    }
  }
  // The release tests selectedPart, not dragging, so a press on nothing clears both.
  drag.selectedPart = -1;
  drag.dragging = 0;
}

void OnShipyardMouseMove(SpaceshipGame& rules, int x, int y) {
  ShipyardDrag& drag = rules.drag;
  if (drag.dragging == 0) return;
  drag.dragX = x;
  drag.dragY = y;
  drag.hoveredArea = AreaAt(rules.ship, x, y);
}

void OnShipyardMouseUp(SpaceshipGame& rules, int x, int y) {
  const std::int32_t part = rules.drag.selectedPart;
  if (part < 0) return;
  const int a = AreaAt(rules.ship, x, y);
  if (a < 0) return;  // dropped off the ship: the part is gone
  PlacePart(rules.ship.ShipAreas[a], part, static_cast<float>(x), static_cast<float>(y));
}

}  // namespace spaceship
