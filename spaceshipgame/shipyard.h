#pragma once
// The shipyard's input: the drag that puts parts into the ship's areas, and the launch button that
// starts the battle.

#include "spaceshipgame/rules.h"
#include "spaceshipgame/spaceship_game.h"

namespace spaceship {

// A press: the launch button, else a part picked from the palette or lifted off the ship.
void OnShipyardMouseDown(SpaceshipProgram& program, int x, int y);
// The drag follows the cursor and highlights the area under it.
void OnShipyardMouseMove(SpaceshipGame& rules, int x, int y);
// A release over an area puts the chosen part there, anchored at the release point.
void OnShipyardMouseUp(SpaceshipGame& rules, int x, int y);
// Starts the battle; after a failed reload only once the settings load again.
void LaunchBattle(SpaceshipProgram& program);
// The first area, from 0, whose outline holds the point; -1 when none does.
int AreaAt(const ShipData& ship, int x, int y);

}  // namespace spaceship
